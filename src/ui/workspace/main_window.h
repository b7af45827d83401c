#pragma once
// The editor's main window ("KYR editor – NAME.kyr"): the menu bar and the tool bar of the action
// table, the object view in the centre, the object menu, the material menu and the material view
// as dock panels, and a status bar with the hint of the control under the mouse and the project's
// figures. A .kyr file dropped on it opens (after the unsaved-changes question), a mesh file goes
// to the mesh dialog, a picture to the bitmap dialog.

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <map>
#include <string>

#include "ui/workspace/action_table.h"

class QAction;
class QActionGroup;
class QDockWidget;
class QLabel;
class QMenu;

namespace kyr::ui {

class Editor;
class KyrForm;
class Workspace;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  MainWindow(Editor& editor, Workspace& workspace);
  ~MainWindow() override;

  // The version of the dock layout kept in the settings; a layout of another is not restored.
  static constexpr int kLayoutVersion = 1;

  // The dock that holds `panel`'s kind (ObjectMenu, MaterialMenu; Workspace: the material view).
  QDockWidget* dockFor(const KyrForm* panel) const;
  // Puts the panels into their docks and the object view into the centre.
  void HoldPanels();
  // The object view shown in the centre or closed, the material view's dock shown or not, the
  // menus' docks shown, as the panels are.
  void SyncPanels(bool view_shown, bool texture_shown);
  // The action named `name` (its objectName in the action table), or null.
  QAction* action(const char* name) const;

  // The default places of the docks and a default size.
  void ApplyDefaultLayout();
  // The menus, tool bar and panels take clicks (false while a dialog or the splash is up).
  void SetChromeEnabled(bool enabled);

  void ShowShortcuts();
  void ShowAbout();

  // The recent project files, newest first.
  QStringList RecentFiles() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildActions();
  void BindButton(QAction* action, const ActionEntry& entry);
  void BuildDocks();
  void UpdateTitle();
  void UpdateFigures();
  void RememberRecent(const QString& path);
  void FillRecentMenu();
  // Shows the object once a project or a mesh brought one in while the object view is closed: in
  // the main window the view is the centre, not a window to open.
  void ShowObjectIfClosed();

  Editor& editor_;
  Workspace& workspace_;
  std::map<std::string, QAction*> actions_;
  std::map<const QObject*, QActionGroup*> radio_groups_;  // by the buttons' exclusive group
  QDockWidget* object_dock_ = nullptr;
  QDockWidget* material_dock_ = nullptr;
  QDockWidget* texture_dock_ = nullptr;
  QWidget* centre_ = nullptr;
  QLabel* closed_view_ = nullptr;  // shown in the centre while the object view is closed
  QLabel* figures_ = nullptr;
  QMenu* recent_menu_ = nullptr;
  bool show_object_pending_ = false;  // an object came in while the panels took no clicks
};

}  // namespace kyr::ui
