// The ASE dialog, the 3DS dialog and the import progress window.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QFontInfo>
#include <tuple>
#include <QToolButton>
#include <QtTest>
#include <cerrno>
#include <signal.h>

#include "project/project_file.h"
#include "ui/ase_dialog.h"
#include "ui/change_hub.h"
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

// Gives `w` the keyboard focus with its window active, as a user who clicked or tabbed there,
// and returns the focused widget that keys then go to.
QWidget* Focus(QWidget* w) {
  QWidget* window = w->window();
  window->show();
  if (!Activate(window)) qWarning("%s is not active", qPrintable(window->objectName()));
  w->setFocus(Qt::TabFocusReason);
  return QApplication::focusWidget();
}

// A file of `bytes` in `dir`.
void Write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  QFile f(dir.filePath(name));
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// ASE text listing one object per (name, vertex count, face count), without lists.
QByteArray AseListing(const QList<std::tuple<QByteArray, int, int>>& objects) {
  QByteArray text = "*3DSMAX_ASCIIEXPORT\t200\n";
  for (const auto& [name, v, f] : objects)
    text += "*GEOMOBJECT {\n\t*NODE_NAME \"" + name + "\"\n\t*MESH {\n\t\t*MESH_NUMVERTEX " +
            QByteArray::number(v) + "\n\t\t*MESH_NUMFACES " + QByteArray::number(f) + "\n\t}\n}\n";
  return text;
}

// A converter that notes its arguments in `args` and fails as conv.exe fails on an empty file.
QString FailingConverter(const QTemporaryDir& dir) {
  const QString path = dir.filePath("fake-conv");
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return QString();
  // The input is the argument before the last.
  f.write("#!/bin/sh\n: > '" + dir.filePath("args").toUtf8() + "'\nfor a in \"$@\"; do echo \"$a\" >> '" +
          dir.filePath("args").toUtf8() + "'; in=$out; out=$a; done\necho \"conv.exe: $in: empty file\" >&2\nexit 1\n");
  f.close();
  f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

const QString k3ds = QStringLiteral(KYR_FIXTURES "/3ds");

// An editor started in `start` with one object of one frame, the object menu open on it, and the
// 3DS dialog, running `converter`, open.
std::unique_ptr<Editor> In3dsDialog(const QTemporaryDir& start, const QString& converter) {
  auto ed = StartWithOneFrame(start.path());
  ed->import3dsDialog->setConverter(converter);
  Click(ed->menuObject, "BitBtn3DS");
  return ed;
}

// The names in a folder.
QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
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
  void columnsLineUpUnderTheirHeadings();
  void keyboardPicksLinesAndPressesButtons();
  void fileWithoutMeshObjectsSaysSo();
  void sizeAtTheChosenScale();
  void pickIsKeptWhileItsFileIsThere();
  void threeDsScaleReachesTheConverter();
  void threeDsReasonComesFirstAndWhole();
  void threeDsScaleBeforeRounding();
  void threeDsSizeOfThePickAtTheChosenScale();
  void threeDsEnterInTheNameFieldPicksWithoutImporting();
  void aseEnterInTheNameFieldOpensWithoutImporting();
  void threeDsHungConverterDoesNotHoldTheDialog();
};

void ImportDialogsTest::scanListsTheObjects() {
  auto ed = WithEmptyObject();
  QCOMPARE(ed->aseDialog->size(), QSize(321, 262));
  Scan(*ed, kAse, "cube_and_tetra.ase");
  QCOMPARE(ed->aseDialog->notebook()->currentIndex(), 1);
  auto* list = Find<QListWidget>(ed->aseDialog, "ListBox1");
  QCOMPARE(list->count(), 2);
  QCOMPARE(list->item(0)->text(), QStringLiteral("Box01       8     12"));
  QCOMPARE(list->item(1)->text(), QStringLiteral("Tetra       4      4"));
  QVERIFY(list->font().fixedPitch());
  QCOMPARE(Text(ed->aseDialog, "Label7"), QStringLiteral("2"));
  QCOMPARE(Text(ed->aseDialog, "Label1"), QStringLiteral("3"));  // the first object's line
  QVERIFY(Find<QToolButton>(ed->aseDialog, "SpeedButton3")->isChecked());
  QVERIFY(!Find<QWidget>(ed->aseDialog, "BitBtn3")->isEnabled());
  QVERIFY(ClickListItem(list, "Tetra       4      4"));
  QCOMPARE(Text(ed->aseDialog, "Label7"), QStringLiteral("1"));
  QVERIFY(Find<QWidget>(ed->aseDialog, "BitBtn3")->isEnabled());
}

void ImportDialogsTest::importPickedEntriesWithScale() {
  auto ed = WithEmptyObject();
  Scan(*ed, kAse, "cube_and_tetra.ase");
  auto* list = Find<QListWidget>(ed->aseDialog, "ListBox1");
  list->selectAll();
  QVERIFY(ClickListItem(list, "Box01       8     12"));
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
  Scan(*ed, kAse, "cube_max_layout.ase");
  auto* list = Find<QListWidget>(ed->aseDialog, "ListBox1");
  auto* import = Find<QWidget>(ed->aseDialog, "BitBtn3");
  QVERIFY(!import->isEnabled());
  QVERIFY(ClickListItem(list, "Box01       8     12"));
  QVERIFY(import->isEnabled());
  Click(ed->aseDialog, "BitBtn3");
  QCOMPARE(ed->objects().vertex_count[0], 8);
  // Scanned again: nothing is picked, so "Import" is off however it was left.
  Scan(*ed, kAse, "cube_max_layout.ase");
  QVERIFY(!import->isEnabled());
  // Picked, then unpicked with Ctrl and a click: off again, and Enter imports nothing.
  QVERIFY(ClickListItem(list, "Box01       8     12"));
  QVERIFY(import->isEnabled());
  const QRect line = list->visualItemRect(list->item(0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, line.center());
  QVERIFY(list->selectedItems().isEmpty());
  QVERIFY(!import->isEnabled());
  QCOMPARE(Text(ed->aseDialog, "Label7"), QStringLiteral("0"));
  QTest::keyClick(list, Qt::Key_Return);
  QVERIFY(ed->aseDialog->isVisible());
  QCOMPARE(ed->objects().vertex_count[0], 8);
  QCOMPARE(ed->objects().face_count[0], 12);
  QVERIFY(!ed->objects().vertex_block[0][0].empty());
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
  QVERIFY(ClickListItem(Find<QListWidget>(ed->aseDialog, "ListBox1"), "Box01       8     12"));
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
  PutCube(ed->objects(), 0, 60, 3);  // frames 0 and 2 hold a cube of 8 vertices
  ed->objects().vertex_block[0][2] = ed->objects().vertex_block[0][0];
  ed->objects().current_frame[0] = 1;
  Scan(*ed, kAse, "cube_and_tetra.ase");
  auto* list = Find<QListWidget>(ed->aseDialog, "ListBox1");
  QVERIFY(ClickListItem(list, "Tetra       4      4"));
  // "No", and Enter (the answer that keeps the frame): nothing changes and the dialog stays.
  for (bool enter : {false, true}) {
    QTimer::singleShot(0, [enter] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box);
      QCOMPARE(box->text(), QStringLiteral("Frames 0, 2 of this object hold another number of vertices and will be "
                                           "emptied. Import anyway?"));
      if (enter)
        QTest::keyClick(box, Qt::Key_Return);
      else
        box->button(QMessageBox::No)->click();
    });
    Click(ed->aseDialog, "BitBtn3");
    QCOMPARE(ed->objects().vertex_count[0], 8);
    QCOMPARE(ed->objects().vertex_block[0][0].size(), size_t(16));
    QVERIFY(ed->aseDialog->isVisible());
  }
  // "Yes": frame 1 gets the tetrahedron and frames 0 and 2 are emptied.
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box);
    box->button(QMessageBox::Yes)->click();
  });
  Click(ed->aseDialog, "BitBtn3");
  QCOMPARE(ed->objects().vertex_count[0], 4);
  QVERIFY(ed->objects().vertex_block[0][0].empty());
  QVERIFY(ed->objects().vertex_block[0][2].empty());
  QCOMPARE(ed->objects().vertex_block[0][1].size(), size_t(8));
}

void ImportDialogsTest::threeDsButtonFollowsDefine() {
  auto ed = StartEditor();
  Click(ed->main, "View_Obj");
  auto* button = Find<QAbstractButton>(ed->menuObject, "BitBtn3DS");
  QCOMPARE(button->text(), QStringLiteral("3DS"));
  QCOMPARE(button->toolTip(), QStringLiteral("Load frame from mesh file"));
  QVERIFY(!button->isEnabled());
  Click(ed->menuObject, "BitBtn7");
  Click(ed->menuObject, "BitBtn11");
  Click(ed->insertFrames, "BitBtn1");
  QVERIFY(Find<QWidget>(ed->menuObject, "BitBtn15")->isEnabled());
  QVERIFY(button->isEnabled());
  Click(ed->menuObject, "BitBtn3DS");
  QVERIFY(ed->import3dsDialog->isVisible());
  QCOMPARE(ed->import3dsDialog->windowTitle(), QStringLiteral("Load mesh file"));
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
  ed->import3dsDialog->FinishMeasuring();  // its reason: the converter is missing
  const QString measured = Find<QLabel>(ed->import3dsDialog, "Label_Error")->toolTip();
  bool asked = false;
  QTimer::singleShot(0, [&asked] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box && box->text().startsWith("Frame 0 of this object holds data"));
    asked = true;
    box->button(QMessageBox::No)->click();
  });
  Click(ed->import3dsDialog, "BitBtn1");
  QVERIFY(asked);
  // "No": the converter was not even started (no reason of its own), and frame 0 keeps its cube.
  QCOMPARE(Find<QLabel>(ed->import3dsDialog, "Label_Error")->toolTip(), measured);
  QCOMPARE(ed->objects().vertex_block[0][0].size(), size_t(16));
  QVERIFY(ed->import3dsDialog->isVisible());
}

void ImportDialogsTest::columnsLineUpUnderTheirHeadings() {
  QTemporaryDir dir;
  Write(dir, "bip.ase", AseListing({{"Bip01 Wirbels_ule", 65, 126}, {"Box01", 8, 12}, {"B", 1234, 5}}));
  auto ed = WithEmptyObject();
  Scan(*ed, dir.path(), "bip.ase");
  auto* list = Find<QListWidget>(ed->aseDialog, "ListBox1");
  QCOMPARE(list->count(), 3);
  // A long name no longer runs into its counts: every column as wide as its widest entry.
  QCOMPARE(list->item(0)->text(), QStringLiteral("Bip01 Wirbels_ule      65    126"));
  QCOMPARE(list->item(1)->text(), QStringLiteral("Box01                   8     12"));
  QCOMPARE(list->item(2)->text(), QStringLiteral("B                    1234      5"));
  QVERIFY(QFontInfo(list->font()).fixedPitch());
  // The headings sit over their columns: "Vertex" and "Faces" end where the counts end.
  const int pitch = QFontMetrics(list->font()).horizontalAdvance(QLatin1Char('0'));
  auto* name = Find<QLabel>(ed->aseDialog, "Label2");
  auto* vertex = Find<QLabel>(ed->aseDialog, "Label3");
  auto* faces = Find<QLabel>(ed->aseDialog, "Label4");
  QCOMPARE(name->text(), QStringLiteral("Name"));
  QCOMPARE(vertex->text(), QStringLiteral("Vertex"));
  QCOMPARE(faces->text(), QStringLiteral("Faces"));
  QCOMPARE(vertex->x() - name->x(), pitch * (17 + 2));
  QCOMPARE(vertex->x() + vertex->width() - 1, name->x() + pitch * (17 + 2 + 6));
  QCOMPARE(faces->x() + faces->width() - 1, name->x() + pitch * (17 + 2 + 6 + 2 + 5));
  QVERIFY(vertex->alignment() & Qt::AlignRight);
  // The lines show the counts; kyr-tool's lines stay as the scan makes them.
  QCOMPARE(ed->aseDialog->scan().list_lines[1], std::string("Box01      8       12"));
}

void ImportDialogsTest::keyboardPicksLinesAndPressesButtons() {
  auto ed = WithEmptyObject();
  Click(ed->menuObject, "BitBtn15");
  ed->aseDialog->chooser()->setDirectory(kAse);
  // Type-ahead in the file list picks a file, Enter presses "Open".
  QWidget* files = Focus(ed->aseDialog->chooser()->files());
  QCOMPARE(files, ed->aseDialog->chooser()->files());
  QTest::keyClicks(files, "cube_a");
  QCOMPARE(ed->aseDialog->chooser()->selectedFileName(), QStringLiteral("cube_and_tetra.ase"));
  QVERIFY(Find<QWidget>(ed->aseDialog, "BitBtn2")->isEnabled());
  QTest::keyClick(files, Qt::Key_Return);
  QCOMPARE(ed->aseDialog->notebook()->currentIndex(), 1);
  // Arrows pick lines: the count, "Import" and the size follow.
  auto* list = Find<QListWidget>(ed->aseDialog, "ListBox1");
  QWidget* lines = Focus(list);
  QCOMPARE(lines, static_cast<QWidget*>(list));
  QVERIFY(!Find<QWidget>(ed->aseDialog, "BitBtn3")->isEnabled());
  QTest::keyClick(lines, Qt::Key_End);
  QCOMPARE(Text(ed->aseDialog, "Label7"), QStringLiteral("1"));
  QVERIFY(Find<QWidget>(ed->aseDialog, "BitBtn3")->isEnabled());
  QCOMPARE(Text(ed->aseDialog, "Label_Size"), QStringLiteral("size at x1: 30 x 30 x 30"));
  QTest::keyClick(lines, Qt::Key_Home);
  QCOMPARE(Text(ed->aseDialog, "Label7"), QStringLiteral("1"));
  QTest::keyClick(lines, Qt::Key_Down, Qt::ShiftModifier);
  QCOMPARE(Text(ed->aseDialog, "Label7"), QStringLiteral("2"));
  QCOMPARE(Text(ed->aseDialog, "Label_Size"), QStringLiteral("size at x1: 40 x 40 x 30"));
  // Enter presses "Import".
  QTest::keyClick(lines, Qt::Key_Enter, Qt::KeypadModifier);
  QVERIFY(!ed->aseDialog->isVisible());
  QCOMPARE(ed->objects().vertex_count[0], 12);
  QVERIFY(FiveWindowsAre(*ed, true));
  // Esc presses "Cancel" on either page.
  Click(ed->menuObject, "BitBtn15");
  QTest::keyClick(Focus(ed->aseDialog->chooser()->files()), Qt::Key_Escape);
  QVERIFY(!ed->aseDialog->isVisible());
  QVERIFY(FiveWindowsAre(*ed, true));
  Scan(*ed, kAse, "cube_and_tetra.ase");
  QTest::keyClick(Focus(list), Qt::Key_Escape);
  QVERIFY(!ed->aseDialog->isVisible());
  QVERIFY(FiveWindowsAre(*ed, true));
  QCOMPARE(ed->objects().vertex_count[0], 12);
}

void ImportDialogsTest::fileWithoutMeshObjectsSaysSo() {
  QTemporaryDir dir;
  Write(dir, "notes.ase", "These are notes, not a model.\n");
  auto ed = WithEmptyObject();
  Scan(*ed, dir.path(), "notes.ase");
  QCOMPARE(ed->aseDialog->notebook()->currentIndex(), 0);  // nothing to list
  auto* error = Find<QLabel>(ed->aseDialog, "Label_Error");
  QVERIFY(!error->isHidden());
  QVERIFY2(error->text().startsWith("no mesh object"), qPrintable(error->text()));
  QVERIFY(error->text().contains("notes.ase"));
  QVERIFY(error->toolTip().contains(dir.filePath("notes.ase")));
}

void ImportDialogsTest::sizeAtTheChosenScale() {
  auto ed = WithEmptyObject();
  Scan(*ed, kAse, "cube_and_tetra.ase");
  QCOMPARE(Text(ed->aseDialog, "Label_Size"), QString());  // nothing picked yet
  auto* list = Find<QListWidget>(ed->aseDialog, "ListBox1");
  QVERIFY(ClickListItem(list, "Box01       8     12"));
  QCOMPARE(Text(ed->aseDialog, "Label_Size"), QStringLiteral("size at x1: 20 x 20 x 20"));
  Click(ed->aseDialog, "SpeedButton2");
  QCOMPARE(Text(ed->aseDialog, "Label_Size"), QStringLiteral("size at x10: 200 x 200 x 200"));
  Click(ed->aseDialog, "SpeedButton5");
  QCOMPARE(Text(ed->aseDialog, "Label_Size"), QStringLiteral("size at x0.01: 0 x 0 x 0"));
  Click(ed->aseDialog, "SpeedButton4");
  QCOMPARE(Text(ed->aseDialog, "Label_Size"), QStringLiteral("size at x0.1: 2 x 2 x 2"));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    list->visualItemRect(list->item(1)).center());
  QCOMPARE(Text(ed->aseDialog, "Label_Size"), QStringLiteral("size at x0.1: 4 x 4 x 3"));
  // The import takes the scale the size was shown for.
  Click(ed->aseDialog, "BitBtn3");
  QCOMPARE(int(ed->objects().vertex_block[0][0][1].x), 1);  // 10.0 × 0.1
}

void ImportDialogsTest::pickIsKeptWhileItsFileIsThere() {
  QTemporaryDir dir;
  QFile::copy(kAse + "/cube_and_tetra.ase", dir.filePath("a.ase"));
  QFile::copy(kAse + "/cube_and_tetra.ase", dir.filePath("b.ase"));
  auto ed = WithEmptyObject();
  Click(ed->menuObject, "BitBtn15");
  QVERIFY(!Find<QWidget>(ed->aseDialog, "BitBtn2")->isEnabled());  // nothing picked yet
  ed->aseDialog->chooser()->setDirectory(dir.path());
  QVERIFY(ClickListItem(ed->aseDialog->chooser()->files(), "b.ase"));
  Click(ed->aseDialog, "BitBtn1");
  // Opened again: the pick and its highlight are there, and "Open" scans it.
  Click(ed->menuObject, "BitBtn15");
  QCOMPARE(ed->aseDialog->chooser()->selectedFileName(), QStringLiteral("b.ase"));
  QCOMPARE(ed->aseDialog->chooser()->files()->currentItem()->text(), QStringLiteral("b.ase"));
  Click(ed->aseDialog, "BitBtn2");
  QCOMPARE(ed->aseDialog->notebook()->currentIndex(), 1);
  Click(ed->aseDialog, "Button1");
  // The file went away meanwhile: no pick, and "Open" is off.
  QFile::remove(dir.filePath("b.ase"));
  Click(ed->menuObject, "BitBtn15");
  QVERIFY(ed->aseDialog->chooser()->selectedFilePath().isEmpty());
  QVERIFY(!Find<QWidget>(ed->aseDialog, "BitBtn2")->isEnabled());
  Click(ed->aseDialog, "BitBtn1");
  // The same for the 3DS dialog's "Ok".
  QFile::copy(QStringLiteral(KYR_FIXTURES "/3ds/triangle.3ds"), dir.filePath("t.3ds"));
  Click(ed->menuObject, "BitBtn3DS");
  QVERIFY(!Find<QWidget>(ed->import3dsDialog, "BitBtn1")->isEnabled());
  ed->import3dsDialog->chooser()->setDirectory(dir.path());
  QVERIFY(ClickListItem(ed->import3dsDialog->chooser()->files(), "t.3ds"));
  QVERIFY(Find<QWidget>(ed->import3dsDialog, "BitBtn1")->isEnabled());
  Click(ed->import3dsDialog, "BitBtn3");
  Click(ed->menuObject, "BitBtn3DS");
  QVERIFY(Find<QWidget>(ed->import3dsDialog, "BitBtn1")->isEnabled());
  Click(ed->import3dsDialog, "BitBtn3");
  QFile::remove(dir.filePath("t.3ds"));
  Click(ed->menuObject, "BitBtn3DS");
  QVERIFY(!Find<QWidget>(ed->import3dsDialog, "BitBtn1")->isEnabled());
}

void ImportDialogsTest::threeDsScaleReachesTheConverter() {
  QTemporaryDir dir;
  Write(dir, "model.3ds", "MM");
  auto ed = WithEmptyObject();
  ed->import3dsDialog->setConverter(FailingConverter(dir));
  Click(ed->menuObject, "BitBtn3DS");
  const char* buttons[] = {"SpeedButton1", "SpeedButton2", "SpeedButton3", "SpeedButton4", "SpeedButton5"};
  const char* captions[] = {"x 100", "x 10", "x 1", "x 0.1", "x 0.01"};
  for (int i = 0; i < 5; ++i) QCOMPARE(Find<QToolButton>(ed->import3dsDialog, buttons[i])->text(), QString(captions[i]));
  QVERIFY(Find<QToolButton>(ed->import3dsDialog, "SpeedButton3")->isChecked());
  ed->import3dsDialog->chooser()->setDirectory(dir.path());
  QVERIFY(ClickListItem(ed->import3dsDialog->chooser()->files(), "model.3ds"));
  auto args = [&dir] {
    QFile f(dir.filePath("args"));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  };
  // "x 1": the converter is run as before, without a scale; the texture hand-over ("-t") comes
  // before the input and the output.
  Click(ed->import3dsDialog, "BitBtn1");
  QCOMPARE(args().mid(0, 2), (QStringList{"-b", "-t"}));
  QCOMPARE(args().mid(3), (QStringList{dir.filePath("model.3ds"), QString::fromStdString(ed->objects().start_directory + "/obj.$$$")}));
  Click(ed->import3dsDialog, "SpeedButton4");
  QCOMPARE(ed->import3dsDialog->scale(), 0.1);
  Click(ed->import3dsDialog, "BitBtn1");
  QCOMPARE(args().mid(0, 3), (QStringList{"-b", "-s", "0.1"}));
  QCOMPARE(args().at(args().size() - 2), dir.filePath("model.3ds"));
  Click(ed->import3dsDialog, "SpeedButton1");
  Click(ed->import3dsDialog, "BitBtn1");
  QCOMPARE(args().mid(0, 3), (QStringList{"-b", "-s", "100"}));
}

void ImportDialogsTest::threeDsReasonComesFirstAndWhole() {
  QTemporaryDir dir;
  Write(dir, "broken-model-with-a-long-name.3ds", "");
  auto ed = WithEmptyObject();
  const QString converter = FailingConverter(dir);
  ed->import3dsDialog->setConverter(converter);
  Click(ed->menuObject, "BitBtn3DS");
  ed->import3dsDialog->chooser()->setDirectory(dir.path());
  QVERIFY(ClickListItem(ed->import3dsDialog->chooser()->files(), "broken-model-with-a-long-name.3ds"));
  Click(ed->import3dsDialog, "BitBtn1");
  auto* error = Find<QLabel>(ed->import3dsDialog, "Label_Error");
  QVERIFY(!error->isHidden());
  // The reason first, then where; the folders cut off; the whole text in the tooltip.
  QVERIFY2(error->text().startsWith("empty file\n"), qPrintable(error->text()));
  QVERIFY2(!error->text().contains(dir.path()), qPrintable(error->text()));
  QVERIFY(error->text().contains("fake-conv"));
  QVERIFY(error->text().contains("broken-model-with-a-long-name.3ds"));
  QVERIFY(error->toolTip().contains(converter));
  QVERIFY(error->toolTip().contains(dir.filePath("broken-model-with-a-long-name.3ds")));
  QVERIFY(error->wordWrap());
  // The box scrolls what it cannot show; it overlaps none of the dialog's controls.
  auto* box = qobject_cast<QScrollArea*>(error->parentWidget()->parentWidget());
  QVERIFY(box != nullptr);
  for (const char* other : {"BitBtn1", "BitBtn2", "BitBtn3", "SpeedButton1", "SpeedButton5", "Edit_Name"})
    QVERIFY2(!box->geometry().intersects(Find<QWidget>(ed->import3dsDialog, other)->geometry()), other);
}

void ImportDialogsTest::threeDsScaleBeforeRounding() {
#ifndef KYR_CONV
  QSKIP("the converter is not built here");
#else
  // triangle.3ds: (10, 20, 30), (40, 20, 30), (10, 60, 30.4), kept in the file's own axes.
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
  const struct {
    const char* button;
    int x, y, z;  // vertex 2 after the import
  } cases[] = {{"SpeedButton3", 10, 60, 30}, {"SpeedButton2", 100, 600, 304}, {"SpeedButton4", 1, 6, 3}};
  for (const auto& c : cases) {
    Click(ed.menuObject, "BitBtn3DS");
    ed.import3dsDialog->chooser()->setDirectory(QStringLiteral(KYR_FIXTURES "/3ds"));
    QVERIFY(ClickListItem(ed.import3dsDialog->chooser()->files(), "triangle.3ds"));
    Click(ed.import3dsDialog, c.button);
    Click(ed.import3dsDialog, "BitBtn1");
    QVERIFY2(!ed.import3dsDialog->isVisible(), qPrintable(Text(ed.import3dsDialog, "Label_Error")));
    const Vec16 v = ed.objects().vertex_block[0][0][2];
    QCOMPARE(int(v.x), c.x);
    QCOMPARE(int(v.y), c.y);
    QCOMPARE(int(v.z), c.z);
  }
  // conv.exe itself: "-s 1" writes what no scale writes; a scale that is not a number above 0 is
  // a wrong argument.
  const QString in = QStringLiteral(KYR_FIXTURES "/3ds/triangle.3ds");
  auto run = [&](const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(KYR_CONV), args);
    p.waitForFinished();
    return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardError()));
  };
  QCOMPARE(run({"-b", in, start.filePath("plain")}).first, 0);
  QCOMPARE(run({"-b", "-s", "1", in, start.filePath("one")}).first, 0);
  QFile plain(start.filePath("plain")), one(start.filePath("one"));
  QVERIFY(plain.open(QIODevice::ReadOnly) && one.open(QIODevice::ReadOnly));
  QCOMPARE(plain.readAll(), one.readAll());
  for (const char* bad : {"0", "-1", "x", "1.5x", "inf"}) {
    const auto [status, message] = run({"-b", "-s", bad, in, start.filePath("bad")});
    QCOMPARE(status, 2);
    QVERIFY2(message.contains("the scale must be a number above 0"), qPrintable(message));
  }
  QVERIFY(!QFile::exists(start.filePath("bad")));
  const auto [status, message] = run({"-b", "-s", "1000", in, start.filePath("big")});
  QCOMPARE(status, 1);  // 30.4 × 1000 does not fit 16 bits
  QVERIFY2(message.contains("outside the 16-bit range"), qPrintable(message));
#endif
}

void ImportDialogsTest::threeDsSizeOfThePickAtTheChosenScale() {
#ifndef KYR_CONV
  QSKIP("the converter is not built here");
#else
  QTemporaryDir start;
  auto ed = In3dsDialog(start, QStringLiteral(KYR_CONV));
  TForm8* d = ed->import3dsDialog;
  const std::vector<uint8_t> before = SerializeProject(ed->maps(), ed->objects());
  const bool modified = ed->hub()->modified();
  const QStringList fixtures = Entries(k3ds);
  d->chooser()->setDirectory(k3ds);
  QCOMPARE(Text(d, "Label_Size"), QString());  // nothing picked
  // triangle.3ds: (10, 20, 30), (40, 20, 30), (10, 60, 30.4): x across 30, y across 40, z across
  // 0.4 (a 3DS file keeps its own axes); the converter rounds halves away from zero.
  QVERIFY(ClickListItem(d->chooser()->files(), "triangle.3ds"));
  d->FinishMeasuring();
  const struct {
    const char* button;
    const char* size;
  } scales[] = {
      {"SpeedButton3", "size at x1: 30 x 40 x 0"},         {"SpeedButton2", "size at x10: 300 x 400 x 4"},
      {"SpeedButton1", "size at x100: 3000 x 4000 x 40"},  {"SpeedButton4", "size at x0.1: 3 x 4 x 0"},
      {"SpeedButton5", "size at x0.01: 0 x 1 x 0"},
  };
  for (const auto& c : scales) {
    Click(d, c.button);
    QCOMPARE(Text(d, "Label_Size"), QString(c.size));
  }
  // Picks by the keys are measured as well, at the scale chosen; the size says when the
  // coordinates do not fit, and a file the converter cannot read shows the reason instead.
  Click(d, "SpeedButton1");
  QWidget* files = Focus(d->chooser()->files());
  // "Ok" stays on for a file the converter cannot read (it says why again when pressed).
  const struct {
    Qt::Key key;
    const char* file;
    const char* size;
    const char* reason;
    bool ok;
  } picks[] = {
      {Qt::Key_End, "two_meshes.3ds", "size at x100: 1000 x 1000 x 550", "", true},
      {Qt::Key_Home, "coordinate_too_large.3ds", "size at x100: 4000000 x 1000 x 0 (too large: over 16 bits)",
       "The picked meshes are too large at x100: their coordinates pass -32768 … 32767. Pick a smaller scale.", false},
      {Qt::Key_Down, "key-track-claims-4-billion-keys.3ds", "", "it claims more data than it holds", true},
  };
  for (const auto& c : picks) {
    QTest::keyClick(files, c.key);
    QCOMPARE(d->chooser()->selectedFileName(), QString(c.file));
    d->FinishMeasuring();
    QCOMPARE(Text(d, "Label_Size"), QString(c.size));
    auto* error = Find<QLabel>(d, "Label_Error");
    QCOMPARE(error->isHidden(), QString(c.reason).isEmpty());
    QCOMPARE(error->text().section('\n', 0, 0), QString(c.reason));  // the reason first
    QCOMPARE(Find<QWidget>(d, "BitBtn1")->isEnabled(), c.ok);
  }
  // Measuring changed nothing and left no file anywhere.
  QVERIFY(d->isVisible());
  QVERIFY(!ed->importProgress->isVisible());
  QCOMPARE(SerializeProject(ed->maps(), ed->objects()), before);
  QCOMPARE(ed->hub()->modified(), modified);
  QCOMPARE(Entries(start.path()), QStringList());
  QCOMPARE(Entries(k3ds), fixtures);
#endif
}

void ImportDialogsTest::threeDsEnterInTheNameFieldPicksWithoutImporting() {
#ifndef KYR_CONV
  QSKIP("the converter is not built here");
#else
  QTemporaryDir start;
  auto ed = In3dsDialog(start, QStringLiteral(KYR_CONV));
  TForm8* d = ed->import3dsDialog;
  const std::vector<uint8_t> before = SerializeProject(ed->maps(), ed->objects());
  d->chooser()->setDirectory(k3ds);
  auto* name = Find<QLineEdit>(d, "Edit_Name");
  QWidget* field = Focus(name);
  QCOMPARE(field, static_cast<QWidget*>(name));
  // A name, then a path into another folder: each is picked in the list and measured, and
  // nothing is imported, by Return or by the keypad's Enter.
  const struct {
    QString typed;
    Qt::Key key;
    QString folder, file, size;
  } cases[] = {
      {"triangle.3ds", Qt::Key_Return, k3ds, "triangle.3ds", "size at x1: 30 x 40 x 0"},
      {"triangle.3ds", Qt::Key_Enter, k3ds, "triangle.3ds", "size at x1: 30 x 40 x 0"},
      {QStringLiteral(KYR_CORPUS "/3ds/test1.3ds"), Qt::Key_Return, QStringLiteral(KYR_CORPUS "/3ds"), "test1.3ds",
       "size at x1: 20 x 10 x 20"},
  };
  for (const auto& c : cases) {
    name->clear();
    QTest::keyClicks(field, c.typed);
    QTest::keyClick(field, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QVERIFY(d->isVisible());
    QCOMPARE(d->chooser()->directory(), c.folder);
    QCOMPARE(d->chooser()->files()->currentItem()->text(), c.file);
    QCOMPARE(name->text(), c.file);
    QVERIFY(Find<QWidget>(d, "BitBtn1")->isEnabled());
    d->FinishMeasuring();
    QCOMPARE(Text(d, "Label_Size"), c.size);
    QVERIFY(!ed->importProgress->isVisible());
    QCOMPARE(SerializeProject(ed->maps(), ed->objects()), before);
  }
  QCOMPARE(Entries(start.path()), QStringList());
  // A name that names nothing: the reason, and the pick stays.
  name->clear();
  QTest::keyClicks(field, "missing.3ds");
  QTest::keyClick(field, Qt::Key_Return);
  QVERIFY(Text(d, "Label_Error").startsWith("no such file or folder"));
  QCOMPARE(d->chooser()->selectedFileName(), QStringLiteral("test1.3ds"));
  QCOMPARE(ed->objects().vertex_count[0], 0);
  // Enter with the focus elsewhere presses "Ok" as before. The file's three images are not in
  // the corpus: the geometry comes in and the dialog stays to name them. With texture
  // coordinates, vertices that share a position but not a coordinate stay apart: 204, not 72.
  QTest::keyClick(Focus(d->chooser()->files()), Qt::Key_Return);
  QCOMPARE(ed->objects().vertex_count[0], 204);
  QVERIFY(d->isVisible());
  QVERIFY(Find<QLabel>(d, "Label_Error")->toolTip().startsWith("Imported without its texture: "));
  QVERIFY(Find<QLabel>(d, "Label_Error")->toolTip().contains("IMAGE1.JPG: file not found"));
  Click(d, "BitBtn3");
  QVERIFY(FiveWindowsAre(*ed, true));
#endif
}

void ImportDialogsTest::aseEnterInTheNameFieldOpensWithoutImporting() {
  // As in the 3DS dialog, Enter in the name field shows what the file holds and imports nothing:
  // here that is "Open", the list of its objects.
  auto ed = WithEmptyObject();
  const std::vector<uint8_t> before = SerializeProject(ed->maps(), ed->objects());
  Click(ed->menuObject, "BitBtn15");
  ed->aseDialog->chooser()->setDirectory(kAse);
  QWidget* field = Focus(Find<QLineEdit>(ed->aseDialog, "Edit_Name"));
  QTest::keyClicks(field, "cube_and_tetra.ase");
  QTest::keyClick(field, Qt::Key_Return);
  QVERIFY(ed->aseDialog->isVisible());
  QCOMPARE(ed->aseDialog->notebook()->currentIndex(), 1);
  QCOMPARE(Find<QListWidget>(ed->aseDialog, "ListBox1")->count(), 2);
  QCOMPARE(ed->objects().vertex_count[0], 0);
  // The next Enter finds "Import" off until a line is picked.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QVERIFY(ed->aseDialog->isVisible());
  QCOMPARE(SerializeProject(ed->maps(), ed->objects()), before);
}

void ImportDialogsTest::threeDsHungConverterDoesNotHoldTheDialog() {
  QTemporaryDir start, dir;
  Write(dir, "a.3ds", "MM");
  Write(dir, "b.3ds", "MM");
  // A converter that never ends; it notes its process number, which stays its own (exec).
  const QString pid_file = dir.filePath("pid");
  const QString converter = dir.filePath("hangs");
  Write(dir, "hangs", "#!/bin/sh\necho $$ > '" + pid_file.toUtf8() + "'\nexec sleep 60\n");
  QFile::setPermissions(converter, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  auto ed = In3dsDialog(start, converter);
  TForm8* d = ed->import3dsDialog;
  d->chooser()->setDirectory(dir.path());
  auto running = [&pid_file] {
    QFile f(pid_file);
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toInt() : 0;
  };
  auto gone = [](int pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; };
  QVERIFY(ClickListItem(d->chooser()->files(), "a.3ds"));
  QTRY_VERIFY_WITH_TIMEOUT(running() != 0, 60000);
  const int first = running();
  // While it runs the dialog answers: the scale buttons, another pick.
  QCOMPARE(Text(d, "Label_Size"), QStringLiteral("measuring the size..."));
  Click(d, "SpeedButton2");
  QCOMPARE(d->scale(), 10.0);
  QFile::remove(pid_file);
  QVERIFY(ClickListItem(d->chooser()->files(), "b.3ds"));
  QTRY_VERIFY_WITH_TIMEOUT(running() != 0, 60000);  // the first run was stopped, the next started
  QVERIFY(gone(first));
  const int second = running();
  QVERIFY(second != first);
  // "Cancel" closes at once and stops it.
  Click(d, "BitBtn3");
  QVERIFY(!d->isVisible());
  QVERIFY(gone(second));
  QVERIFY(FiveWindowsAre(*ed, true));
  QCOMPARE(ed->objects().vertex_count[0], 0);
}

QTEST_MAIN(ImportDialogsTest)
#include "test_import_dialogs.moc"
