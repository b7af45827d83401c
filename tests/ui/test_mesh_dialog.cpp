// The mesh-file dialog ("Load mesh file", opened by the object menu's "3DS") with the real
// converter over the corpus: the formats it lists, the file's meshes and their counts, picks,
// texture coordinates and texture, the offer to simplify, the missing image named, every frame of
// an animated file, a crashing converter, "Ok" and the reason box while the picks cannot come in,
// names long and missing, damaged files, a start folder that takes no files, and the import as one
// undo step.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <array>
#include <cstring>
#include <set>

#include "../core/read_only_folder.h"
#include "project/project_file.h"
#include "ui/bitmap_dialog.h"
#include "ui/change_hub.h"
#include "ui/editor.h"
#include "ui/file_chooser.h"
#include "ui/import_3ds_dialog.h"
#include "ui/insert_frames_dialog.h"
#include "ui/load_project_dialog.h"
#include "ui/save_project_dialog.h"
#include "ui/main_toolbar.h"
#include "ui/material_menu.h"
#include "ui/object_menu.h"
#include "ui/splash.h"
#include "ui_support.h"

using namespace kyr;
using namespace kyr::ui;
using namespace kyr::uitest;

namespace {

const QString kMeshes = QStringLiteral(KYR_CORPUS "/mesh");
const QString kMeshFixtures = QStringLiteral(KYR_FIXTURES "/mesh");

// An editor started in `start` with one object of one frame and the mesh-file dialog open on the
// corpus's meshes, with the real converter.
std::unique_ptr<Editor> InMeshDialog(const QTemporaryDir& start) {
  auto ed = StartWithOneFrame(start.path());
#ifdef KYR_CONV
  ed->import3dsDialog->setConverter(QStringLiteral(KYR_CONV));
#endif
  Click(ed->menuObject, "BitBtn3DS");
  ed->import3dsDialog->chooser()->setDirectory(kMeshes);
  return ed;
}

// Picks `file` in the file list and waits for its meshes.
void PickFile(TForm8* d, const char* file) {
  QVERIFY(ClickListItem(d->chooser()->files(), QString::fromLatin1(file)));
  d->FinishMeasuring();
}

QString Text(QWidget* form, const char* name) { return Find<QLabel>(form, name)->text(); }

// The reason box's text, after checking that it shows whole in its strip under every other
// control of the dialog.
QString StripText(TForm8* d) {
  auto* label = Find<QLabel>(d, "Label_Error");
  if (label->isHidden()) return QString();
  auto* box = Find<QScrollArea>(d, "Label_Error_Box");
  int lowest = 0;
  for (const char* control : {"BitBtn1", "Label_Counts", "CheckBox2", "Label_Size"})
    lowest = std::max(lowest, Find<QWidget>(d, control)->geometry().bottom());
  if (label->heightForWidth(box->width()) > box->height()) return QStringLiteral("(cut) ") + label->text();
  if (box->geometry().top() <= lowest) return QStringLiteral("(among the controls) ") + label->text();
  return label->text();
}

// True when `line` shows `name` whole, or cut in the middle to its start and its end.
bool ShowsName(const QString& line, const QString& name) {
  const QString shown = line.section(QStringLiteral("  "), 0, 0).trimmed();
  const qsizetype cut = shown.indexOf(QChar(0x2026));
  if (cut < 0) return shown == name;
  return cut >= 3 && name.startsWith(shown.left(cut)) && name.endsWith(shown.mid(cut + 1)) &&
         shown.size() - 1 - cut >= 3;
}

// Clicks line `row` of the mesh list alone, as a user's click does.
void ClickLine(TForm8* d, int row) {
  auto* list = Find<QListWidget>(d, "ListBox1");
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
}

}  // namespace

class MeshDialogTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
#ifndef KYR_CONV
    QSKIP("conv.exe was not built");
#endif
  }
  void listsWhatTheConverterReads();
  void texturedBoxComesInAsOneStep();
  void picksAndTextureCheckBox();
  void overTheLimitsOffersSimplification();
  void missingImageIsNamed();
  void everyFrameOfAnAnimatedFile();
  void pictureLoadedIntoTheCheckerSlot();
  void crashingConverterChangesNothing();
  void texturedObjAndGlbSavedAndReopened();
  void tooLargeAtTheScaleDisablesOk();
  void damagedFilesShowNoGarbageSizes();
  void longNamesLeaveTheCountsInSight();
  void meshWithoutANameGoesByItsFile();
  void startFolderThatTakesNoFiles();
};

void MeshDialogTest::listsWhatTheConverterReads() {
  QTemporaryDir start;
  auto ed = InMeshDialog(start);
  TForm8* d = ed->import3dsDialog;
  QCOMPARE(d->windowTitle(), QStringLiteral("Load mesh file"));
  QStringList files;
  for (int i = 0; i < d->chooser()->files()->count(); ++i) files << d->chooser()->files()->item(i)->text();
  for (const char* listed : {"BoxTextured.glb", "BoxTextured.gltf", "spider.obj", "spider.fbx", "gun.md2",
                             "fan_blades.md3", "jeep1.ms3d", "test.x", "boxuv.lwo", "cube_binary.ply",
                             "sphereWithHole.stl", "kwxport_test_vcolors.dae"})
    QVERIFY2(files.contains(QString::fromLatin1(listed)), listed);
  for (const char* left_out : {"SpiderTex.jpg", "boxuv.png", "spider.mtl", "VertexColorTest.bin"})
    QVERIFY2(!files.contains(QString::fromLatin1(left_out)), left_out);
}

void MeshDialogTest::texturedBoxComesInAsOneStep() {
  QTemporaryDir start;
  auto ed = InMeshDialog(start);
  TForm8* d = ed->import3dsDialog;
  const std::vector<uint8_t> before = SerializeProject(ed->maps(), ed->objects());
  PickFile(d, "BoxTextured.glb");
  auto* list = Find<QListWidget>(d, "ListBox1");
  QCOMPARE(list->count(), 1);
  QVERIFY(list->item(0)->isSelected());  // every mesh at first
  QVERIFY(list->item(0)->text().startsWith("Mesh"));
  QCOMPARE(Text(d, "Label_Counts"), QStringLiteral("20 vertices, 12 faces"));
  QCOMPARE(Text(d, "Label_Size"), QStringLiteral("size at x1: 2 x 2 x 2"));  // ±0.5 rounds away from 0
  Click(d, "SpeedButton1");
  QCOMPARE(Text(d, "Label_Size"), QStringLiteral("size at x100: 100 x 100 x 100"));
  QVERIFY(Find<QCheckBox>(d, "CheckBox1")->isChecked());
  QCOMPARE(Find<QCheckBox>(d, "CheckBox1")->text(), QStringLiteral("Texture coordinates and texture"));
  QVERIFY(!Find<QCheckBox>(d, "CheckBox2")->isEnabled());
  QVERIFY(Find<QWidget>(d, "BitBtn1")->isEnabled());
  Click(d, "BitBtn1");
  QVERIFY(!d->isVisible());
  QCOMPARE(ed->objects().vertex_count[0], 20);
  QCOMPARE(ed->objects().face_count[0], 12);
  QCOMPARE(ed->maps().texture_count, 1);
  QCOMPARE(ed->maps().texture_width[0], 211);
  for (int i = 0; i < 12; ++i) {
    QCOMPARE(ed->objects().face_array[0][i][kShadingKind], int16_t(kShadeTextured));
    QCOMPARE(ed->objects().face_array[0][i][kTextureSlot], int16_t(0));
  }
  const std::vector<uint8_t> after = SerializeProject(ed->maps(), ed->objects());
  // One undo takes back the geometry, the slot and the coordinates; one redo brings them again.
  Click(ed->main, "Undo");
  QCOMPARE(SerializeProject(ed->maps(), ed->objects()), before);
  Click(ed->main, "Redo");
  QCOMPARE(SerializeProject(ed->maps(), ed->objects()), after);
}

void MeshDialogTest::picksAndTextureCheckBox() {
  QTemporaryDir start;
  auto ed = InMeshDialog(start);
  TForm8* d = ed->import3dsDialog;
  PickFile(d, "VertexColorTest.gltf");
  QCOMPARE(Find<QListWidget>(d, "ListBox1")->count(), 2);
  QCOMPARE(Text(d, "Label7"), QStringLiteral("meshes: 2, picked: 2"));
  QCOMPARE(Text(d, "Label_Counts"), QStringLiteral("56 vertices, 36 faces"));
  ClickLine(d, 1);
  QCOMPARE(Text(d, "Label7"), QStringLiteral("meshes: 2, picked: 1"));
  QCOMPARE(Text(d, "Label_Counts"), QStringLiteral("32 vertices, 24 faces"));
  QCOMPARE(d->conversion().picks, std::vector<int>{1});
  // Without texture coordinates vertices join by position alone: the file is listed again.
  Click(d, "CheckBox1");
  d->FinishMeasuring();
  QVERIFY(!d->conversion().texture);
  QCOMPARE(Text(d, "Label7"), QStringLiteral("meshes: 2, picked: 2"));
  ClickLine(d, 1);
  Click(d, "BitBtn1");
  QVERIFY(!d->isVisible());
  QCOMPARE(ed->objects().face_count[0], 24);
  QCOMPARE(ed->maps().texture_count, 0);
  // The box's faces meet at 8 corners, which its texture coordinates keep apart as 20.
  Click(ed->menuObject, "BitBtn3DS");
  PickFile(d, "BoxTextured.glb");
  QCOMPARE(Text(d, "Label_Counts"), QStringLiteral("8 vertices, 12 faces"));
  Click(d, "CheckBox1");
  d->FinishMeasuring();
  QCOMPARE(Text(d, "Label_Counts"), QStringLiteral("20 vertices, 12 faces"));
}

void MeshDialogTest::overTheLimitsOffersSimplification() {
  QTemporaryDir start;
  auto ed = InMeshDialog(start);
  TForm8* d = ed->import3dsDialog;
  PickFile(d, "fromtruespace_bin32.x");
  QCOMPARE(Text(d, "Label_Counts"), QStringLiteral("3354 vertices, 6656 faces"));
  QCOMPARE(StripText(d), QStringLiteral("The picked meshes have 3354 vertices and 6656 faces; an object holds at most "
                                        "2250 vertices and 4500 faces. \"Simplify to fit\" brings them within."));
  QVERIFY(!Find<QWidget>(d, "BitBtn1")->isEnabled());
  QVERIFY(Find<QCheckBox>(d, "CheckBox2")->isEnabled());
  Click(d, "CheckBox2");
  QCOMPARE(Text(d, "Label_Counts"), QStringLiteral("simplifying..."));
  d->FinishMeasuring();
  QCOMPARE(StripText(d), QString());
  const QString counts = Text(d, "Label_Counts");
  QVERIFY2(counts.startsWith("simplified from 3354 vertices and 6656 faces to "), qPrintable(counts));
  QVERIFY(Find<QWidget>(d, "BitBtn1")->isEnabled());
  const QStringList words = counts.split(' ');
  const int vertices = words.at(words.size() - 5).toInt(), faces = words.at(words.size() - 2).toInt();
  QVERIFY(vertices > 0 && vertices <= 2250 && faces > 0 && faces <= 4500);
  Click(d, "BitBtn1");
  // Its coordinates name no picture: the dialog stays to say they went onto the checker.
  QVERIFY(d->isVisible());
  QVERIFY(Find<QLabel>(d, "Label_Error")->toolTip().contains("\"fromtr (no texture)\""));
  QCOMPARE(ed->objects().vertex_count[0], vertices);
  QCOMPARE(ed->objects().face_count[0], faces);
}

void MeshDialogTest::missingImageIsNamed() {
  QTemporaryDir start;
  auto ed = InMeshDialog(start);
  TForm8* d = ed->import3dsDialog;
  PickFile(d, "gun.md2");
  Click(d, "BitBtn1");
  QCOMPARE(ed->objects().face_count[0], 353);
  // The faces keep their coordinates on the checker, in a slot named after the missing picture.
  QCOMPARE(ed->maps().texture_count, 1);
  QCOMPARE(QString::fromStdString(ed->maps().texture_name[0]), QStringLiteral("skin (missing)"));
  QVERIFY(d->isVisible());
  const QString reason = Find<QLabel>(d, "Label_Error")->toolTip();
  QVERIFY2(reason.startsWith("Imported without its texture: "), qPrintable(reason));
  QVERIFY2(reason.contains("skin.pcx: file not found; its faces are mapped onto the checker in \"skin (missing)\""),
           qPrintable(reason));
}

// The real picture loaded into the checker's slot later ("Map"): the faces follow its size in the
// same undo step.
void MeshDialogTest::pictureLoadedIntoTheCheckerSlot() {
  QTemporaryDir start;
  auto ed = InMeshDialog(start);
  TForm8* d = ed->import3dsDialog;
  PickFile(d, "gun.md2");
  Click(d, "BitBtn1");
  QTest::keyClick(d, Qt::Key_Escape);
  QVERIFY(!d->isVisible());
  const FaceArray checker_faces = ed->objects().face_array[0];
  const std::vector<uint8_t> before = SerializeProject(ed->maps(), ed->objects());
  Click(ed->main, "View_Map");
  QCOMPARE(ed->maps().current_texture, 0);
  Click(ed->menuMap, "BitBtn3");
  QVERIFY(ed->bitmapDialog->isVisible());
  ed->bitmapDialog->chooser()->setDirectory(QStringLiteral(KYR_CORPUS "/image"));
  QVERIFY(ClickListItem(ed->bitmapDialog->chooser()->files(), "hopper.png"));
  Click(ed->bitmapDialog, "BitBtn1");
  QVERIFY(!ed->bitmapDialog->isVisible());
  QCOMPARE(ed->maps().texture_width[0], 128);
  // Each texel of the 256 by 256 checker becomes the texel of 128 that its centre falls in.
  for (int i = 0; i < ed->objects().face_count[0]; ++i)
    for (int w = kU0; w <= kV2; ++w) QCOMPARE(ed->objects().face_array[0][i][w], int16_t(checker_faces[i][w] / 2));
  Click(ed->main, "Undo");
  QCOMPARE(SerializeProject(ed->maps(), ed->objects()), before);
}

void MeshDialogTest::everyFrameOfAnAnimatedFile() {
  QTemporaryDir start;
  auto ed = InMeshDialog(start);
  TForm8* d = ed->import3dsDialog;
  auto* frames = Find<QCheckBox>(d, "CheckBox3");
  PickFile(d, "BoxTextured.glb");
  QVERIFY(!frames->isEnabled());
  QCOMPARE(frames->text(), QStringLiteral("Every frame"));
  PickFile(d, "gun.md2");
  QVERIFY(frames->isEnabled());
  QCOMPARE(frames->text(), QStringLiteral("Every frame (50)"));
  QVERIFY(!frames->isChecked());  // the first frame alone unless asked
  const std::vector<uint8_t> before = SerializeProject(ed->maps(), ed->objects());
  QTest::mouseClick(frames, Qt::LeftButton, Qt::NoModifier, QPoint(6, frames->height() / 2));
  QVERIFY(frames->isChecked());
  QVERIFY(d->conversion().all_frames);
  QTest::keyClick(d, Qt::Key_Return);
  QCOMPARE(ed->objects().frame_count[0], 50);
  for (int f = 0; f < 50; ++f) QCOMPARE(ed->objects().vertex_block[0][f].size(), size_t(2 * 334));
  const VertexBlock &first = ed->objects().vertex_block[0][0], &last = ed->objects().vertex_block[0][49];
  QVERIFY(std::memcmp(first.data(), last.data(), first.size() * sizeof(Vec16)) != 0);  // the gun moves
  // The dialog stays to name the missing skin. Every frame again from frame 0 would replace
  // frames 1 … 49: asked first, and Enter ("No" is the default) keeps them.
  QVERIFY(d->isVisible());
  const std::vector<uint8_t> imported = SerializeProject(ed->maps(), ed->objects());
  bool asked = false;
  QTimer::singleShot(0, [&asked] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box && box->text().startsWith("Frames 1, 2, 3, "));
    QVERIFY(box->text().contains("hold data that the file's frames replace"));
    asked = true;
    QTest::keyClick(box, Qt::Key_Return);
  });
  Click(d, "BitBtn1");
  QVERIFY(asked);
  QCOMPARE(SerializeProject(ed->maps(), ed->objects()), imported);
  // Closed, one undo takes every frame back.
  QTest::keyClick(d, Qt::Key_Escape);
  QVERIFY(!d->isVisible());
  Click(ed->main, "Undo");
  QCOMPARE(SerializeProject(ed->maps(), ed->objects()), before);
}

void MeshDialogTest::crashingConverterChangesNothing() {
  QTemporaryDir start;
  auto ed = InMeshDialog(start);
  TForm8* d = ed->import3dsDialog;
  const std::vector<uint8_t> before = SerializeProject(ed->maps(), ed->objects());
  PickFile(d, "malformed_zero_numvertices.md2");
  QVERIFY(Find<QLabel>(d, "Label_Error")->toolTip().contains("ended by signal 11"));
  Click(d, "BitBtn1");
  QVERIFY(d->isVisible());
  QVERIFY(Find<QLabel>(d, "Label_Error")->toolTip().contains("ended by signal 11"));
  QCOMPARE(SerializeProject(ed->maps(), ed->objects()), before);
}

// As a user: a textured OBJ into the first object and a GLB into a second one, each through the
// dialog; the MAP view draws their textures; the project saved and opened again is the same.
void MeshDialogTest::texturedObjAndGlbSavedAndReopened() {
  QTemporaryDir start;
  auto ed = InMeshDialog(start);
  TForm8* d = ed->import3dsDialog;
  PickFile(d, "spider.obj");
  Click(d, "BitBtn1");
  QVERIFY(!d->isVisible());
  // A second object with one frame, by the object menu's "Add", "Next" and the frame "Add".
  Click(ed->menuObject, "BitBtn7");
  Click(ed->menuObject, "BitBtn6");
  Click(ed->menuObject, "BitBtn11");
  Click(ed->insertFrames, "BitBtn1");
  QCOMPARE(ed->objects().current_object, 1);
  QCOMPARE(ed->objects().frame_count[1], 1);
  Click(ed->menuObject, "BitBtn3DS");
  PickFile(d, "BoxTextured.glb");
  Click(d, "SpeedButton1");  // x 100: a box 100 units across
  Click(d, "BitBtn1");
  QVERIFY(!d->isVisible());
  QCOMPARE(ed->objects().face_count[0], 1368);
  QCOMPARE(ed->objects().face_count[1], 12);
  QCOMPARE(ed->maps().texture_count, 5);  // the spider's four pictures and the box's
  // The MAP view draws the box in its picture's colours, not in flat grey.
  Click(ed->menuObject, "SpeedButton16");
  const std::vector<uint8_t>& picture = ed->objects().frame_buffer;
  std::set<std::array<uint8_t, 3>> colours;
  for (size_t i = 0; i + 2 < picture.size(); i += 3) colours.insert({picture[i], picture[i + 1], picture[i + 2]});
  QVERIFY2(colours.size() > 3, qPrintable(QString::number(colours.size())));
  const std::vector<uint8_t> before = SerializeProject(ed->maps(), ed->objects());
  // Saved through the save dialog, and opened again through the load dialog.
  Click(ed->main, "Save");
  ed->saveProject->chooser()->setDirectory(start.path());
  auto* edit = Find<QLineEdit>(ed->saveProject, "Edit1");
  QTest::mouseClick(edit, Qt::LeftButton);
  edit->selectAll();
  QTest::keyClicks(edit, "walk.kyr");
  Click(ed->saveProject, "BitBtn2");
  QVERIFY(QFile::exists(start.filePath("walk.kyr")));
  Click(ed->main, "Load");
  ed->loadProject->chooser()->setDirectory(start.path());
  QVERIFY(ClickListItem(ed->loadProject->chooser()->files(), "walk.kyr"));
  Click(ed->loadProject, "BitBtn1");
  QCOMPARE(SerializeProject(ed->maps(), ed->objects()), before);
  QCOMPARE(ed->maps().texture_count, 5);
  QCOMPARE(ed->objects().face_array[1][0][kShadingKind], int16_t(kShadeTextured));
}

// "Ok" is off while the size line says "too large"; the reason shows whole, under the controls,
// and goes with a scale that fits.
void MeshDialogTest::tooLargeAtTheScaleDisablesOk() {
  QTemporaryDir start;
  auto ed = InMeshDialog(start);
  TForm8* d = ed->import3dsDialog;
  d->chooser()->setDirectory(QStringLiteral(KYR_FIXTURES "/3ds"));
  PickFile(d, "coordinate_too_large.3ds");  // 40000 units along its first axis
  QCOMPARE(Text(d, "Label_Size"), QStringLiteral("size at x1: 40000 x 10 x 0 (too large: over 16 bits)"));
  QVERIFY(!Find<QWidget>(d, "BitBtn1")->isEnabled());
  QCOMPARE(StripText(d), QStringLiteral("The picked meshes are too large at x1: their coordinates pass -32768 … 32767. "
                                        "Pick a smaller scale."));
  QTest::keyClick(d, Qt::Key_Return);  // Enter does not import either
  QVERIFY(d->isVisible());
  QCOMPARE(ed->objects().vertex_count[0], 0);
  Click(d, "SpeedButton4");  // x 0.1
  QCOMPARE(Text(d, "Label_Size"), QStringLiteral("size at x0.1: 4000 x 1 x 0"));
  QVERIFY(Find<QWidget>(d, "BitBtn1")->isEnabled());
  QCOMPARE(StripText(d), QString());
  Click(d, "SpeedButton1");  // x 100: too large again
  QVERIFY(!Find<QWidget>(d, "BitBtn1")->isEnabled());
  QVERIFY(StripText(d).startsWith("The picked meshes are too large at x100: "));
}

// A damaged file never shows a size made of garbage: a Collada file whose positions are read from
// beyond their array (garbage, different from run to run) shows either a size no scale can use as
// such or one of sane numbers; one whose corner is not a finite number shows the size of the
// others and says why it cannot come in.
void MeshDialogTest::damagedFilesShowNoGarbageSizes() {
  QTemporaryDir start;
  auto ed = InMeshDialog(start);
  TForm8* d = ed->import3dsDialog;
  d->chooser()->setDirectory(kMeshFixtures);
  PickFile(d, "positions-array-shorter-than-its-accessor.dae");
  const QString size = Text(d, "Label_Size");
  const QRegularExpression numbers(QStringLiteral("^size at x1: (\\d+) x (\\d+) x (\\d+)"));
  const QRegularExpressionMatch m = numbers.match(size);
  if (m.hasMatch()) {
    // Numbers only where the smallest scale brings them within 16 bits.
    for (int i = 1; i <= 3; ++i) QVERIFY2(m.captured(i).toLongLong() <= 6553500, qPrintable(size));
  } else {
    QVERIFY2(size.isEmpty() || size == QStringLiteral("size at x1: too large at every scale"), qPrintable(size));
    QVERIFY(!Find<QWidget>(d, "BitBtn1")->isEnabled());
    QVERIFY2(!StripText(d).isEmpty() && !StripText(d).startsWith('('), qPrintable(StripText(d)));
  }
  PickFile(d, "position-beyond-float-range.dae");
  QCOMPARE(Text(d, "Label_Size"), QStringLiteral("size at x1: 2 x 2 x 2"));  // the seven finite corners
  QVERIFY(!Find<QWidget>(d, "BitBtn1")->isEnabled());
  QCOMPARE(StripText(d), QStringLiteral("1 of the picked meshes' 8 vertices has a coordinate that is not a finite "
                                        "number: the file is damaged, and the import refuses it."));
}

// A name too long for the list is cut in the middle, so the counts stay in sight; its tooltip has
// it whole.
void MeshDialogTest::longNamesLeaveTheCountsInSight() {
  QTemporaryDir start, models;
  const QString long_name = QStringLiteral("Chassis_front_left_wheel_arch_with_the_mud_guard_and_its_bolts_LOD0");
  QFile obj(models.filePath("car.obj"));
  QVERIFY(obj.open(QIODevice::WriteOnly));
  obj.write(("o " + long_name + "\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"
             "o Door\nv 0 0 1\nv 1 0 1\nv 0 1 1\nv 1 1 1\nf 4 5 6\nf 5 7 6\n").toUtf8());
  obj.close();
  auto ed = InMeshDialog(start);
  TForm8* d = ed->import3dsDialog;
  d->chooser()->setDirectory(models.path());
  PickFile(d, "car.obj");
  auto* list = Find<QListWidget>(d, "ListBox1");
  QCOMPARE(list->count(), 2);
  const QString line = list->item(0)->text();
  QVERIFY2(line.contains(QChar(0x2026)) && ShowsName(line, long_name), qPrintable(line));
  QVERIFY2(line.simplified().endsWith(" 3 1"), qPrintable(line));
  QCOMPARE(list->item(0)->toolTip(), long_name);
  QCOMPARE(list->item(1)->toolTip(), QStringLiteral("Door"));
  // Both lines, counts and all, fit the list's inside without scrolling.
  const QFontMetrics metrics(list->font());
  for (int row = 0; row < 2; ++row)
    QVERIFY2(metrics.horizontalAdvance(list->item(row)->text()) < list->viewport()->width(),
             qPrintable(list->item(row)->text()));
  QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
}

// A mesh without a name of its own is listed as "FILE mesh N".
void MeshDialogTest::meshWithoutANameGoesByItsFile() {
  QTemporaryDir start;
  auto ed = InMeshDialog(start);
  TForm8* d = ed->import3dsDialog;
  PickFile(d, "cube_binary.ply");
  auto* list = Find<QListWidget>(d, "ListBox1");
  QCOMPARE(list->count(), 1);
  QVERIFY2(ShowsName(list->item(0)->text(), "cube_binary.ply mesh 0"), qPrintable(list->item(0)->text()));
  QCOMPARE(list->item(0)->toolTip(), QStringLiteral("cube_binary.ply mesh 0"));
}

// Started in a folder that takes no files, the editor imports through a private folder, which is
// gone afterwards; the start folder stays empty.
void MeshDialogTest::startFolderThatTakesNoFiles() {
  QTemporaryDir start, tmp;
  auto ed = InMeshDialog(start);
  const kyr::testing::ReadOnlyFolder read_only(start.path().toStdString());
  if (!read_only.holds()) QSKIP("no folder can be made read-only here");
  const QByteArray saved = qgetenv("TMPDIR");
  qputenv("TMPDIR", tmp.path().toUtf8());
  TForm8* d = ed->import3dsDialog;
  PickFile(d, "BoxTextured.glb");
  Click(d, "BitBtn1");
  if (saved.isEmpty())
    qunsetenv("TMPDIR");
  else
    qputenv("TMPDIR", saved);
  QVERIFY2(!d->isVisible(), qPrintable(Find<QLabel>(d, "Label_Error")->toolTip()));
  QCOMPARE(ed->objects().face_count[0], 12);
  QCOMPARE(ed->maps().texture_count, 1);
  QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
  QCOMPARE(QDir(start.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

QTEST_MAIN(MeshDialogTest)
#include "test_mesh_dialog.moc"
