// The export dialog, driven with the mouse and the keyboard: "Export" on the toolbar and Ctrl+E,
// its controls, the files it writes in each format, the question before replacing a file, a
// refused scale or folder, and the result line.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "ui/editor.h"
#include "ui/export_dialog.h"
#include "ui/file_chooser.h"
#include "ui/main_toolbar.h"
#include "ui/object_menu.h"
#include "ui_support.h"

using namespace kyr;
using namespace kyr::ui;
using namespace kyr::uitest;

// Each slot starts its own editor with StartEditor, so nothing carries over between slots. A slot
// ending in _data fills the QtTest table for the slot of the same name, and that slot then runs
// once per row.
class ExportDialogTest : public QObject {
  Q_OBJECT
 private slots:
  void toolbarButtonAndCtrlEOpenIt();
  void controlsFromTheTable_data();
  void controlsFromTheTable();
  void exportsWithTheMouse_data();
  void exportsWithTheMouse();
  void exportsWithTheKeyboard();
  void replacingAFileAsksWithNoAsDefault();
  void badScaleAndMissingFolderAreRefused();
  void currentObjectOnly();
};

namespace {

// Two cubes, the second textured on two faces from a masked 4 by 4 slot, and with two frames.
void FillProject(Editor& ed) {
  object_lib& o = ed.objects();
  PutCube(o, 0, 60, 1, "first");
  PutCube(o, 1, 40, 2, "second");
  // Copies frame 0 of the second object into frame 1. The loop below then raises each of its 8
  // vertices by 10 in y, so the two frames differ and "All" frames has a second frame to write.
  // The cast is needed because the sum is promoted to int.
  o.vertex_block[1][1] = o.vertex_block[1][0];
  for (int v = 0; v < 8; ++v) o.vertex_block[1][1][v].y = static_cast<int16_t>(o.vertex_block[1][1][v].y + 10);
  mapping_lib& m = ed.maps();
  m.texture_count = 1;
  m.texture_kind[0] = kTextureMasked;
  m.texture_width[0] = m.texture_height[0] = 4;
  // 48 bytes are 4 × 4 texels at three bytes each. The mask below has one byte for each of the 16
  // texels.
  m.pixel_data[0].assign(48, 90);
  m.mask_data[0].assign(16, 255);
  // Faces 0 and 1 of the second object become textured and transparent, so this texture is the "1
  // texture" in every expected result.
  for (int f : {0, 1}) {
    o.face_array[1][f][kShadingKind] = kShadeTextured;
    o.face_array[1][f][kTransparent] = 1;
  }
}

QToolButton* Button(Editor& ed, const char* name) { return Find<QToolButton>(ed.exportDialog, name); }

// Types `name` into the file name edit as a user would.
void TypeName(Editor& ed, const QString& name) {
  // The click and selectAll make keyClicks replace the whole text, such as the offered "*.glb" or
  // the last name written, instead of adding to it.
  auto* edit = Find<QLineEdit>(ed.exportDialog, "Edit1");
  QTest::mouseClick(edit, Qt::LeftButton);
  edit->selectAll();
  QTest::keyClicks(edit, name);
}

void OpenIn(Editor& ed, const QString& folder) {
  // The dialog is opened before the chooser is pointed at the folder. The export writes into that
  // folder, as the file lists compared in the tests show.
  Click(ed.main, "Export");
  ed.exportDialog->chooser()->setDirectory(folder);
}

QString Result(Editor& ed) { return Find<QLabel>(ed.exportDialog, "Label_Result")->text(); }

// Answers the next message box with `button`, noting its text and default button.
void Answer(QMessageBox::StandardButton button, QString* text, QMessageBox::StandardButton* default_button) {
  // A zero timer runs only once events are processed, which happens inside the modal box's own
  // event loop. Answer must therefore be called before the click that opens the box, or that click
  // would block. A failing QVERIFY here returns only from the lambda, but QtTest still records the
  // failure.
  QTimer::singleShot(0, [=] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box != nullptr);
    *text = box->text();
    *default_button = box->standardButton(box->defaultButton());
    box->button(button)->click();
  });
}

}  // namespace

void ExportDialogTest::toolbarButtonAndCtrlEOpenIt() {
  auto ed = StartEditor();
  Click(ed->main, "Export");
  QVERIFY(ed->exportDialog->isVisible());
  QCOMPARE(ed->exportDialog->windowTitle(), QStringLiteral("Export"));
  QVERIFY(FiveWindowsAre(*ed, false));
  // Escape is sent to the name edit, which has focus, and closes the dialog like "Cancel".
  QTest::keyClick(Find<QLineEdit>(ed->exportDialog, "Edit1"), Qt::Key_Escape);
  QVERIFY(!ed->exportDialog->isVisible());
  QVERIFY(FiveWindowsAre(*ed, true));
  Click(ed->main, "View_Obj");
  Activate(ed->menuObject);
  // Ctrl+E is sent to the object menu, so the shortcut is checked outside the toolbar, after
  // "View_Obj" has shown that menu.
  QTest::keyClick(ed->menuObject, Qt::Key_E, Qt::ControlModifier);
  QVERIFY(ed->exportDialog->isVisible());
  Click(ed->exportDialog, "BitBtn1");
  QVERIFY(!ed->exportDialog->isVisible());
}

void ExportDialogTest::controlsFromTheTable_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<bool>("down");
  QTest::newRow("glb") << "Format_Glb" << "glTF binary (.glb)" << true;
  QTest::newRow("gltf") << "Format_Gltf" << "glTF (.gltf)" << false;
  QTest::newRow("obj") << "Format_Obj" << "OBJ (.obj)" << false;
  QTest::newRow("all objects") << "Objects_All" << "All" << true;
  QTest::newRow("current object") << "Objects_Current" << "Current" << false;
  QTest::newRow("current frames") << "Frames_Current" << "Current" << true;
  QTest::newRow("all frames") << "Frames_All" << "All" << false;
}

void ExportDialogTest::controlsFromTheTable() {
  QFETCH(QString, name);
  QFETCH(QString, caption);
  QFETCH(bool, down);
  auto ed = StartEditor();
  Click(ed->main, "Export");
  // The Latin1 temporary lives until the end of this full expression, long enough for the lookup
  // by object name.
  auto* b = Button(*ed, name.toLatin1().constData());
  QVERIFY(b);
  QCOMPARE(b->text(), caption);
  QCOMPARE(b->isChecked(), down);
  QCOMPARE(Find<QLineEdit>(ed->exportDialog, "Edit_Scale")->text(), QStringLiteral("0.01"));
  QCOMPARE(Find<QLineEdit>(ed->exportDialog, "Edit1")->text(), QStringLiteral("*.glb"));
  // "Export" stays disabled while the name is only the pattern "*.glb".
  QVERIFY(!Find<QPushButton>(ed->exportDialog, "BitBtn2")->isEnabled());  // until a name is given
  QCOMPARE(Find<QPushButton>(ed->exportDialog, "BitBtn_Browse")->text(), QStringLiteral("Browse..."));
  // A format clicked turns the name's extension.
  Click(ed->exportDialog, "Format_Obj");
  QCOMPARE(Find<QLineEdit>(ed->exportDialog, "Edit1")->text(), QStringLiteral("*.obj"));
}

void ExportDialogTest::exportsWithTheMouse_data() {
  QTest::addColumn<QString>("format");
  QTest::addColumn<bool>("all_frames");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QStringList>("files");
  QTest::addColumn<QString>("result");
  QTest::addColumn<QString>("offered");  // the name the dialog offers when opened again
  // Two cubes of 12 triangles each give the "2 meshes, 24 triangles" expected in every row.
  QTest::newRow("glb") << "Format_Glb" << false << "cubes" << QStringList{"cubes.glb"}
                       << "Wrote 1 file: 2 meshes, 24 triangles, 1 texture." << "cubes.glb";
  // glTF writes its buffer and each texture beside the .gltf file. entryList sorts by name, so the
  // lists are given in that order.
  QTest::newRow("gltf, all frames") << "Format_Gltf" << true << "cubes"
                                    << QStringList{"cubes.bin", "cubes.gltf", "cubes_t000.png"}
                                    << "Wrote 3 files: 2 meshes, 24 triangles, 1 texture." << "cubes.gltf";
  // OBJ with all frames writes one file per frame (f000 and f001 for the two frames), sharing one
  // .mtl and one texture file.
  QTest::newRow("obj, all frames") << "Format_Obj" << true << "cubes"
                                   << QStringList{"cubes.mtl", "cubes_f000.obj", "cubes_f001.obj", "cubes_t000.png"}
                                   << "Wrote 4 files: 2 meshes, 24 triangles, 1 texture." << "cubes.obj";
  // "Format_Glb" is down, but the typed ".obj" extension decides the format. That makes both the
  // files and the name offered on reopening OBJ, with no frame suffix because only the current
  // frame is written.
  QTest::newRow("the name's extension chooses") << "Format_Glb" << false << "cubes.obj"
                                                << QStringList{"cubes.mtl", "cubes.obj", "cubes_t000.png"}
                                                << "Wrote 3 files: 2 meshes, 24 triangles, 1 texture." << "cubes.obj";
}

void ExportDialogTest::exportsWithTheMouse() {
  QFETCH(QString, format);
  QFETCH(bool, all_frames);
  QFETCH(QString, typed);
  QFETCH(QStringList, files);
  QFETCH(QString, result);
  QFETCH(QString, offered);
  QTemporaryDir dir;
  auto ed = StartEditor();
  FillProject(*ed);
  OpenIn(*ed, dir.path());
  Click(ed->exportDialog, format.toLatin1().constData());
  if (all_frames) Click(ed->exportDialog, "Frames_All");
  TypeName(*ed, typed);
  Click(ed->exportDialog, "BitBtn2");
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files), files);
  QCOMPARE(Result(*ed), result);
  // The dialog stays with the result; "Cancel" has become "Close", the bar is full.
  QVERIFY(ed->exportDialog->isVisible());
  QCOMPARE(Find<QPushButton>(ed->exportDialog, "BitBtn1")->text(), QStringLiteral("Close"));
  auto* bar = Find<QProgressBar>(ed->exportDialog, "ProgressBar1");
  // The bar counts its steps up to its maximum, whatever that maximum is, so only "full" is
  // checked.
  QCOMPARE(bar->value(), bar->maximum());
  Click(ed->exportDialog, "BitBtn1");
  QVERIFY(!ed->exportDialog->isVisible());
  QVERIFY(FiveWindowsAre(*ed, true));
  // Opened again: the file last written is offered, without the last result.
  Click(ed->main, "Export");
  // The name offered on reopening follows the format actually written, as the "cubes.obj" row
  // shows, not the format button that was down.
  QCOMPARE(Find<QLineEdit>(ed->exportDialog, "Edit1")->text(), offered);
  QCOMPARE(Result(*ed), QString());
  QVERIFY(Find<QLabel>(ed->exportDialog, "Label_Result")->isHidden());
  QCOMPARE(Find<QPushButton>(ed->exportDialog, "BitBtn1")->text(), QStringLiteral("Cancel"));
}

void ExportDialogTest::exportsWithTheKeyboard() {
  QTemporaryDir dir;
  auto ed = StartEditor();
  FillProject(*ed);
  OpenIn(*ed, dir.path());
  // The scale typed, then the name, then Enter presses "Export".
  auto* scale = Find<QLineEdit>(ed->exportDialog, "Edit_Scale");
  scale->setFocus();
  scale->selectAll();
  // selectAll first, so "1" replaces the default "0.01" instead of being appended to it.
  QTest::keyClicks(scale, "1");
  TypeName(*ed, "keys.gltf");
  // Enter in the name edit triggers "Export" without a click.
  QTest::keyClick(Find<QLineEdit>(ed->exportDialog, "Edit1"), Qt::Key_Return);
  QVERIFY(QFile::exists(dir.filePath("keys.gltf")));
  QVERIFY(Result(*ed).startsWith("Wrote 3 files: 2 meshes, 24 triangles, 1 texture."));
  QFile gltf(dir.filePath("keys.gltf"));
  QVERIFY(gltf.open(QIODevice::ReadOnly));
  QVERIFY(gltf.readAll().contains("\"max\":[60.0,60.0,60.0]"));  // scale 1: a unit is a metre
  // Esc closes it.
  QTest::keyClick(Find<QLineEdit>(ed->exportDialog, "Edit1"), Qt::Key_Escape);
  QVERIFY(!ed->exportDialog->isVisible());
}

void ExportDialogTest::replacingAFileAsksWithNoAsDefault() {
  QTemporaryDir dir;
  auto ed = StartEditor();
  FillProject(*ed);
  QFile old(dir.filePath("old.glb"));
  // A 3-byte file, so a size of 3 after "No" proves it was left alone, and a size above 100 after
  // "Yes" proves it was replaced.
  QVERIFY(old.open(QIODevice::WriteOnly));
  old.write("old");
  old.close();
  OpenIn(*ed, dir.path());
  // Picking the file in the list puts its name in the edit.
  QVERIFY(ClickListItem(ed->exportDialog->findChild<QListWidget*>("FileListBox1"), "old.glb"));
  QCOMPARE(Find<QLineEdit>(ed->exportDialog, "Edit1")->text(), QStringLiteral("old.glb"));
  QString asked;
  QMessageBox::StandardButton default_button = QMessageBox::NoButton;
  // Set up before the click because the question is modal and the click does not return until the
  // question is answered.
  Answer(QMessageBox::No, &asked, &default_button);
  Click(ed->exportDialog, "BitBtn2");
  QCOMPARE(asked, QStringLiteral("old.glb exists already. Replace it?"));
  QCOMPARE(default_button, QMessageBox::No);
  QCOMPARE(QFileInfo(dir.filePath("old.glb")).size(), qint64(3));
  // Answering "No" writes nothing, and the result line stays empty.
  QCOMPARE(Result(*ed), QString());
  Answer(QMessageBox::Yes, &asked, &default_button);
  Click(ed->exportDialog, "BitBtn2");
  QVERIFY(QFileInfo(dir.filePath("old.glb")).size() > 100);
  QVERIFY(Result(*ed).startsWith("Wrote 1 file"));
}

void ExportDialogTest::badScaleAndMissingFolderAreRefused() {
  QTemporaryDir dir;
  auto ed = StartEditor();
  FillProject(*ed);
  OpenIn(*ed, dir.path());
  auto* scale = Find<QLineEdit>(ed->exportDialog, "Edit_Scale");
  // setText bypasses typing, and the value is checked only when "Export" is pressed. The refusal
  // shows in Label_Error and no file is written.
  scale->setText("0");
  TypeName(*ed, "x.glb");
  Click(ed->exportDialog, "BitBtn2");
  auto* reason = Find<QLabel>(ed->exportDialog, "Label_Error");
  QVERIFY(reason->text().contains("scale above 0"));
  QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
  // This scale is accepted, so the second refusal can only come from the folder that does not
  // exist. The path named in the tooltip confirms that.
  scale->setText("0,5");  // either decimal sign
  TypeName(*ed, "no-such-folder/x.glb");
  Click(ed->exportDialog, "BitBtn2");
  QVERIFY2(reason->toolTip().contains("no-such-folder/x.glb"), qPrintable(reason->toolTip()));
  // A refusal leaves the bar at 0 and the dialog open, unlike a finished export.
  QCOMPARE(Find<QProgressBar>(ed->exportDialog, "ProgressBar1")->value(), 0);
  QCOMPARE(Result(*ed), QString());
  QVERIFY(ed->exportDialog->isVisible());
}

void ExportDialogTest::currentObjectOnly() {
  QTemporaryDir dir;
  auto ed = StartEditor();
  FillProject(*ed);
  // Object 1 is the cube named "second", so "Current" must write that cube alone: 1 mesh and 12
  // triangles.
  ed->objects().current_object = 1;
  OpenIn(*ed, dir.path());
  Click(ed->exportDialog, "Objects_Current");
  TypeName(*ed, "one");
  Click(ed->exportDialog, "BitBtn2");
  QCOMPARE(Result(*ed), QStringLiteral("Wrote 1 file: 1 mesh, 12 triangles, 1 texture."));
  QFile glb(dir.filePath("one.glb"));
  QVERIFY(glb.open(QIODevice::ReadOnly));
  const QByteArray bytes = glb.readAll();
  // The object names appear as plain JSON text inside the .glb, so a byte search shows which cube
  // was written.
  QVERIFY(bytes.contains("\"name\":\"second\""));
  QVERIFY(!bytes.contains("\"name\":\"first\""));
}

// QTEST_MAIN creates the QApplication that the widgets need and runs every private slot in
// declaration order.
QTEST_MAIN(ExportDialogTest)
#include "test_export_dialog.moc"
