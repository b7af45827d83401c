/*
 * Lists every command of the main window's menus and tool bar as one static table, and finds an
 * entry by its action name. The table's order is the order of the menus and of the entries within
 * each menu; an entry with a null name and text is a separator in its menu. Entries of the
 * Toolbar, ObjectMenu and MaterialMenu panels name a button of that panel by objectName, so one
 * control name (BitBtn1, BitBtn2) can appear under two panels and mean two different buttons.
 * Workspace entries carry no control name.
 */
#include "ui/workspace/action_table.h"

#include <cstring>

namespace kyr::ui {

namespace {
// One-letter aliases of the four PanelId values, so each table row fits on one line: T the toolbar
// panel, O the object menu, M the material menu, W the main window itself.
constexpr PanelId T = PanelId::Toolbar;
constexpr PanelId O = PanelId::ObjectMenu;
constexpr PanelId M = PanelId::MaterialMenu;
constexpr PanelId W = PanelId::Workspace;
}  // namespace

// Built once, on the first call, as a function-local static and never changed, so references and
// pointers into it stay valid for the rest of the run. The keys field may hold several shortcuts
// split by "; ": Redo's "Ctrl+Shift+Z; Ctrl+Y" gives two. Texts use "&" before the menu mnemonic
// and "…" (a UTF-8 character) for commands that open a dialog. The tool_bar flag also puts the
// action on the main tool bar: nine entries have it. Each name should appear once, since
// FindAction returns the first match.
const std::vector<ActionEntry>& ActionTable() {
  // Grouped as desktop programs group them. The keys of the toolbar's buttons are its own; the
  // others are the usual ones of drawing and modelling programs, free of the object view's keys.
  static const std::vector<ActionEntry> table = {
      {"File", "ActionNew", "&New", W, nullptr, "Ctrl+N", true},
      {"File", "ActionOpen", "&Open…", T, "Load", "Ctrl+O", true},
      {"File", "ActionOpenRecent", "Open &Recent", W, nullptr, nullptr, false},
      {"File", "ActionSave", "&Save", W, nullptr, "Ctrl+S", true},
      {"File", "ActionSaveAs", "Save &As…", T, "Save", "Ctrl+Shift+S", false},
      {"File", nullptr, nullptr, W, nullptr, nullptr, false},
      {"File", "ActionImportMesh", "Import &mesh…", O, "BitBtn3DS", "Ctrl+M", true},
      {"File", "ActionImportAse", "Import AS&E…", O, "BitBtn15", nullptr, false},
      {"File", "ActionExport", "&Export…", T, "Export", "Ctrl+E", true},
      {"File", nullptr, nullptr, W, nullptr, nullptr, false},
      {"File", "ActionInformation", "&Information…", T, "Statut", nullptr, false},
      {"File", nullptr, nullptr, W, nullptr, nullptr, false},
      {"File", "ActionQuit", "&Quit", T, "Quit", "Ctrl+Q", false},

      {"Edit", "ActionUndo", "&Undo", T, "Undo", "Ctrl+Z", true},
      {"Edit", "ActionRedo", "&Redo", T, "Redo", "Ctrl+Shift+Z; Ctrl+Y", true},
      {"Edit", nullptr, nullptr, W, nullptr, nullptr, false},
      {"Edit", "ActionSelectAll", "Select &all faces", O, "BitBtn1", "Ctrl+A", false},
      {"Edit", "ActionSelectNone", "Select &none", O, "BitBtn2", "Ctrl+Shift+A", false},
      {"Edit", "ActionSelectInverse", "&Invert selection", O, "BitBtn4", "Ctrl+I", false},
      {"Edit", "ActionBoxSelection", "&Box selection", O, "SpeedButton15", "B", false},
      {"Edit", nullptr, nullptr, W, nullptr, nullptr, false},
      {"Edit", "ActionPreferences", "&Preferences…", W, nullptr, nullptr, false},

      {"Object", "ActionPreviousObject", "&Previous object", O, "BitBtn5", nullptr, false},
      {"Object", "ActionNextObject", "&Next object", O, "BitBtn6", nullptr, false},
      {"Object", "ActionAddObject", "&Add object", O, "BitBtn7", nullptr, false},
      {"Object", "ActionDeleteObject", "&Delete object", O, "BitBtn8", nullptr, false},
      {"Object", nullptr, nullptr, W, nullptr, nullptr, false},
      {"Object", "ActionPreviousFrame", "Previous &frame", O, "BitBtn9", "Ctrl+PgUp", false},
      {"Object", "ActionNextFrame", "Next f&rame", O, "BitBtn10", "Ctrl+PgDown", false},
      {"Object", "ActionAddFrame", "Add fra&me", O, "BitBtn11", nullptr, false},
      {"Object", "ActionInsertFrames", "&Insert frames…", O, "BitBtn12", nullptr, false},
      {"Object", "ActionAnimated", "Anima&ted", O, "SpeedButton5", nullptr, false},
      {"Object", "ActionSlower", "&Slower", O, "BitBtn20", nullptr, false},
      {"Object", "ActionFaster", "Fa&ster", O, "BitBtn21", nullptr, false},
      {"Object", nullptr, nullptr, W, nullptr, nullptr, false},
      {"Object", "ActionEditColour", "&Edit colour…", O, "BitBtn16", nullptr, false},
      {"Object", "ActionFlatColour", "Flat co&lour", O, "SpeedButton19", nullptr, false},
      {"Object", "ActionGouraud", "&Gouraud", O, "SpeedButton20", nullptr, false},
      {"Object", "ActionTransparent", "Make &transparent", O, "BitBtn23", nullptr, false},
      {"Object", "ActionOpaque", "Make &opaque", O, "BitBtn19", nullptr, false},
      {"Object", "ActionInvertNormals", "In&vert normals", O, "BitBtn17", nullptr, false},

      {"Texture", "ActionPreviousTexture", "&Previous texture", M, "BitBtn1", nullptr, false},
      {"Texture", "ActionNextTexture", "&Next texture", M, "BitBtn2", nullptr, false},
      {"Texture", "ActionAddTexture", "&Add texture", M, "BitBtn5", nullptr, false},
      {"Texture", "ActionDeleteTexture", "&Delete texture", M, "BitBtn6", nullptr, false},
      {"Texture", "ActionLoadTexture", "&Load texture…", M, "BitBtn3", nullptr, false},
      {"Texture", "ActionLoadMask", "Load &mask…", M, "BitBtn4", nullptr, false},
      {"Texture", "ActionChecker", "&Checker", M, "BitBtnChecker", nullptr, false},
      {"Texture", "ActionLayout", "Save la&yout…", M, "BitBtnLayout", nullptr, false},
      {"Texture", nullptr, nullptr, W, nullptr, nullptr, false},
      {"Texture", "ActionPlanar", "Planar mapping", O, "SpeedButton6", nullptr, false},
      {"Texture", "ActionSpherical", "Spherical mapping", O, "SpeedButton7", nullptr, false},
      {"Texture", "ActionCylindrical", "Cylindrical mapping", O, "SpeedButton8", nullptr, false},
      {"Texture", "ActionBox", "Box mapping", O, "SpeedButtonB", nullptr, false},
      {"Texture", "ActionApplyMapping", "Appl&y mapping", O, "BitBtn3", "Ctrl+Return", false},
      {"Texture", "ActionAdjust", "Ad&just", O, "SpeedButton10", nullptr, false},
      {"Texture", "ActionUpdate", "&Update", O, "BitBtn22", nullptr, false},
      {"Texture", nullptr, nullptr, W, nullptr, nullptr, false},
      {"Texture", "ActionEnvironment", "Apply &environment mapping", O, "BitBtn13", nullptr, false},
      {"Texture", "ActionNoEnvironment", "&Remove environment mapping", O, "BitBtn18", nullptr, false},

      {"View", "ActionViewAll", "Show &object", O, "SpeedButton12", nullptr, false},
      {"View", "ActionViewSelected", "Show &selected faces", O, "SpeedButton13", nullptr, false},
      {"View", "ActionViewClose", "&Close the object view", O, "SpeedButton14", nullptr, false},
      {"View", nullptr, nullptr, W, nullptr, nullptr, false},
      {"View", "ActionFlat", "&Flat drawing", O, "SpeedButton11", nullptr, false},
      {"View", "ActionMap", "&Mapped drawing", O, "SpeedButton16", nullptr, false},
      {"View", "ActionPerspective", "&Perspective", O, "SpeedButton21", nullptr, false},
      {"View", "ActionBackFaced", "&Back faced", O, "SpeedButton18", nullptr, false},
      {"View", nullptr, nullptr, W, nullptr, nullptr, false},
      {"View", "ActionTextureMap", "Show &texture", M, "SpeedButton1", nullptr, false},
      {"View", "ActionTextureMask", "Show mas&k", M, "SpeedButton2", nullptr, false},
      {"View", "ActionTextureRender", "Show &rendered texture", M, "SpeedButton3", nullptr, false},
      {"View", "ActionTextureZoom", "&Zoom texture", M, "SpeedButton5", nullptr, false},
      {"View", "ActionPattern", "Pa&ttern", M, "SpeedButton6", nullptr, false},
      {"View", nullptr, nullptr, W, nullptr, nullptr, false},
      {"View", "ActionObjectMenu", "Object &menu", T, "View_Obj", nullptr, true},
      {"View", "ActionMaterialMenu", "M&aterial menu", T, "View_Map", nullptr, true},
      {"View", nullptr, nullptr, W, nullptr, nullptr, false},
      {"View", "ActionResetLayout", "Reset layout", W, nullptr, nullptr, false},
      {"View", "ActionClassicWindows", "Classic windows", W, nullptr, nullptr, false},

      {"Help", "ActionShortcuts", "&Keyboard shortcuts", W, nullptr, "F1", false},
      {"Help", "ActionAbout", "&About", W, nullptr, nullptr, false},
  };
  // The caller gets the one shared table, not a copy; FindAction hands out pointers into it.
  return table;
}

// Linear search in table order, returning the first entry whose name equals `name` by strcmp;
// separators, whose name is null, are skipped before the compare. `name` itself must not be null,
// since strcmp reads through it.
const ActionEntry* FindAction(const char* name) {
  // Reads through ActionTable, so a lookup made before any other use also builds the table.
  for (const ActionEntry& e : ActionTable())
    if (e.name && std::strcmp(e.name, name) == 0) return &e;
  // Null for any name the table does not hold.
  return nullptr;
}

}  // namespace kyr::ui
