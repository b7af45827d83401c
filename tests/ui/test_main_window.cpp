// The main window: its actions and the panels' buttons as one, the layout kept in the settings,
// the switch to the classic windows and back with the work kept, files dropped on it, and
// `kyr MESH` at start.
#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QDockWidget>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QWindow>

#include "project/project_file.h"
#include "ui/bitmap_dialog.h"
#include "ui/change_hub.h"
#include "ui/file_chooser.h"
#include "ui/import_3ds_dialog.h"
#include "ui/load_project_dialog.h"
#include "ui/main_toolbar.h"
#include "ui/material_menu.h"
#include "ui/material_view.h"
#include "ui/object_menu.h"
#include "ui/object_view.h"
#include "ui/save_project_dialog.h"
#include "ui/splash.h"
#include "ui/workspace/action_table.h"
#include "ui/workspace/main_window.h"
#include "ui_support.h"

using namespace kyr::ui;
using namespace kyr::uitest;

namespace {

std::unique_ptr<Editor> StartMain(const QString& settings_file = QString(), bool press_continue = true) {
  EditorOptions options;
  options.hosting = Hosting::Main;
  options.settings_file = settings_file;
  return StartEditor(options, press_continue);
}

// The face words of object 0.
QByteArray Faces(Editor& ed) {
  const kyr::FaceArray& f = ed.objects().face_array[0];
  return QByteArray(reinterpret_cast<const char*>(f.data()), static_cast<qsizetype>(f.size() * sizeof(kyr::Face)));
}

MainWindow* Window(const Editor& ed) { return ed.workspace()->mainWindow(); }

QDockWidget* Dock(const Editor& ed, const char* name) {
  return Window(ed)->findChild<QDockWidget*>(QString::fromLatin1(name));
}

KyrForm* PanelOf(const Editor& ed, PanelId panel) {
  switch (panel) {
    case PanelId::Toolbar: return ed.main;
    case PanelId::ObjectMenu: return ed.menuObject;
    case PanelId::MaterialMenu: return ed.menuMap;
    case PanelId::Workspace: break;
  }
  return nullptr;
}

// A project of one cube (object 0) written to `path`.
void WriteCubeProject(const QString& path, const char* name = "cube") {
  auto ed = StartEditor();
  PutCube(ed->objects(), 0, 60, 1, name);
  std::string error;
  QVERIFY2(kyr::WriteProjectFile(path.toStdString(), ed->maps(), ed->objects(), error), error.c_str());
}

// The user drops the local file `path` on `target`.
void Drop(QWidget* target, const QString& path) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(path)});
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QVERIFY2(enter.isAccepted(), qPrintable(path));
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
}

// A new texture slot with a small picture, through the bitmap dialog.
void LoadPicture(Editor& ed) {
  Click(ed.menuMap, "BitBtn5");
  Click(ed.menuMap, "BitBtn3");
  QString error;
  QVERIFY(ed.bitmapDialog->chooser()->PickPath(QStringLiteral(KYR_FIXTURES "/bmp/image-2x3-padded-rows.bmp"), error));
  Click(ed.bitmapDialog, "BitBtn1");
  QVERIFY(!ed.bitmapDialog->isVisible());
}

// The box `name` shown over the main window (a closed one may wait for its deletion).
QMessageBox* Box(const Editor& ed, const char* name) {
  for (QMessageBox* box : Window(ed)->findChildren<QMessageBox*>(QString::fromLatin1(name)))
    if (box->isVisible()) return box;
  return nullptr;
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void actionsPressTheirButtons_data();
  void actionsPressTheirButtons();
  void shortcutsAndTheMenusBlockedWithTheToolbar();
  void windowHostsThePanels();
  void layoutIsKeptAndReset();
  void damagedLayoutGivesTheDefault_data();
  void damagedLayoutGivesTheDefault();
  void classicAndBackKeepTheWork();
  void droppedFiles_data();
  void droppedFiles();
  void droppedProjectAsksAboutUnsavedWork();
  void projectNamedAtStartShowsItsObject();
  void newAndSaveWithAKnownName();
  void recentFilesAndTheShortcutList();
  void meshNamedAtStartGoesThroughTheMeshDialog();
  void editingRoadInBothHosts_data();
  void editingRoadInBothHosts();
};

void MainWindowTest::actionsPressTheirButtons_data() {
  QTest::addColumn<QString>("action");
  for (const ActionEntry& e : ActionTable())
    if (e.text && e.panel != PanelId::Workspace) QTest::newRow(e.name) << QString::fromLatin1(e.name);
}

void MainWindowTest::actionsPressTheirButtons() {
  QFETCH(QString, action);
  const ActionEntry* entry = FindAction(action.toLatin1().constData());
  QVERIFY(entry);
  auto ed = StartMain();
  // An object of one frame with every face selected: most buttons take clicks.
  PutCube(ed->objects(), 0);
  ed->menuObject->OnProjectReplaced();
  Click(ed->menuObject, "BitBtn1");
  QAction* a = Window(*ed)->action(entry->name);
  QVERIFY(a);
  auto* button = Find<QAbstractButton>(PanelOf(*ed, entry->panel), entry->control);
  QVERIFY(button);
  // The action follows the button's state, both ways.
  QCOMPARE(a->isEnabled(), button->isEnabled());
  QCOMPARE(a->isCheckable(), button->isCheckable());
  if (!button->toolTip().isEmpty()) QCOMPARE(a->toolTip(), button->toolTip());
  const bool enabled = button->isEnabled();
  button->setEnabled(!enabled);
  QCOMPARE(a->isEnabled(), !enabled);
  button->setEnabled(enabled);
  QCOMPARE(a->isEnabled(), enabled);
  // Triggered, it presses the button (its handler is the button's), and only when enabled.
  QSignalSpy clicked(button, &QAbstractButton::clicked);
  a->trigger();
  QCOMPARE(clicked.count(), enabled ? 1 : 0);
  if (a->isCheckable()) QCOMPARE(a->isChecked(), button->isChecked());
}

void MainWindowTest::shortcutsAndTheMenusBlockedWithTheToolbar() {
  auto ed = StartMain(QString(), false);
  MainWindow* w = Window(*ed);
  // Under the splash the menus and the panels take no clicks; "Continue" frees them.
  QVERIFY(!w->menuBar()->isEnabled());
  QVERIFY(!Dock(*ed, "DockObject")->isEnabled());
  QVERIFY(ed->splash->isVisible());
  QCOMPARE(ed->splash->parentWidget(), static_cast<QWidget*>(w));
  QVERIFY((ed->splash->frameGeometry().center() - w->frameGeometry().center()).manhattanLength() <= 4);
  Click(ed->splash, "Button1");
  QVERIFY(w->menuBar()->isEnabled());
  // An edit through the object menu, undone with Ctrl+Z in the main window.
  PutCube(ed->objects(), 0);
  ed->menuObject->OnProjectReplaced();
  Click(ed->menuObject, "BitBtn1");
  const int selected = ed->objects().SelectedFaceCount;
  QVERIFY(selected > 0);
  Click(ed->menuObject, "SpeedButton19");  // a flat colour
  const QByteArray coloured = Faces(*ed);
  QVERIFY(w->windowTitle().startsWith(QStringLiteral("KYR editor – Untitled[*]")));
  QVERIFY(w->isWindowModified());
  w->windowHandle()->requestActivate();
  QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(w));
  QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
  QVERIFY(Faces(*ed) != coloured);
  QTest::keyClick(w, Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(Faces(*ed), coloured);
  // A dialog up: the menus wait, as the classic windows do; the dialog belongs to the window
  // and opens over it.
  Window(*ed)->action("ActionOpen")->trigger();
  QVERIFY(ed->loadProject->isVisible());
  QCOMPARE(ed->loadProject->parentWidget(), static_cast<QWidget*>(w));
  QVERIFY((ed->loadProject->frameGeometry().center() - w->frameGeometry().center()).manhattanLength() <= 4);
  QVERIFY(!w->menuBar()->isEnabled());
  QVERIFY(!Window(*ed)->action("ActionUndo")->isEnabled());
  Click(ed->loadProject, "BitBtn2");
  QVERIFY(w->menuBar()->isEnabled());
  QVERIFY(Window(*ed)->action("ActionUndo")->isEnabled());
  // The hint of the control under the mouse shows in the status bar.
  auto* all = Find<QAbstractButton>(ed->menuObject, "BitBtn1");
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(all, &enter);
  QCOMPARE(w->statusBar()->currentMessage(), QStringLiteral("Select all faces"));
  QVERIFY(w->findChild<QLabel*>(QStringLiteral("ProjectFigures"))->text().contains(QStringLiteral("Faces: 12")));
  QVERIFY(w->findChild<QLabel*>(QStringLiteral("ProjectFigures"))->text().contains(QStringLiteral("Selected: %1").arg(selected)));
}

void MainWindowTest::windowHostsThePanels() {
  auto ed = StartMain();
  MainWindow* w = Window(*ed);
  QVERIFY(w->isVisible());
  QVERIFY(!ed->main->isVisible());
  QCOMPARE(Dock(*ed, "DockObject")->widget(), static_cast<QWidget*>(ed->menuObject));
  QCOMPARE(Dock(*ed, "DockMaterial")->widget(), static_cast<QWidget*>(ed->menuMap));
  QCOMPARE(Dock(*ed, "DockTexture")->widget(), static_cast<QWidget*>(ed->mapRender));
  QCOMPARE(Dock(*ed, "DockObject")->windowTitle(), QStringLiteral("Object"));
  QCOMPARE(Dock(*ed, "DockMaterial")->windowTitle(), QStringLiteral("Material"));
  QCOMPARE(Dock(*ed, "DockTexture")->windowTitle(), QStringLiteral("Texture"));
  QVERIFY(w->centralWidget()->isAncestorOf(ed->objRender));
  // The menus are open, the previews closed until there is something to show.
  QVERIFY(ed->menuObject->isVisible());
  QVERIFY(ed->menuMap->isVisible());
  QVERIFY(!Dock(*ed, "DockTexture")->isVisible());
  QVERIFY(w->findChild<QLabel*>(QStringLiteral("ObjectViewClosed"))->isVisible());
  // A panel's own "Close" hides its dock; its toolbar button brings it back.
  LoadPicture(*ed);
  Click(ed->menuMap, "SpeedButton1");
  QVERIFY(Dock(*ed, "DockTexture")->isVisible());
  // The view takes the picture's size; the window stays resizable.
  QCOMPARE(ed->mapRender->size(), QSize(2, 3));
  QVERIFY(w->maximumWidth() > 4000 && w->width() > 400);
  Click(ed->menuMap, "SpeedButton4");
  QVERIFY(!Dock(*ed, "DockTexture")->isVisible());
  // The dock's close box closes the panel as its window frame did.
  Click(ed->menuMap, "SpeedButton1");
  Dock(*ed, "DockTexture")->close();
  QVERIFY(!ed->mapRender->isVisibleTo(Dock(*ed, "DockTexture")));
  QVERIFY(Find<QAbstractButton>(ed->menuMap, "SpeedButton4")->isChecked());
  Dock(*ed, "DockObject")->close();
  QVERIFY(!Dock(*ed, "DockObject")->isVisible());
  w->action("ActionObjectMenu")->trigger();
  QVERIFY(Dock(*ed, "DockObject")->isVisible());
  QVERIFY(ed->menuObject->isVisible());
  // The buttons of one exclusive group are radio items of one group in the menu.
  QActionGroup* view = w->action("ActionViewAll")->actionGroup();
  QVERIFY(view && view->isExclusive());
  QCOMPARE(w->action("ActionViewClose")->actionGroup(), view);
  QVERIFY(w->action("ActionViewClose")->isChecked());
  QCOMPARE(w->action("ActionFlat")->actionGroup()->actions().size(), 2);
}

void MainWindowTest::layoutIsKeptAndReset() {
  QTemporaryDir dir;
  const QString settings = dir.filePath(QStringLiteral("kyr.ini"));
  {
    auto ed = StartMain(settings);
    MainWindow* w = Window(*ed);
    w->addDockWidget(Qt::LeftDockWidgetArea, Dock(*ed, "DockObject"));
    w->tabifyDockWidget(Dock(*ed, "DockMaterial"), Dock(*ed, "DockObject"));
    w->resize(1100, 780);
    w->action("ActionQuit")->trigger();  // unmodified: it leaves at once, keeping the layout
    QVERIFY(ed->main->hasLeft());
  }
  auto ed = StartMain(settings);
  MainWindow* w = Window(*ed);
  QCOMPARE(w->dockWidgetArea(Dock(*ed, "DockObject")), Qt::LeftDockWidgetArea);
  QVERIFY(w->tabifiedDockWidgets(Dock(*ed, "DockMaterial")).contains(Dock(*ed, "DockObject")));
  QCOMPARE(w->size(), QSize(1100, 780));
  w->action("ActionResetLayout")->trigger();
  QCOMPARE(w->dockWidgetArea(Dock(*ed, "DockObject")), Qt::RightDockWidgetArea);
  QCOMPARE(w->dockWidgetArea(Dock(*ed, "DockMaterial")), Qt::LeftDockWidgetArea);
  QVERIFY(w->tabifiedDockWidgets(Dock(*ed, "DockMaterial")).isEmpty());
  QVERIFY(!QSettings(settings, QSettings::IniFormat).contains(QStringLiteral("window/state")));
}

void MainWindowTest::damagedLayoutGivesTheDefault_data() {
  QTest::addColumn<QByteArray>("state");
  QTest::addColumn<QByteArray>("geometry");
  QTest::newRow("garbage") << QByteArray("\x00\xff junk", 9) << QByteArray("not a geometry");
  QTest::newRow("text") << QByteArray("@ByteArray(") << QByteArray();
  // A layout of another version of the window: its docks may not be these.
  auto other = StartMain();
  QTest::newRow("other version") << Window(*other)->saveState(MainWindow::kLayoutVersion + 7) << QByteArray();
}

void MainWindowTest::damagedLayoutGivesTheDefault() {
  QFETCH(QByteArray, state);
  QFETCH(QByteArray, geometry);
  QTemporaryDir dir;
  const QString settings = dir.filePath(QStringLiteral("kyr.ini"));
  {
    QSettings s(settings, QSettings::IniFormat);
    s.setValue(QStringLiteral("window/state"), state);
    s.setValue(QStringLiteral("window/geometry"), geometry);
    s.setValue(QStringLiteral("window/hosting"), QStringLiteral("{nonsense}"));
  }
  EditorOptions options;
  options.hosting = Hosting::Remembered;
  options.settings_file = settings;
  auto ed = StartEditor(options);
  QCOMPARE(ed->workspace()->hosting(), Hosting::Main);
  MainWindow* w = Window(*ed);
  QVERIFY(w->isVisible());
  QVERIFY(w->width() > 400 && w->height() > 300);
  QCOMPARE(w->dockWidgetArea(Dock(*ed, "DockObject")), Qt::RightDockWidgetArea);
  QCOMPARE(w->dockWidgetArea(Dock(*ed, "DockMaterial")), Qt::LeftDockWidgetArea);
  QVERIFY(Dock(*ed, "DockObject")->isVisible());
  QVERIFY(w->centralWidget()->isVisible());
}

void MainWindowTest::classicAndBackKeepTheWork() {
  QTemporaryDir dir;
  const QString settings = dir.filePath(QStringLiteral("kyr.ini"));
  auto ed = StartMain(settings);
  MainWindow* w = Window(*ed);
  PutCube(ed->objects(), 0);
  ed->menuObject->OnProjectReplaced();
  Click(ed->menuObject, "SpeedButton12");  // "All"
  Click(ed->menuObject, "BitBtn1");        // every face selected
  Click(ed->menuObject, "SpeedButton19");  // a flat colour
  const QByteArray coloured = Faces(*ed);
  QVERIFY(ed->hub()->undo().CanUndo());
  w->action("ActionClassicWindows")->trigger();
  QCOMPARE(ed->workspace()->hosting(), Hosting::Classic);
  QCOMPARE(QSettings(settings, QSettings::IniFormat).value("window/hosting").toString(), QStringLiteral("classic"));
  QVERIFY(!w->isVisible());
  for (QWidget* form : {static_cast<QWidget*>(ed->main), static_cast<QWidget*>(ed->menuObject),
                        static_cast<QWidget*>(ed->menuMap), static_cast<QWidget*>(ed->objRender)}) {
    QVERIFY2(form->isWindow(), qPrintable(form->objectName()));
  }
  QVERIFY(ed->main->isVisible() && ed->menuObject->isVisible() && ed->objRender->isVisible());
  QCOMPARE(ed->loadProject->parentWidget(), nullptr);
  // The classic places: the toolbar in the corner, the object menu at the screen's right edge.
  QCOMPARE(ed->main->pos(), QPoint(13, 5));
  QVERIFY(ed->objects().SelectedFaceCount > 0);
  QVERIFY(Faces(*ed) == coloured);
  Click(ed->main, "Undo");
  QVERIFY(!(Faces(*ed) == coloured));
  // And back (the toolbar's Ctrl+Shift+M), with the redo step still there.
  QTest::keyClick(ed->main, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(ed->workspace()->hosting(), Hosting::Main);
  QVERIFY(w->isVisible() && !ed->main->isVisible());
  QCOMPARE(Dock(*ed, "DockObject")->widget(), static_cast<QWidget*>(ed->menuObject));
  QVERIFY(ed->objRender->isVisible());
  QVERIFY(w->action("ActionRedo")->isEnabled());
  w->action("ActionRedo")->trigger();
  QVERIFY(Faces(*ed) == coloured);
  QCOMPARE(QSettings(settings, QSettings::IniFormat).value("window/hosting").toString(), QStringLiteral("main"));
}

void MainWindowTest::droppedFiles_data() {
  QTest::addColumn<QString>("file");
  QTest::newRow("project") << QStringLiteral("dropped.kyr");
  QTest::newRow("mesh") << QStringLiteral("tri.obj");
  QTest::newRow("picture") << QStringLiteral(KYR_FIXTURES "/bmp/image-2x3-padded-rows.bmp");
}

void MainWindowTest::droppedFiles() {
  QFETCH(QString, file);
  QTemporaryDir dir;
  QString path = QFileInfo(file).isAbsolute() ? file : dir.filePath(file);
  if (path.endsWith(QLatin1String(".kyr"))) WriteCubeProject(path, "dropped");
  if (path.endsWith(QLatin1String(".obj"))) {
    QFile obj(path);
    QVERIFY(obj.open(QIODevice::WriteOnly));
    obj.write("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  }
  auto ed = StartMain();
  Drop(Window(*ed), path);
  switch (RoleOfFile(path)) {
    case FileRole::Project:
      QCOMPARE(ed->objects().object_count, 1);
      QCOMPARE(QString::fromStdString(ed->objects().object_name[0]).trimmed(), QStringLiteral("dropped"));
      QVERIFY(Window(*ed)->windowTitle().startsWith(QStringLiteral("KYR editor – dropped.kyr")));
      // The object shows in the centre at once.
      QTRY_VERIFY(ed->objRender->isVisible());
      break;
    case FileRole::Mesh:
      // A new object with a frame takes it, through the mesh dialog on the dropped file.
      QCOMPARE(ed->objects().object_count, 1);
      QCOMPARE(ed->objects().frame_count[0], 1);
      QVERIFY(ed->import3dsDialog->isVisible());
      QCOMPARE(ed->import3dsDialog->chooser()->selectedFilePath(), QFileInfo(path).absoluteFilePath());
      break;
    case FileRole::Picture:
      QCOMPARE(ed->maps().texture_count, 1);
      QVERIFY(ed->bitmapDialog->isVisible());
      QCOMPARE(ed->bitmapDialog->chooser()->selectedFilePath(), QFileInfo(path).absoluteFilePath());
      break;
    case FileRole::Other:
      QFAIL("not a file the editor takes");
  }
}

void MainWindowTest::droppedProjectAsksAboutUnsavedWork() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("other.kyr"));
  WriteCubeProject(path, "other");
  auto ed = StartMain();
  Click(ed->menuObject, "BitBtn7");  // an unsaved new object
  QVERIFY(ed->hub()->modified());
  QVERIFY(Window(*ed)->isWindowModified());
  Drop(Window(*ed), path);
  QMessageBox* question = Box(*ed, "UnsavedQuestion");
  QVERIFY(question && question->isVisible());
  question->button(QMessageBox::Cancel)->click();
  QCOMPARE(QString::fromStdString(ed->objects().object_name[0]), QString());
  // A file the editor does not take is not accepted at all.
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(dir.filePath(QStringLiteral("notes.txt")))});
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Window(*ed), &enter);
  QVERIFY(!enter.isAccepted());
  Drop(Window(*ed), path);
  question = Box(*ed, "UnsavedQuestion");
  QVERIFY(question && question->isVisible());
  question->button(QMessageBox::Discard)->click();
  QCOMPARE(QString::fromStdString(ed->objects().object_name[0]).trimmed(), QStringLiteral("other"));
  QVERIFY(!Window(*ed)->isWindowModified());
  // The read is one undo step, as the Load dialog's.
  Window(*ed)->action("ActionUndo")->trigger();
  QCOMPARE(QString::fromStdString(ed->objects().object_name[0]), QString());
}

void MainWindowTest::projectNamedAtStartShowsItsObject() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("start.kyr"));
  WriteCubeProject(path, "start");
  auto ed = StartMain(QString(), false);
  ed->OpenAtStart(path);
  QCOMPARE(ed->objects().object_count, 1);
  QCoreApplication::processEvents();
  QVERIFY(!ed->objRender->isVisible());  // the splash holds the panels
  Click(ed->splash, "Button1");
  QTRY_VERIFY(ed->objRender->isVisible());
  // A user's "Close" stays closed when a dialog comes and goes.
  Click(ed->menuObject, "SpeedButton14");
  Window(*ed)->action("ActionOpen")->trigger();
  Click(ed->loadProject, "BitBtn2");
  QCoreApplication::processEvents();
  QVERIFY(!ed->objRender->isVisible());
}

void MainWindowTest::newAndSaveWithAKnownName() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("known.kyr"));
  WriteCubeProject(path, "known");
  auto ed = StartMain();
  MainWindow* w = Window(*ed);
  std::string error;
  QVERIFY(ed->ReadProject(path, error));
  QVERIFY(w->RecentFiles().contains(QFileInfo(path).absoluteFilePath()));
  // Save writes to the project's own file at once, without a dialog.
  Click(ed->menuObject, "BitBtn7");
  QVERIFY(ed->hub()->modified());
  QFile::remove(path);
  w->action("ActionSave")->trigger();
  QVERIFY(!ed->saveProject->isVisible());
  QVERIFY(QFile::exists(path));
  QVERIFY(!ed->hub()->modified());
  QCOMPARE(w->windowTitle(), QStringLiteral("KYR editor – known.kyr[*]"));
  // New: an empty project without a file, as one undo step.
  w->action("ActionNew")->trigger();
  QCOMPARE(ed->objects().object_count, 0);
  QVERIFY(w->windowTitle().startsWith(QStringLiteral("KYR editor – Untitled")));
  w->action("ActionUndo")->trigger();
  QCOMPARE(ed->objects().object_count, 2);
  // Without a file, Save asks for a name in the save dialog.
  w->action("ActionNew")->trigger();
  w->action("ActionSave")->trigger();
  QVERIFY(ed->saveProject->isVisible());
}

void MainWindowTest::recentFilesAndTheShortcutList() {
  QTemporaryDir dir;
  const QString first = dir.filePath(QStringLiteral("first.kyr"));
  const QString second = dir.filePath(QStringLiteral("second.kyr"));
  WriteCubeProject(first, "first");
  WriteCubeProject(second, "second");
  QTemporaryDir settings;
  auto ed = StartMain(settings.filePath(QStringLiteral("kyr.ini")));
  MainWindow* w = Window(*ed);
  std::string error;
  QVERIFY(ed->ReadProject(first, error));
  QVERIFY(ed->ReadProject(second, error));
  QCOMPARE(w->RecentFiles(), QStringList({second, first}));
  // Open Recent lists them newest first; an entry opens its project.
  auto* recent = w->findChild<QMenu*>(QStringLiteral("MenuOpenRecent"));
  QVERIFY(QMetaObject::invokeMethod(recent, "aboutToShow"));
  QAction* older = recent->findChild<QAction*>(QStringLiteral("ActionRecent2"));
  QVERIFY(older && older->text().contains(QStringLiteral("first.kyr")));
  older->trigger();
  QCOMPARE(QString::fromStdString(ed->objects().object_name[0]).trimmed(), QStringLiteral("first"));
  QCOMPARE(w->RecentFiles().first(), first);
  // F1: every key of the menus, listed.
  QVERIFY(Activate(w));
  QTest::keyClick(w, Qt::Key_F1);
  auto* list = w->findChild<QTableWidget*>(QStringLiteral("ShortcutsTable"));
  QVERIFY(list && list->isVisible());
  QStringList keys;
  for (int row = 0; row < list->rowCount(); ++row) keys << list->item(row, 0)->text();
  for (const char* k : {"Ctrl+O", "Ctrl+S", "Ctrl+Z", "Ctrl+Shift+Z, Ctrl+Y", "Ctrl+Shift+M"})
    QVERIFY2(keys.contains(QString::fromLatin1(k)), k);
}

void MainWindowTest::meshNamedAtStartGoesThroughTheMeshDialog() {
#ifndef KYR_CONV
  QSKIP("the converter is not built here");
#else
  QTemporaryDir dir;
  const QString mesh = dir.filePath(QStringLiteral("tri.obj"));
  QFile obj(mesh);
  QVERIFY(obj.open(QIODevice::WriteOnly));
  obj.write("v 0 0 0\nv 10 0 0\nv 0 10 0\nf 1 2 3\n");
  obj.close();
  EditorOptions options;
  options.hosting = Hosting::Main;
  options.start_directory = dir.path();
  auto ed = StartEditor(options, false);
  ed->import3dsDialog->setConverter(QStringLiteral(KYR_CONV));
  ed->OpenAtStart(mesh);
  QVERIFY(!ed->import3dsDialog->isVisible());  // not before "Continue"
  Click(ed->splash, "Button1");
  QVERIFY(ed->import3dsDialog->isVisible());
  QCOMPARE(ed->import3dsDialog->chooser()->selectedFilePath(), mesh);
  auto* ok = Find<QAbstractButton>(ed->import3dsDialog, "BitBtn1");
  QTRY_VERIFY(ok->isEnabled());
  QTest::keyClick(ok, Qt::Key_Return);
  QTRY_VERIFY(!ed->import3dsDialog->isVisible());
  QCOMPARE(ed->objects().face_count[0], 1);
  QTRY_VERIFY(ed->objRender->isVisible());
#endif
}

void MainWindowTest::editingRoadInBothHosts_data() {
  QTest::addColumn<bool>("main");
  QTest::newRow("classic windows") << false;
  QTest::newRow("main window") << true;
}

void MainWindowTest::editingRoadInBothHosts() {
  // The same road through the panels, hosted either way: open the menus, add a texture and an
  // object, show them, select, colour, undo and redo.
  QFETCH(bool, main);
  EditorOptions options;
  options.hosting = main ? Hosting::Main : Hosting::Classic;
  auto ed = StartEditor(options);
  auto toolbar = [&](const char* button, const char* action) {
    if (main)
      Window(*ed)->action(action)->trigger();
    else
      Click(ed->main, button);
  };
  toolbar("View_Map", "ActionMaterialMenu");
  toolbar("View_Obj", "ActionObjectMenu");
  QVERIFY(ed->menuObject->isVisible() && ed->menuMap->isVisible());
  LoadPicture(*ed);
  Click(ed->menuMap, "SpeedButton1");
  QVERIFY(ed->mapRender->isVisible());
  PutCube(ed->objects(), 0);
  ed->menuObject->OnProjectReplaced();
  Click(ed->menuObject, "SpeedButton12");
  QVERIFY(ed->objRender->isVisible());
  Click(ed->menuObject, "BitBtn1");
  Click(ed->menuObject, "SpeedButton19");
  const QByteArray coloured = Faces(*ed);
  toolbar("Undo", "ActionUndo");
  QVERIFY(ed->objects().SelectedFaceCount > 0);
  QVERIFY(!(Faces(*ed) == coloured));
  toolbar("Redo", "ActionRedo");
  QVERIFY(Faces(*ed) == coloured);
  QCOMPARE(Find<QAbstractButton>(ed->main, "Undo")->toolTip().startsWith(QStringLiteral("Undo ")), true);
  Click(ed->menuObject, "SpeedButton14");  // "Close"
  QVERIFY(!ed->objRender->isVisible());
}

QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
