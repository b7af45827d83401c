#pragma once
// The main window's commands: each menu entry and tool-bar button presses one control of a panel
// (the button a user of the classic windows presses), so an action and its button share their
// handler and their enabled, checked and hint state. A few commands belong to the main window
// alone (New, Open Recent, Save with a known name, the layout, Help).

#include <vector>

namespace kyr::ui {

// The panel that holds an action's button.
enum class PanelId { Toolbar, ObjectMenu, MaterialMenu, Workspace };

struct ActionEntry {
  const char* menu;     // "File", "Edit", "Object", "Texture", "View", "Help"
  const char* name;     // the QAction's objectName
  const char* text;     // its menu text; null: a separator
  PanelId panel;        // Workspace: a command of the main window (no button)
  const char* control;  // the button's objectName (its component name); null for Workspace
  const char* keys;     // its shortcuts, separated by "; ", or null
  bool tool_bar;        // also on the main window's tool bar
};

const std::vector<ActionEntry>& ActionTable();

// The entry named `name`, or null.
const ActionEntry* FindAction(const char* name);

}  // namespace kyr::ui
