/*
 * Builds the main window that hosts the editor's panels: three docks for the object, material and
 * texture panels, the object view in the centre, and menus and a tool bar made from the action
 * table. Each action that names a panel button is bound so that triggering it clicks the button,
 * while a ButtonLink copies the button's enabled, checked and tooltip state back to the action. An
 * event filter keeps docks and the closed-view label in step with panels being shown or hidden and
 * puts hovered controls' tooltips in the status bar. ChangeHub signals refresh the title, the
 * figures and the recent-file list.
 */
#include "ui/workspace/main_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDialog>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

#include "ui/change_hub.h"
#include "ui/editor.h"
#include "ui/file_dialog.h"
#include "ui/icons.h"
#include "ui/main_toolbar.h"
#include "ui/material_menu.h"
#include "ui/material_view.h"
#include "ui/object_menu.h"
#include "ui/object_view.h"
#include "ui/workspace/workspace.h"

namespace kyr::ui {

namespace {

// At most eight recent paths are kept in the settings, the newest first; RememberRecent drops the
// oldest beyond that.
constexpr int kRecentFiles = 8;
constexpr const char* kRecentKey = "window/recent";

// A dock whose close box closes its panel as the panel's own window frame would; the panel's
// hiding then hides the dock.
class PanelDock : public QDockWidget {
 public:
  PanelDock(const QString& title, const char* name, QWidget* parent) : QDockWidget(title, parent) {
    setObjectName(QString::fromLatin1(name));
    setFeatures(DockWidgetClosable | DockWidgetMovable | DockWidgetFloatable);
  }

 protected:
  // The dock never hides itself: closing the panel sends it HideToParent, which
  // MainWindow::eventFilter turns into hiding this dock, so panel and dock cannot disagree.
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    if (widget()) widget()->close();
  }
};

// Keeps an action's enabled, checked and hint state with its button's.
class ButtonLink : public QObject {
 public:
  // Parented to the action, so it is deleted with it; Sync runs at once so the action starts with
  // the button's state.
  ButtonLink(QAction* action, QAbstractButton* button) : QObject(action), action_(action), button_(button) {
    button->installEventFilter(this);
    // toggled covers checked changes; enabled and tooltip changes have no signal on a button, so
    // they arrive through the event filter.
    connect(button, &QAbstractButton::toggled, this, &ButtonLink::Sync);
    Sync();
  }
  void Sync() {
    action_->setEnabled(button_->isEnabled());
    if (action_->isCheckable()) action_->setChecked(button_->isChecked());
    QString tip = button_->toolTip();
    // With no button tooltip, the action's text stands in without its mnemonic "&" and ellipsis:
    // "&Export…" gives "Export".
    if (tip.isEmpty()) tip = action_->text().remove(QLatin1Char('&')).remove(QStringLiteral("…"));
    action_->setToolTip(tip);
    action_->setStatusTip(tip);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ToolTipChange) Sync();
    return QObject::eventFilter(watched, event);
  }

 private:
  QAction* action_;
  QAbstractButton* button_;
};

// The bound button's icon wins; without one, New and Import mesh take a desktop theme icon with a
// style icon as fallback, Save takes the toolbar's "Save" picture, and any other action has none.
QIcon ActionIcon(const ActionEntry& e, QAbstractButton* button, QStyle* style) {
  if (button && !button->icon().isNull()) return button->icon();
  const QString name = QString::fromLatin1(e.name);
  if (name == QLatin1String("ActionNew")) return QIcon::fromTheme(QStringLiteral("document-new"), style->standardIcon(QStyle::SP_FileIcon));
  if (name == QLatin1String("ActionSave")) return ToolbarIcon(QStringLiteral("Save"));
  if (name == QLatin1String("ActionImportMesh"))
    return QIcon::fromTheme(QStringLiteral("document-import"), style->standardIcon(QStyle::SP_DialogOpenButton));
  return {};
}

}  // namespace

MainWindow::MainWindow(Editor& editor, Workspace& workspace)
    : QMainWindow(nullptr), editor_(editor), workspace_(workspace) {
  setObjectName(QStringLiteral("MainWindow"));
  // Dialogs and questions of the editor centre on this window.
  setProperty("kyrDialogHost", true);
  setWindowIcon(QIcon::fromTheme(QStringLiteral("kyr"), ToolbarIcon(QStringLiteral("View_Obj"))));
  setDockOptions(AnimatedDocks | AllowNestedDocks | AllowTabbedDocks);
  setAcceptDrops(true);
  BuildDocks();
  BuildActions();
  figures_ = new QLabel(this);
  figures_->setObjectName(QStringLiteral("ProjectFigures"));
  statusBar()->setObjectName(QStringLiteral("StatusBar"));
  statusBar()->addPermanentWidget(figures_);
  ChangeHub* hub = editor_.hub();
  // Four hub signals refresh the figures through one loop over their member pointers; the
  // initializer list can hold them only because all four have the same type.
  for (auto signal : {&ChangeHub::projectReplaced, &ChangeHub::objectCountChanged, &ChangeHub::selectionChanged,
                      &ChangeHub::undoStackChanged})
    connect(hub, signal, this, &MainWindow::UpdateFigures);
  connect(hub, &ChangeHub::documentRestored, this, &MainWindow::UpdateFigures);
  connect(hub, &ChangeHub::frameGeometryChanged, this, &MainWindow::UpdateFigures);
  connect(hub, &ChangeHub::modifiedChanged, this, &MainWindow::UpdateTitle);
  // A new project file both retitles the window and moves its path to the top of the recent list.
  connect(hub, &ChangeHub::projectFileChanged, this, [this](const QString& path) {
    UpdateTitle();
    RememberRecent(path);
  });
  // A project read or a mesh brought in shows in the centre at once.
  // (Once the dialog that brought it has closed and the panels take clicks again.)
  connect(hub, &ChangeHub::projectReplaced, this, &MainWindow::ShowObjectIfClosed, Qt::QueuedConnection);
  // Queued, like the line above, so ShowObjectIfClosed runs from the event loop after the emitting
  // code has returned.
  connect(hub, &ChangeHub::frameGeometryChanged, this, &MainWindow::ShowObjectIfClosed, Qt::QueuedConnection);
  // A panel brought to the front shows its dock, and its tab when the dock is tabbed.
  for (KyrForm* panel : std::initializer_list<KyrForm*>{editor_.menuObject, editor_.menuMap, editor_.mapRender})
    connect(panel, &KyrForm::raiseWanted, this, [this, panel] {
      QDockWidget* dock = dockFor(panel);
      if (dock->parentWidget() != this) return;
      dock->show();
      // A docked dock that shares a tab set with others is raised so its tab comes to the front; a
      // floating or lone dock needs only show.
      if (!dock->isFloating() && !tabifiedDockWidgets(dock).isEmpty()) dock->raise();
    });
  // On the whole application so Enter and Leave of every widget reach eventFilter for the
  // status-bar hints; the destructor removes it again.
  qApp->installEventFilter(this);
  UpdateTitle();
  UpdateFigures();
}

MainWindow::~MainWindow() { qApp->removeEventFilter(this); }

void MainWindow::BuildDocks() {
  centre_ = new QWidget(this);
  centre_->setObjectName(QStringLiteral("ObjectViewArea"));
  centre_->setWindowTitle(QStringLiteral("Object view"));
  centre_->setAutoFillBackground(true);
  // The keys go to the view, not to the first text field of a menu, which would take Ctrl+Z as
  // its own.
  centre_->setFocusPolicy(Qt::StrongFocus);
  QPalette dark = centre_->palette();
  dark.setColor(QPalette::Window, QColor(64, 64, 64));
  dark.setColor(QPalette::WindowText, QColor(220, 220, 220));
  centre_->setPalette(dark);
  auto* grid = new QGridLayout(centre_);
  // Shares the centre's grid cell with the object view once HoldPanels adds it there; visibility
  // decides which one shows, the label while the view is hidden.
  closed_view_ = new QLabel(QStringLiteral("The object view is closed: View → Show object opens it."), centre_);
  closed_view_->setObjectName(QStringLiteral("ObjectViewClosed"));
  closed_view_->setAlignment(Qt::AlignCenter);
  grid->addWidget(closed_view_, 0, 0, Qt::AlignCenter);
  setCentralWidget(centre_);
  // Created empty; HoldPanels gives them their panels and ApplyDefaultLayout docks them.
  object_dock_ = new PanelDock(QStringLiteral("Object"), "DockObject", this);
  material_dock_ = new PanelDock(QStringLiteral("Material"), "DockMaterial", this);
  texture_dock_ = new PanelDock(QStringLiteral("Texture"), "DockTexture", this);
}

void MainWindow::BuildActions() {
  // One menu per menu name, made when the table first names it, so the menu bar follows the order
  // of the table's first entries: File, Edit, Object, Texture, View, Help.
  std::map<std::string, QMenu*> menus;
  QToolBar* bar = addToolBar(QStringLiteral("Tools"));
  bar->setObjectName(QStringLiteral("MainToolBar"));
  bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  bar->setIconSize(QSize(16, 16));  // the size the toolbar's drawn icons have: the theme's match them
  for (const ActionEntry& e : ActionTable()) {
    QMenu*& menu = menus[e.menu];
    if (menu == nullptr) {
      menu = menuBar()->addMenu(QStringLiteral("&") + QString::fromLatin1(e.menu));
      menu->setObjectName(QStringLiteral("Menu") + QString::fromLatin1(e.menu));
    }
    if (e.text == nullptr) {
      menu->addSeparator();
      continue;
    }
    const QString name = QString::fromLatin1(e.name);
    // Open Recent is a submenu, filled each time it opens; its menu action stands in actions_ so
    // it can be found by name like the others.
    if (name == QLatin1String("ActionOpenRecent")) {
      recent_menu_ = menu->addMenu(QString::fromUtf8(e.text));
      recent_menu_->setObjectName(QStringLiteral("MenuOpenRecent"));
      connect(recent_menu_, &QMenu::aboutToShow, this, &MainWindow::FillRecentMenu);
      actions_[e.name] = recent_menu_->menuAction();
      continue;
    }
    auto* a = new QAction(QString::fromUtf8(e.text), this);
    a->setObjectName(name);
    if (e.keys) {
      QList<QKeySequence> keys;
      // Redo's "Ctrl+Shift+Z; Ctrl+Y" becomes two shortcuts; Qt treats the first as the action's
      // main one.
      for (const QString& k : QString::fromLatin1(e.keys).split(QStringLiteral("; "))) keys << QKeySequence(k);
      a->setShortcuts(keys);
    }
    menu->addAction(a);
    actions_[e.name] = a;
    QAbstractButton* button = nullptr;
    if (e.panel != PanelId::Workspace) {
      BindButton(a, e);
      // The same panel choice as BindButton's: every entry that is neither Toolbar nor ObjectMenu
      // is taken as MaterialMenu.
      KyrForm* panel = e.panel == PanelId::Toolbar ? static_cast<KyrForm*>(editor_.main)
                       : e.panel == PanelId::ObjectMenu ? static_cast<KyrForm*>(editor_.menuObject)
                                                        : static_cast<KyrForm*>(editor_.menuMap);
      button = panel->Control<QAbstractButton>(e.control);
    } else {
      // With no button, no ButtonLink sets a tip: the status tip is the text without its "&".
      a->setStatusTip(a->text().remove(QLatin1Char('&')));
    }
    a->setIcon(ActionIcon(e, button, style()));
    if (e.tool_bar) bar->addAction(a);
  }
  // The view aids are the object view's own actions, in its menu and here.
  if (QMenu* view = menus["View"]) {
    // The object view's three aids go just before "Show texture" with a separator after them,
    // between the drawing modes and the texture group.
    QAction* before = actions_["ActionTextureMap"];
    for (const char* aid : {"MenuWireframe", "MenuGrid", "MenuPerspectiveCorrect"})
      view->insertAction(before, editor_.objRender->aid(aid));
    view->insertSeparator(before);
  }
  connect(actions_["ActionNew"], &QAction::triggered, &workspace_, &Workspace::NewProject);
  connect(actions_["ActionSave"], &QAction::triggered, &workspace_, &Workspace::SaveProject);
  connect(actions_["ActionResetLayout"], &QAction::triggered, &workspace_, &Workspace::ResetLayout);
  connect(actions_["ActionClassicWindows"], &QAction::triggered, &workspace_,
          [this] { workspace_.SwitchTo(Hosting::Classic); });
  connect(actions_["ActionShortcuts"], &QAction::triggered, this, &MainWindow::ShowShortcuts);
  connect(actions_["ActionPreferences"], &QAction::triggered, &workspace_, &Workspace::ShowPreferences);
  connect(actions_["ActionAbout"], &QAction::triggered, this, &MainWindow::ShowAbout);
}

void MainWindow::BindButton(QAction* action, const ActionEntry& entry) {
  KyrForm* panel = entry.panel == PanelId::Toolbar      ? static_cast<KyrForm*>(editor_.main)
                   : entry.panel == PanelId::ObjectMenu ? static_cast<KyrForm*>(editor_.menuObject)
                                                        : static_cast<KyrForm*>(editor_.menuMap);
  auto* button = panel->Control<QAbstractButton>(entry.control);
  // A missing button leaves the action disabled for good, since no ButtonLink exists to enable it
  // again; the warning names both objects.
  if (button == nullptr) {
    qWarning("kyr: no button %s for %s", entry.control, entry.name);
    action->setEnabled(false);
    return;
  }
  action->setCheckable(button->isCheckable());
  // The buttons of one exclusive group ("All", "Selected", "Close") show as radio items.
  if (QButtonGroup* group = button->group(); group && group->exclusive()) {
    // One QActionGroup per exclusive button group, made for its first member and exclusive by
    // default, so only one of its items shows checked.
    QActionGroup*& actions = radio_groups_[group];
    if (actions == nullptr) actions = new QActionGroup(this);
    actions->addAction(action);
  }
  auto* link = new ButtonLink(action, button);
  // The action presses the button: one handler, the button's own.
  connect(action, &QAction::triggered, link, [button, link] {
    // A disabled button is not clicked, so the shortcut then does nothing; Sync afterwards puts
    // back the button's checked state, since a checkable action toggles itself when triggered even
    // when the click is skipped.
    if (button->isEnabled()) button->click();
    link->Sync();
  });
}

QAction* MainWindow::action(const char* name) const {
  const auto it = actions_.find(name);
  return it == actions_.end() ? nullptr : it->second;
}

// The toolbar panel and the object view have no dock, so they give null.
QDockWidget* MainWindow::dockFor(const KyrForm* panel) const {
  if (panel == editor_.menuObject) return object_dock_;
  if (panel == editor_.menuMap) return material_dock_;
  if (panel == editor_.mapRender) return texture_dock_;
  return nullptr;
}

void MainWindow::HoldPanels() {
  // Moves the panels out of their own windows: each of the three into its dock, the object view
  // into the same grid cell as the closed-view label. The filter on each panel lets eventFilter
  // follow its showing and hiding.
  object_dock_->setWidget(editor_.menuObject);
  material_dock_->setWidget(editor_.menuMap);
  texture_dock_->setWidget(editor_.mapRender);
  // The object view fills the centre, drawing at its size.
  editor_.objRender->setSizeFree(true);
  static_cast<QGridLayout*>(centre_->layout())->addWidget(editor_.objRender, 0, 0);
  centre_->setFocusProxy(editor_.objRender);
  for (KyrForm* panel : std::initializer_list<KyrForm*>{editor_.menuObject, editor_.menuMap, editor_.mapRender,
                                                        editor_.objRender}) {
    panel->installEventFilter(this);
  }
}

void MainWindow::SyncPanels(bool view_shown, bool texture_shown) {
  editor_.objRender->setVisible(view_shown);
  closed_view_->setVisible(!view_shown);
  editor_.mapRender->setVisible(texture_shown);
  texture_dock_->setVisible(texture_shown);
  // The object and material docks follow whether their panel would show inside them, so a panel
  // closed on its own keeps its dock hidden.
  object_dock_->setVisible(editor_.menuObject->isVisibleTo(object_dock_));
  material_dock_->setVisible(editor_.menuMap->isVisibleTo(material_dock_));
}

void MainWindow::ApplyDefaultLayout() {
  // Each dock is docked and removed first, so the adds below start from no earlier place: material
  // at left, texture split beside it, object at right.
  for (QDockWidget* dock : {material_dock_, texture_dock_, object_dock_}) {
    dock->setFloating(false);
    removeDockWidget(dock);
  }
  addDockWidget(Qt::LeftDockWidgetArea, material_dock_);
  addDockWidget(Qt::RightDockWidgetArea, object_dock_);
  splitDockWidget(material_dock_, texture_dock_, Qt::Horizontal);
  for (QToolBar* bar : findChildren<QToolBar*>()) {
    addToolBar(Qt::TopToolBarArea, bar);
    bar->show();
  }
  // Room for the menus, the material view and the object view side by side.
  QSize size(1180, 720);
  // Never larger than the screen's free area: on one of 1024 × 738 the size becomes 1024 × 720.
  if (const QScreen* s = screen()) size = size.boundedTo(s->availableGeometry().size());
  // Where it goes is the desktop's choice.
  setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
  resize(size);
}

void MainWindow::SetChromeEnabled(bool enabled) {
  menuBar()->setEnabled(enabled);
  for (QToolBar* bar : findChildren<QToolBar*>()) bar->setEnabled(enabled);
  centre_->setEnabled(enabled);
  for (QDockWidget* dock : {object_dock_, material_dock_, texture_dock_}) dock->setEnabled(enabled);
  // Disabling stops here; enabling a shown window then runs a postponed ShowObjectIfClosed, gives
  // focus to the centre when nothing has it, and asks for activation.
  if (!enabled || !isVisible()) return;
  if (show_object_pending_) ShowObjectIfClosed();
  if (focusWidget() == nullptr) centre_->setFocus();
  // The splash or a dialog has gone: the keys come back to this window.
  if (isVisible() && QApplication::activeWindow() == nullptr && windowHandle()) windowHandle()->requestActivate();
}

void MainWindow::ShowObjectIfClosed() {
  // Cleared first, so a call that shows the object, or finds nothing to show, leaves nothing
  // postponed.
  show_object_pending_ = false;
  const object_lib& o = editor_.objects();
  // Only while the main window hosts the panels and the view is hidden in the centre.
  if (workspace_.hosting() != Hosting::Main || editor_.objRender->isVisibleTo(centre_)) return;
  // Nothing to show with no objects, or when the current object has no vertices.
  if (o.object_count == 0 || o.vertex_count[o.current_object] == 0) return;
  // SpeedButton12 is the panel's "Show object" (ActionViewAll): clicking it opens the view through
  // the panel's own handler.
  auto* all = editor_.menuObject->Control<QAbstractButton>("SpeedButton12");
  // Read before "Continue" (`kyr PROJECT`): it shows once the panels take clicks.
  if (!all->isEnabled()) {
    show_object_pending_ = true;
    return;
  }
  all->click();
}

void MainWindow::UpdateTitle() {
  const QString file = LastProjectFile(editor_);
  const QString name = file.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(file).fileName();
  // Qt replaces "[*]" with "*" while the window is modified and drops it otherwise: "KYR editor –
  // demo.kyr*".
  setWindowTitle(QStringLiteral("KYR editor – %1[*]").arg(name));
  setWindowModified(editor_.hub()->modified());
}

void MainWindow::UpdateFigures() {
  const object_lib& o = editor_.objects();
  long faces = 0;
  for (int i = 0; i < o.object_count; ++i) faces += o.face_count[i];
  figures_->setText(QStringLiteral("Objects: %1   Faces: %2   Selected: %3   Textures: %4")
                        .arg(o.object_count)
                        .arg(faces)
                        .arg(o.SelectedFaceCount)
                        .arg(editor_.maps().texture_count));
}

QStringList MainWindow::RecentFiles() const {
  return workspace_.Settings()->value(QString::fromLatin1(kRecentKey)).toStringList();
}

void MainWindow::RememberRecent(const QString& path) {
  if (path.isEmpty()) return;
  QStringList recent = RecentFiles();
  // Removing it first keeps each path once: with a, b, c stored, remembering b gives b, a, c; a
  // ninth distinct path pushes the oldest out.
  recent.removeAll(path);
  recent.prepend(path);
  while (recent.size() > kRecentFiles) recent.removeLast();
  workspace_.Settings()->setValue(QString::fromLatin1(kRecentKey), recent);
}

void MainWindow::FillRecentMenu() {
  // Rebuilt at each opening from the settings, so it shows paths remembered since; the number
  // before each name is its mnemonic, 1 to 8.
  recent_menu_->clear();
  const QStringList recent = RecentFiles();
  for (int i = 0; i < recent.size(); ++i) {
    const QString path = recent[i];
    QAction* a = recent_menu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()));
    a->setObjectName(QStringLiteral("ActionRecent%1").arg(i + 1));
    a->setStatusTip(path);
    a->setToolTip(path);
    // The path is captured by value, so the action opens the same file even after the list
    // changes.
    connect(a, &QAction::triggered, &workspace_, [this, path] { workspace_.OpenProject(path); });
  }
  if (recent.isEmpty()) recent_menu_->addAction(QStringLiteral("(none)"))->setEnabled(false);
}

void MainWindow::ShowShortcuts() {
  // Built once and found again by its objectName; later calls only show and raise it, and it stays
  // non-modal beside the work.
  auto* dialog = findChild<QDialog*>(QStringLiteral("ShortcutsDialog"));
  if (dialog == nullptr) {
    dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("ShortcutsDialog"));
    dialog->setWindowTitle(QStringLiteral("Keyboard shortcuts"));
    auto* table = new QTableWidget(dialog);
    table->setObjectName(QStringLiteral("ShortcutsTable"));
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels({QStringLiteral("Keys"), QStringLiteral("Command"), QStringLiteral("Menu")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (const ActionEntry& e : ActionTable()) {
      if (e.keys == nullptr) continue;
      const int row = table->rowCount();
      table->insertRow(row);
      table->setItem(row, 0, new QTableWidgetItem(QString::fromLatin1(e.keys).replace(QStringLiteral("; "), QStringLiteral(", "))));
      table->setItem(row, 1, new QTableWidgetItem(QString::fromUtf8(e.text).remove(QLatin1Char('&'))));
      table->setItem(row, 2, new QTableWidgetItem(QString::fromLatin1(e.menu)));
    }
    // Keys the action table does not hold, with an empty Menu column.
    const struct {
      const char* keys;
      const char* what;
    } more[] = {{"Ctrl + right button", "The mapping tools' menu (object view)"},
                {"Enter, Esc", "A dialog's accepting button, its Cancel"},
                {"Ctrl+Shift+M", "Back to the main window from the classic windows"},
                {"Numpad 1, 3, 7", "Front, right, top view (with Ctrl: back, left, bottom)"},
                {"Numpad 5", "Perspective on/off"},
                {"Home", "Frame the whole object"},
                {".", "Frame the selected faces"},
                {"Arrow keys", "Turn the view by 15 degrees"},
                {"Wheel", "Zoom toward the cursor"},
                {"Middle drag, Alt + left drag", "Turn the view (KYR preset; see Edit > Preferences)"},
                {"Shift + middle drag, Alt + Shift + left drag", "Move the view (KYR preset)"},
                {"Right button", "The view's menu"}};
    for (const auto& m : more) {
      const int row = table->rowCount();
      table->insertRow(row);
      table->setItem(row, 0, new QTableWidgetItem(QString::fromLatin1(m.keys)));
      table->setItem(row, 1, new QTableWidgetItem(QString::fromLatin1(m.what)));
      table->setItem(row, 2, new QTableWidgetItem(QString()));
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(table);
    dialog->resize(520, 480);
  }
  dialog->show();
  dialog->raise();
}

void MainWindow::ShowAbout() {
  auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("About the KYR editor"),
                              QStringLiteral("KYR editor, version " KYR_VERSION "\n\nPrepares textured, coloured "
                                             "low-poly 3D objects: import, map, colour, animate, export."),
                              QMessageBox::Ok, this);
  box->setObjectName(QStringLiteral("AboutBox"));
  // open() shows it without blocking; WA_DeleteOnClose frees the box once it closes.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The window's close box is Quit, with its question about unsaved work.
  event->ignore();
  // Quit is pressed only while the toolbar panel is enabled, so otherwise the close box does
  // nothing; the layout is saved first, and whether the window closes is left to Quit's handler.
  if (auto* quit = editor_.main->Control<QAbstractButton>("Quit"); quit && editor_.main->isEnabled()) {
    workspace_.SaveLayout();
    quit->click();
  }
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Refused while the toolbar panel is disabled; accepted when any dropped URL is a local file
  // with a role the editor knows.
  if (!editor_.main->isEnabled() || !event->mimeData()->hasUrls()) return;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile() && RoleOfFile(url.toLocalFile()) != FileRole::Other) {
      event->acceptProposedAction();
      return;
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
  if (!editor_.main->isEnabled()) return;
  // The first file the editor takes; the others would each open a dialog over the first.
  for (const QUrl& url : event->mimeData()->urls()) {
    if (!url.isLocalFile() || RoleOfFile(url.toLocalFile()) == FileRole::Other) continue;
    event->acceptProposedAction();
    workspace_.OpenFile(url.toLocalFile());
    return;
  }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // ShowToParent and HideToParent come when a child is shown or hidden within its parent: only
  // panels held inside this window count, not ones shown as their own windows.
  if (type == QEvent::ShowToParent || type == QEvent::HideToParent) {
    auto* panel = qobject_cast<KyrForm*>(watched);
    if (panel && panel->parentWidget() != nullptr && !panel->isWindow()) {
      const bool shown = type == QEvent::ShowToParent;
      if (panel == editor_.objRender) {
        closed_view_->setVisible(!shown);
      } else if (QDockWidget* dock = dockFor(panel)) {
        dock->setVisible(shown);
      }
    }
  } else if ((type == QEvent::Enter || type == QEvent::Leave) && watched->isWidgetType() && isVisible()) {
    // The hint of the control under the mouse, in the status bar.
    auto* w = static_cast<QWidget*>(watched);
    QWidget* top = w->window();
    // Hints only for widgets in this window, or in one of its docks floating as a window of its
    // own.
    if (top == this || (top->parentWidget() && top->parentWidget()->window() == this && qobject_cast<QDockWidget*>(top))) {
      QString tip;
      // Climbs to the first ancestor with a tooltip, stopping at a window, so a control without
      // one shows its container's hint.
      for (QWidget* p = w; p && tip.isEmpty(); p = p->isWindow() ? nullptr : p->parentWidget()) tip = p->toolTip();
      // Entering a widget without any hint leaves the last message; leaving always clears it.
      if (type == QEvent::Enter && !tip.isEmpty())
        statusBar()->showMessage(tip);
      else if (type == QEvent::Leave)
        statusBar()->clearMessage();
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace kyr::ui
