// Start-up, the splash gate and the main toolbar.
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "ui/editor.h"
#include "ui/main_toolbar.h"
#include "ui/material_menu.h"
#include "ui/material_view.h"
#include "ui/object_menu.h"
#include "ui/object_view.h"
#include "ui/save_project_dialog.h"
#include "ui/splash.h"
#include "ui_support.h"

using namespace kyr;
using namespace kyr::ui;
using namespace kyr::uitest;

// Each slot starts its own editor through StartEditor, so no state carries from one test to the
// next; QtTest runs each _data slot's rows through the test slot of the same name, once per row.
class StartupTest : public QObject {
  Q_OBJECT
 private slots:
  void formsInOrderWithCaptions();
  void splashGatesTheToolbar();
  void toolbarButtons_data();
  void toolbarButtons();
  void menusCreateNewSurfaces();
  void dialogsDisableFiveWindows_data();
  void dialogsDisableFiveWindows();
  void patternRowsAreReversed();
  void missingPatternLeavesBlack();
  void quitReleasesBuffers();
};

// Checks the creation order and object names of the 17 forms, the fixed toolbar size, position and
// captions, which windows are up before the splash is answered, and the Project's values at start.
void StartupTest::formsInOrderWithCaptions() {
  // The sizes, positions and visibility asserted below hold only for the classic separate windows,
  // so the test is skipped when InMainWindow() reports the other hosting.
  if (InMainWindow()) QSKIP("the classic windows' places and visibility");
  // Passing false is expected to leave the splash up and the toolbar disabled, which is what the
  // checks below assert.
  auto ed = StartEditor(false);
  const char* names[] = {"TMain", "TMenu_Map", "TMenu_Object", "TMap_Render", "TForm5", "TObj_Render",
                         "TForm8", "TForm9", "TForm11", "Tgrad", "TForm14", "TForm15", "TForm16",
                         "Tl_pro", "Ts_pro", "TForm19", "TExport"};
  // Forms() is compared index by index with names, so a form created earlier or later shifts every
  // following index and fails; the size check returns first on a wrong count, so the loop never
  // reads past the end.
  const auto forms = ed->Forms();
  QCOMPARE(int(forms.size()), 17);
  for (int i = 0; i < 17; ++i) QCOMPARE(forms[i]->objectName(), QString::fromLatin1(names[i]));
  QCOMPARE(ed->main->windowTitle(), QStringLiteral("KYR V0.1b"));
  // The seven buttons, then "Undo" and "Redo".
  QCOMPARE(ed->main->size(), QSize(250, 25));
  QCOMPARE(ed->main->pos(), QPoint(13, 5));
  QCOMPARE(ed->objRender->windowTitle(), QStringLiteral("Obj_Render"));
  QCOMPARE(ed->mapRender->windowTitle(), QStringLiteral("Material"));
  QCOMPARE(ed->menuObject->windowTitle(), QStringLiteral("Menu_Object"));
  // Only the splash and the disabled toolbar are up at first.
  for (QWidget* f : forms)
    if (f != ed->splash && f != ed->main) QVERIFY2(!f->isVisible(), qPrintable(f->objectName()));
  // The toolbar is shown but disabled, so it can't be used until the splash is answered;
  // splashGatesTheToolbar checks this with clicks.
  QVERIFY(ed->main->isVisible());
  QVERIFY(!ed->main->isEnabled());
  QVERIFY(ed->splash->isVisible());
  // The stays-on-top hint is tested as one bit of the window flags; other flags may be set too.
  QVERIFY(ed->splash->windowFlags() & Qt::WindowStaysOnTopHint);
  QCOMPARE(ed->splash->size(), QSize(422, 171));
  // The Project is in its start state.
  QCOMPARE(ed->objects().object_count, 0);
  QCOMPARE(ed->maps().texture_count, 0);
  QCOMPARE(int(ed->objects().paint_colours[2].b), 255);
  // The frame buffer already has exactly 480000 elements at start; quitReleasesBuffers checks that
  // Quit empties it.
  QCOMPARE(ed->objects().frame_buffer.size(), size_t(480000));
}

// The splash's "Button1" is the only thing that enables the toolbar: the same View_Obj click is
// ignored before it and opens the object menu after it.
void StartupTest::splashGatesTheToolbar() {
  if (InMainWindow()) QSKIP("the classic windows' places and visibility");
  auto ed = StartEditor(false);
  QVERIFY(!ed->main->isEnabled());
  Click(ed->main, "View_Obj");
  QVERIFY(!ed->menuObject->isVisible());  // nothing reacts before "Continue"
  Click(ed->splash, "Button1");
  QVERIFY(ed->main->isEnabled());
  QVERIFY(!ed->splash->isVisible());
  Click(ed->main, "View_Obj");
  QVERIFY(ed->menuObject->isVisible());
}

// Each row gives a button's object name, its left edge and width in pixels and its tooltip;
// toolbarButtons fixes the top at 0 and the height at 25. For example, Export spans 48 to 72 and
// View_Map starts at 80, an 8-pixel gap between the groups.
void StartupTest::toolbarButtons_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("left");
  QTest::addColumn<int>("width");
  QTest::addColumn<QString>("hint");
  QTest::newRow("Load") << "Load" << 0 << 25 << "Open project";
  QTest::newRow("Save") << "Save" << 24 << 25 << "Save project";
  QTest::newRow("Export") << "Export" << 48 << 25 << "Export";
  QTest::newRow("View_Map") << "View_Map" << 80 << 25 << "Material menu";
  QTest::newRow("View_Obj") << "View_Obj" << 105 << 24 << "Object menu";
  QTest::newRow("Statut") << "Statut" << 136 << 25 << "Information";
  QTest::newRow("Quit") << "Quit" << 168 << 25 << "Quit";
}

void StartupTest::toolbarButtons() {
  QFETCH(QString, name);
  QFETCH(int, left);
  QFETCH(int, width);
  QFETCH(QString, hint);
  auto ed = StartEditor();
  // Buttons are found by object name, so renaming one fails its row; QVERIFY stops the test before
  // a null b is used.
  auto* b = ed->main->findChild<QToolButton*>(name);
  QVERIFY(b);
  QCOMPARE(b->geometry(), QRect(left, 0, width, 25));
  QCOMPARE(b->toolTip(), hint);
  QVERIFY(!b->icon().isNull());
}

// Checks that View_Map and View_Obj set up fresh drawing surfaces, reset the save dialog's
// progress bar and show Label1's text, while the material view window itself stays hidden.
void StartupTest::menusCreateNewSurfaces() {
  auto ed = StartEditor();
  auto* label = Find<QLabel>(ed->main, "Label1");
  QVERIFY(label->isHidden());
  Click(ed->main, "View_Map");
  QCOMPARE(label->text(), QStringLiteral("OKKKKKKK!!!!!!!!"));
  QVERIFY(ed->menuMap->isVisible());
  QVERIFY(!ed->mapRender->isVisible());  // the material view itself is not shown here
  QCOMPARE(ed->maps().material_view.width, 256);
  // The material surface must draw into the material window's own presentation, compared as the
  // same PresentationTarget pointer.
  QCOMPARE(ed->maps().material_view.window, static_cast<PresentationTarget*>(ed->mapRender->presentation()));

  auto* progress = Find<QProgressBar>(ed->saveProject, "ProgressBar1");
  // 40 is set only so that the reset to 0 by View_Obj can be seen.
  progress->setValue(40);
  Click(ed->main, "View_Obj");
  QCOMPARE(progress->value(), 0);
  QCOMPARE(ed->objects().object_view.width, 400);
  // A second click gives a new, black plane.
  ed->objects().object_view.plane[0] = 99;
  // Writing 99 into the first plane element first makes a reused plane visible; a new plane reads
  // 0 there.
  Click(ed->main, "View_Obj");
  QCOMPARE(int(ed->objects().object_view.plane[0]), 0);
  QVERIFY(ed->menuObject->isVisible());
  QCOMPARE(label->text(), QStringLiteral("OKKKKKKK!!!!!!!!"));
}

// Each row pairs a toolbar button with the object name of the dialog it should open.
void StartupTest::dialogsDisableFiveWindows_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("dialog");
  QTest::newRow("open project") << "Load" << "Tl_pro";
  QTest::newRow("save project") << "Save" << "Ts_pro";
  QTest::newRow("information") << "Statut" << "TForm19";
  QTest::newRow("export") << "Export" << "TExport";
}

void StartupTest::dialogsDisableFiveWindows() {
  QFETCH(QString, button);
  QFETCH(QString, dialog);
  auto ed = StartEditor();
  // The QByteArray from toLatin1() lives until the end of this statement, so the char pointer
  // stays valid for the whole Click call.
  Click(ed->main, button.toLatin1().constData());
  QWidget* d = nullptr;
  for (QWidget* f : ed->Forms())
    if (f->objectName() == dialog) d = f;
  QVERIFY(d && d->isVisible());
  QVERIFY(FiveWindowsAre(*ed, false));
  // Closing the dialog through its window frame brings the five windows back.
  d->close();
  QVERIFY(!d->isVisible());
  QVERIFY(FiveWindowsAre(*ed, true));
}

void StartupTest::patternRowsAreReversed() {
  // First row in file order black, last row white: PatternImage row 0 is white, row 255 black.
  QTemporaryDir dir;
  // The file is a 54-byte header, zero except the "BM" signature, followed by 256 rows of 768
  // bytes.
  std::vector<uint8_t> file(54, 0);
  file[0] = 'B';
  file[1] = 'M';
  // File row 0 is all 0, row 255 all 255 and every other row 100; 54 + 256 × 768 gives a file of
  // 196662 bytes.
  for (int r = 0; r < 256; ++r) file.insert(file.end(), 768, r == 255 ? 255 : (r == 0 ? 0 : 100));
  const QString path = dir.filePath("patern.bmp");
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(reinterpret_cast<const char*>(file.data()), qint64(file.size()));
  f.close();
  // The written file is passed as the pattern path, in place of the default.
  auto ed = StartEditor(true, path);
  // Index 0 is in PatternImage row 0, which holds the file's last row (255); index 255 × 768 + 5 =
  // 195845 is in row 255, which holds the file's first row (0).
  QCOMPARE(int(ed->maps().pattern_image[0]), 255);
  QCOMPARE(int(ed->maps().pattern_image[255 * 768 + 5]), 0);
  // An empty patternProblem() means the load reported no trouble.
  QVERIFY(ed->main->patternProblem().isEmpty());
}

// The temporary directory is empty, so the pattern path names no file; the editor must report the
// problem, keep a full 196608-byte (256 × 768) image of zeros and still work.
void StartupTest::missingPatternLeavesBlack() {
  QTemporaryDir dir;
  auto ed = StartEditor(true, dir.filePath("patern.bmp"));
  QVERIFY(!ed->main->patternProblem().isEmpty());
  const auto& p = ed->maps().pattern_image;
  QCOMPARE(p.size(), size_t(196608));
  QVERIFY(std::all_of(p.begin(), p.end(), [](uint8_t b) { return b == 0; }));
  Click(ed->main, "View_Obj");  // the editor works all the same
  QVERIFY(ed->menuObject->isVisible());
}

void StartupTest::quitReleasesBuffers() {
  auto ed = StartEditor();
  // The toolbar is shown first so that the hidden check after Quit really proves that Quit hid it.
  ed->main->show();
  Click(ed->main, "Quit");
  QVERIFY(!ed->main->isVisible());
  QVERIFY(ed->objects().frame_buffer.empty());
  QVERIFY(ed->objects().projection_buffer.empty());
}

QTEST_MAIN(StartupTest)
#include "test_startup.moc"
