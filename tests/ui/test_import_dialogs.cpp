// The ASE dialog, the 3DS dialog and the import progress window.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "ui/ase_dialog.h"
#include "ui/editor.h"
#include "ui/file_chooser.h"
#include "ui/import_3ds_dialog.h"
#include "ui/import_progress.h"
#include "ui/insert_frames_dialog.h"
#include "ui/splash.h"
#include "ui/main_toolbar.h"
#include "ui/object_menu.h"
#include "ui/object_view.h"
#include "ui_support.h"

using namespace kyr;
using namespace kyr::ui;
using namespace kyr::uitest;

namespace {

const QString kAse = QStringLiteral(KYR_FIXTURES "/ase");

QString Text(QWidget* form, const char* label) { return Find<QLabel>(form, label)->text(); }

// The editor with one object of `frames` frames, the object menu open on it.
std::unique_ptr<Editor> WithEmptyObject(int frames = 1) {
  auto ed = StartEditor();
  Click(ed->main, "View_Obj");
  Click(ed->menuObject, "BitBtn7");
  ed->objects().frame_count[0] = frames;
  ed->menuObject->ObjectRefresh();
  return ed;
}

// "Define", then the file scanned with "Open".
void Scan(Editor& ed, const QString& folder, const QString& file) {
  Click(ed.menuObject, "BitBtn15");
  QVERIFY(ed.aseDialog->isVisible());
  QCOMPARE(ed.aseDialog->notebook()->currentIndex(), 0);
  ed.aseDialog->chooser()->setDirectory(folder);
  QVERIFY(ClickListItem(ed.aseDialog->chooser()->files(), file));
  Click(ed.aseDialog, "BitBtn2");
}

}  // namespace

class ImportDialogsTest : public QObject {
  Q_OBJECT
 private slots:
  void scanListsTheObjects();
  void importPickedEntriesWithScale();
  void importWithNothingPicked();
  void badFilesAreRefused();
  void cancelOnBothPages();
  void otherFramesAreEmptiedOnlyWhenConfirmed();
  void threeDsButtonFollowsDefine();
  void threeDsImportThroughTheConverter();
  void threeDsConverterFailure();
  void threeDsAsksBeforeOtherFramesMayBeEmptied();
};

void ImportDialogsTest::scanListsTheObjects() {
  auto ed = WithEmptyObject();
  QCOMPARE(ed->aseDialog->size(), QSize(321, 262));
  Scan(*ed, kAse, "cube_and_tetra.ase");
  QCOMPARE(ed->aseDialog->notebook()->currentIndex(), 1);
  auto* list = Find<QListWidget>(ed->aseDialog, "ListBox1");
  QCOMPARE(list->count(), 2);
  QCOMPARE(list->item(0)->text(), QStringLiteral("Box01      8       12"));
  QCOMPARE(list->item(1)->text(), QStringLiteral("Tetra      4       4"));
  QVERIFY(list->font().fixedPitch());
  QCOMPARE(Text(ed->aseDialog, "Label7"), QStringLiteral("2"));
  QCOMPARE(Text(ed->aseDialog, "Label1"), QStringLiteral("3"));  // the first object's line
  QVERIFY(Find<QToolButton>(ed->aseDialog, "SpeedButton3")->isChecked());
  QVERIFY(!Find<QWidget>(ed->aseDialog, "BitBtn3")->isEnabled());
  QVERIFY(ClickListItem(list, "Tetra      4       4"));
  QCOMPARE(Text(ed->aseDialog, "Label7"), QStringLiteral("1"));
  QVERIFY(Find<QWidget>(ed->aseDialog, "BitBtn3")->isEnabled());
}

void ImportDialogsTest::importPickedEntriesWithScale() {
  auto ed = WithEmptyObject();
  Scan(*ed, kAse, "cube_and_tetra.ase");
  auto* list = Find<QListWidget>(ed->aseDialog, "ListBox1");
  list->selectAll();
  QVERIFY(ClickListItem(list, "Box01      8       12"));
  list->selectAll();
  Click(ed->aseDialog, "SpeedButton2");  // "x 10"
  QCOMPARE(ed->aseDialog->scale(), 10.0);
  Click(ed->aseDialog, "BitBtn3");
  QVERIFY(!ed->aseDialog->isVisible());
  QVERIFY(FiveWindowsAre(*ed, true));
  const object_lib& o = ed->objects();
  QCOMPARE(o.vertex_count[0], 12);
  QCOMPARE(o.face_count[0], 16);
  QCOMPARE(o.object_name[0], std::string("Tetra"));
  QCOMPARE(int(o.vertex_block[0][0][1].x), 100);  // 10.0 × 10
  QVERIFY(o.face_array[0][12][kCorner0] >= 8);     // the tetrahedron's corners follow the cube's
  QCOMPARE(int(o.face_array[0][3][kColour0 + 4]), 128);
  QCOMPARE(list->count(), 0);
  QCOMPARE(Text(ed->aseDialog, "Label1"), QStringLiteral("12"));
  for (const char* b : {"SpeedButton15", "BitBtn1", "BitBtn2", "BitBtn4", "SpeedButton2", "SpeedButton1"})
    QVERIFY2(Find<QWidget>(ed->menuObject, b)->isEnabled(), b);
  QCOMPARE(Find<QLineEdit>(ed->menuObject, "Edit1")->text(), QStringLiteral("Tetra"));
  // A new scan puts the scale back to "x 1".
  Scan(*ed, kAse, "cube_and_tetra.ase");
  QCOMPARE(ed->aseDialog->scale(), 1.0);
}

void ImportDialogsTest::importWithNothingPicked() {
  auto ed = WithEmptyObject();
  ed->objects().object_name[0] = "kept";
  Scan(*ed, kAse, "cube_max_layout.ase");
  QVERIFY(ClickListItem(Find<QListWidget>(ed->aseDialog, "ListBox1"), "Box01      8       12"));
  Click(ed->aseDialog, "BitBtn3");
  QCOMPARE(ed->objects().vertex_count[0], 8);
  Click(ed->menuObject, "BitBtn15");
  ed->aseDialog->notebook()->setCurrentIndex(1);  // "Import" stays enabled, the list is empty
  QVERIFY(Find<QWidget>(ed->aseDialog, "BitBtn3")->isEnabled());
  Click(ed->aseDialog, "BitBtn3");
  QCOMPARE(ed->objects().vertex_count[0], 0);
  QCOMPARE(ed->objects().face_count[0], 0);
  QCOMPARE(ed->objects().object_name[0], std::string("Box01"));
}

void ImportDialogsTest::badFilesAreRefused() {
  QTemporaryDir dir;
  QFile::copy(kAse + "/corner_out_of_range.ase", dir.filePath("corner.ase"));
  QFile utf16(dir.filePath("nul.ase"));
  QVERIFY(utf16.open(QIODevice::WriteOnly));
  utf16.write(QByteArray("*GEOM\0\0OBJECT", 13));
  utf16.close();
  auto ed = WithEmptyObject();
  PutCube(ed->objects(), 0, 60, 1, "before");
  const auto before = ed->objects().vertex_block[0][0];
  Scan(*ed, dir.path(), "nul.ase");
  QCOMPARE(ed->aseDialog->notebook()->currentIndex(), 0);
  QVERIFY(Text(ed->aseDialog, "Label_Error").contains("nul.ase"));
  Click(ed->aseDialog, "BitBtn1");
  Scan(*ed, dir.path(), "corner.ase");
  QVERIFY(ClickListItem(Find<QListWidget>(ed->aseDialog, "ListBox1"), "Box01      8       12"));
  Click(ed->aseDialog, "BitBtn3");
  QVERIFY(ed->aseDialog->isVisible());
  QVERIFY(Text(ed->aseDialog, "Label_ImportError").contains("corner.ase"));
  QCOMPARE(ed->objects().vertex_count[0], 8);
  QCOMPARE(ed->objects().object_name[0], std::string("before"));
  QVERIFY(ed->objects().vertex_block[0][0].size() == before.size());
  ed->aseDialog->close();  // closed through its frame: the windows come back
  QVERIFY(FiveWindowsAre(*ed, true));
}

void ImportDialogsTest::cancelOnBothPages() {
  auto ed = WithEmptyObject();
  Click(ed->menuObject, "BitBtn15");
  QVERIFY(FiveWindowsAre(*ed, false));
  Click(ed->aseDialog, "BitBtn1");
  QVERIFY(FiveWindowsAre(*ed, true));
  Scan(*ed, kAse, "cube_max_layout.ase");
  Click(ed->aseDialog, "Button1");
  QVERIFY(!ed->aseDialog->isVisible());
  QVERIFY(FiveWindowsAre(*ed, true));
  QCOMPARE(ed->objects().vertex_count[0], 0);
}

void ImportDialogsTest::otherFramesAreEmptiedOnlyWhenConfirmed() {
  auto ed = WithEmptyObject(2);
  PutCube(ed->objects(), 0, 60, 2);  // frame 0 holds a cube of 8 vertices
  ed->objects().current_frame[0] = 1;
  Scan(*ed, kAse, "cube_and_tetra.ase");
  auto* list = Find<QListWidget>(ed->aseDialog, "ListBox1");
  QVERIFY(ClickListItem(list, "Tetra      4       4"));
  // "No": nothing changes and the dialog stays.
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box && box->text().contains("Frames 0"));
    box->button(QMessageBox::No)->click();
  });
  Click(ed->aseDialog, "BitBtn3");
  QCOMPARE(ed->objects().vertex_count[0], 8);
  QVERIFY(ed->aseDialog->isVisible());
  // "Yes": frame 1 gets the tetrahedron and frame 0 is emptied.
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box);
    box->button(QMessageBox::Yes)->click();
  });
  Click(ed->aseDialog, "BitBtn3");
  QCOMPARE(ed->objects().vertex_count[0], 4);
  QVERIFY(ed->objects().vertex_block[0][0].empty());
  QCOMPARE(ed->objects().vertex_block[0][1].size(), size_t(8));
}

void ImportDialogsTest::threeDsButtonFollowsDefine() {
  auto ed = StartEditor();
  Click(ed->main, "View_Obj");
  auto* button = Find<QAbstractButton>(ed->menuObject, "BitBtn3DS");
  QCOMPARE(button->text(), QStringLiteral("3DS"));
  QCOMPARE(button->toolTip(), QStringLiteral("Load frame from 3DS file"));
  QVERIFY(!button->isEnabled());
  Click(ed->menuObject, "BitBtn7");
  Click(ed->menuObject, "BitBtn11");
  Click(ed->insertFrames, "BitBtn1");
  QVERIFY(Find<QWidget>(ed->menuObject, "BitBtn15")->isEnabled());
  QVERIFY(button->isEnabled());
  Click(ed->menuObject, "BitBtn3DS");
  QVERIFY(ed->import3dsDialog->isVisible());
  QCOMPARE(ed->import3dsDialog->windowTitle(), QStringLiteral("Load 3DS file"));
  QVERIFY(FiveWindowsAre(*ed, false));
  Click(ed->import3dsDialog, "BitBtn2");  // "None" does nothing
  QVERIFY(ed->import3dsDialog->isVisible());
  Click(ed->import3dsDialog, "BitBtn3");
  QVERIFY(!ed->import3dsDialog->isVisible());
  QVERIFY(FiveWindowsAre(*ed, true));
}

void ImportDialogsTest::threeDsImportThroughTheConverter() {
#ifndef KYR_CONV
  QSKIP("the converter is not built here");
#else
  QTemporaryDir start;
  EditorOptions options;
  options.start_directory = start.path();
  options.pattern_path = QStringLiteral(KYR_ASSETS "/patern.bmp");
  Editor ed(options);
  Click(ed.splash, "Button1");
  Click(ed.main, "View_Obj");
  Click(ed.menuObject, "BitBtn7");
  ed.objects().frame_count[0] = 1;
  ed.menuObject->ObjectRefresh();
  ed.import3dsDialog->setConverter(QStringLiteral(KYR_CONV));
  Click(ed.menuObject, "BitBtn3DS");
  ed.import3dsDialog->chooser()->setDirectory(QStringLiteral(KYR_FIXTURES "/3ds"));
  QVERIFY(ClickListItem(ed.import3dsDialog->chooser()->files(), "two_meshes.3ds"));
  Click(ed.import3dsDialog, "BitBtn1");
  QVERIFY(!ed.import3dsDialog->isVisible());
  QVERIFY(!ed.importProgress->isVisible());
  QVERIFY(FiveWindowsAre(ed, true));
  QVERIFY(ed.objects().vertex_count[0] > 0);
  QVERIFY(ed.objects().face_count[0] > 0);
  QVERIFY(Find<QWidget>(ed.menuObject, "SpeedButton2")->isEnabled());
  QCOMPARE(Text(ed.importProgress, "Label1"), QStringLiteral("Importation"));
  QCOMPARE(Text(ed.importProgress, "Label3"), QStringLiteral("Importing mapping coordidates"));
  auto* bar = Find<QProgressBar>(ed.importProgress, "ProgressBar1");
  QCOMPARE(bar->maximum(), 2 * ed.objects().face_count[0] + ed.objects().vertex_count[0]);
  QVERIFY(QFile::exists(start.filePath("obj.$$$")));
#endif
}

void ImportDialogsTest::threeDsConverterFailure() {
  QTemporaryDir dir;
  QFile fake(dir.filePath("broken.3ds"));
  QVERIFY(fake.open(QIODevice::WriteOnly));
  fake.write("not a 3ds file");
  fake.close();
  auto ed = WithEmptyObject();
  PutCube(ed->objects(), 0);
  ed->import3dsDialog->setConverter(dir.filePath("no-such-converter"));
  Click(ed->menuObject, "BitBtn3DS");
  ed->import3dsDialog->chooser()->setDirectory(dir.path());
  QVERIFY(ClickListItem(ed->import3dsDialog->chooser()->files(), "broken.3ds"));
  Click(ed->import3dsDialog, "BitBtn1");
  QVERIFY(ed->import3dsDialog->isVisible());
  QVERIFY(!ed->importProgress->isVisible());
  QVERIFY(!Text(ed->import3dsDialog, "Label_Error").isEmpty());
  QCOMPARE(ed->objects().vertex_count[0], 8);
}

void ImportDialogsTest::threeDsAsksBeforeOtherFramesMayBeEmptied() {
  QTemporaryDir dir;
  QFile fake(dir.filePath("any.3ds"));
  QVERIFY(fake.open(QIODevice::WriteOnly));
  fake.close();
  auto ed = WithEmptyObject(2);
  PutCube(ed->objects(), 0, 60, 2);
  ed->objects().current_frame[0] = 1;
  ed->import3dsDialog->setConverter(dir.filePath("no-such-converter"));
  Click(ed->menuObject, "BitBtn3DS");
  ed->import3dsDialog->chooser()->setDirectory(dir.path());
  QVERIFY(ClickListItem(ed->import3dsDialog->chooser()->files(), "any.3ds"));
  bool asked = false;
  QTimer::singleShot(0, [&asked] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box && box->text().contains("Frames 0"));
    asked = true;
    box->button(QMessageBox::No)->click();
  });
  Click(ed->import3dsDialog, "BitBtn1");
  QVERIFY(asked);
  // "No": the converter was not even started, and frame 0 keeps its cube.
  QVERIFY(Find<QLabel>(ed->import3dsDialog, "Label_Error")->isHidden());
  QCOMPARE(ed->objects().vertex_block[0][0].size(), size_t(16));
  QVERIFY(ed->import3dsDialog->isVisible());
}

QTEST_MAIN(ImportDialogsTest)
#include "test_import_dialogs.moc"
