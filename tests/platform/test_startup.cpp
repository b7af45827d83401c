// The editor's start under a real display server (tests/platform/run-under starts one: a headless
// weston for Qt's wayland platform, Xvfb for xcb): the main window comes up and is drawn, the
// splash lets it go, a project read shows its object in the centre, and Quit leaves.
#include <QAction>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "project/project_file.h"
#include "ui/editor.h"
#include "ui/main_toolbar.h"
#include "ui/object_view.h"
#include "ui/presentation_widget.h"
#include "ui/splash.h"
#include "ui/workspace/main_window.h"
#include "ui_support.h"

using namespace kyr;
using namespace kyr::ui;
using namespace kyr::uitest;

class PlatformStartupTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void mainWindowReadsAProjectAndQuits();
  void classicWindowsAndBack();
};

void PlatformStartupTest::initTestCase() {
  // The runner names the platform it started a server for; without it this program would only
  // test whatever platform it happened to get.
  const QByteArray expected = qgetenv("KYR_EXPECTED_PLATFORM");
  QVERIFY2(!expected.isEmpty(), "run this program through tests/platform/run-under wayland|x11");
  QCOMPARE(QGuiApplication::platformName(), QString::fromLatin1(expected));
}

void PlatformStartupTest::mainWindowReadsAProjectAndQuits() {
  QTemporaryDir dir;
  Project p = NewProject();
  PutCube(*p.objects, 0, 60, 1, "platform");
  std::string error;
  const QString project = dir.filePath(QStringLiteral("cube.kyr"));
  QVERIFY(WriteProjectFile(project.toStdString(), *p.maps, *p.objects, error));

  EditorOptions options;
  options.hosting = Hosting::Main;
  options.settings_file = dir.filePath(QStringLiteral("settings.ini"));
  auto ed = StartEditor(options, false);
  MainWindow* window = ed->workspace()->mainWindow();
  QVERIFY(window != nullptr);
  QCOMPARE(window->objectName(), QStringLiteral("MainWindow"));
  QVERIFY(QTest::qWaitForWindowExposed(window));
  QVERIFY(QTest::qWaitForWindowExposed(ed->splash));
  QVERIFY(!window->menuBar()->isEnabled());  // the splash holds the editor until "Continue"

  Click(ed->splash, "Button1");
  QVERIFY(!ed->splash->isVisible());
  QVERIFY(window->menuBar()->isEnabled());

  QVERIFY2(ed->ReadProject(project, error), error.c_str());
  QCOMPARE(ed->objects().object_count, 1);
  // The object shows in the centre of the main window, drawn by the display server.
  TObj_Render* view = ed->objRender;
  QTRY_VERIFY(view->isVisible());
  QCOMPARE(view->window(), static_cast<QWidget*>(window));
  QVERIFY(window->centralWidget()->isAncestorOf(view));
  QVERIFY(QTest::qWaitForWindowExposed(view));
  // Once the centre's layout has placed it (a posted event), its picture shows whole.
  QWidget* picture = view->presentation();
  QTRY_COMPARE(picture->visibleRegion().boundingRect(), picture->rect());
  const QRect centre = window->centralWidget()->rect();
  const QRect shown(view->mapTo(window->centralWidget(), QPoint(0, 0)), view->size());
  QVERIFY2(centre.contains(shown), "the object view lies inside the centre");
  QVERIFY((shown.center() - centre.center()).manhattanLength() <= 2);

  QAction* quit = window->action("ActionQuit");
  QVERIFY(quit != nullptr && quit->isEnabled());
  quit->trigger();
  QVERIFY(ed->main->hasLeft());
  QVERIFY(!window->isVisible());
  // Leaving kept the layout for the next start.
  QVERIFY(QSettings(options.settings_file, QSettings::IniFormat).contains(QStringLiteral("window/state")));
}

void PlatformStartupTest::classicWindowsAndBack() {
  EditorOptions options;
  options.hosting = Hosting::Main;
  auto ed = StartEditor(options);
  MainWindow* window = ed->workspace()->mainWindow();
  QVERIFY(QTest::qWaitForWindowExposed(window));

  window->action("ActionClassicWindows")->trigger();
  QCOMPARE(ed->workspace()->hosting(), Hosting::Classic);
  QVERIFY(QTest::qWaitForWindowExposed(ed->main));
  QVERIFY(!window->isVisible());
  // Wayland leaves window places to the desktop: the editor says so once, and only there.
  const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
  QWidget* note = ed->main->findChild<QWidget*>(QStringLiteral("WaylandClassicNote"));
  QCOMPARE(note != nullptr && note->isVisible(), wayland);
  if (note) note->close();

  ed->workspace()->SwitchTo(Hosting::Main);
  QVERIFY(QTest::qWaitForWindowExposed(window));
  QVERIFY(!ed->main->isVisible());
  QVERIFY(window->menuBar()->isEnabled());
}

QTEST_MAIN(PlatformStartupTest)
#include "test_startup.moc"
