// Undo and redo from the toolbar and the keyboard, and the Edit page's Delete and Animated, the
// material menu's delete.
#include <QLabel>
#include <cstring>
#include <QLineEdit>
#include <QMessageBox>
#include <QListWidget>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "project/project_file.h"
#include "ui/ase_dialog.h"
#include "ui/bitmap_dialog.h"
#include "ui/change_hub.h"
#include "ui/controls.h"
#include "ui/editor.h"
#include "ui/file_chooser.h"
#include "ui/info_window.h"
#include "ui/insert_frames_dialog.h"
#include "ui/load_project_dialog.h"
#include "ui/main_toolbar.h"
#include "ui/material_menu.h"
#include "ui/object_menu.h"
#include "ui/object_view.h"
#include "ui/save_project_dialog.h"
#include "ui_support.h"

using namespace kyr;
using namespace kyr::ui;
using namespace kyr::uitest;

namespace {

// Two triangles in one object; later tests rely on there being exactly two faces, as in the "of 2
// faces" hint and face_count[0] of 2.
const std::vector<Tri> kScene = {
    {100, 100, 200, 200, 100, 200, 0, kShadeFlat},
    {250, 50, 350, 50, 250, 150, 0, kShadeFlat},
};

// Opens both menus, puts kScene in as object 0 and shows it, then MarkClean sets the clean point,
// so modified() and the undo buttons start from this scene with no step to undo.
std::unique_ptr<Editor> WithScene() {
  auto ed = StartEditor();
  Click(ed->main, "View_Obj");
  Click(ed->main, "View_Map");
  PutScreenTriangles(ed->objects(), kScene);
  ShowPutObject(*ed);
  ed->hub()->MarkClean();
  return ed;
}

// The serialized project bytes serve as the document's state; comparing them checks that undo and
// redo restore exactly, not just some fields.
std::vector<uint8_t> Document(Editor& ed) { return SerializeProject(ed.maps(), ed.objects()); }

// Finds a message box among parent's children by object name and clicks the given standard button
// on it; the last visible match is used because an answered box can remain a child, hidden, until
// its deletion runs.
void Answer(QWidget* parent, const char* name, QMessageBox::StandardButton button) {
  QMessageBox* box = nullptr;  // a box answered before may still wait for its deletion
  for (QMessageBox* b : parent->findChildren<QMessageBox*>(QString::fromLatin1(name)))
    if (b->isVisible()) box = b;
  QVERIFY2(box != nullptr, name);
  QTest::mouseClick(box->button(button), Qt::LeftButton);
}

// The Undo button's tooltip names the newest step, so the tests read it to check how each action
// was recorded.
QString UndoHint(Editor& ed) { return Find<QToolButton>(ed.main, "Undo")->toolTip(); }

// The insert-frames dialog opened by `button` of the object menu, its number raised with the
// Up key from 1 to `number`, and Enter.
void FramesThroughDialog(Editor& ed, const char* button, int number) {
  // The spin box is set to 1 first, so number − 1 Up presses reach number; for example, 2 takes
  // one press. The Return key must both accept the value and close the dialog.
  Click(ed.menuObject, button);
  QVERIFY(ed.insertFrames->isVisible());
  auto* updown = Find<QSpinBox>(ed.insertFrames, "UpDown1");
  updown->setValue(1);
  for (int i = 1; i < number; ++i) QTest::keyClick(updown, Qt::Key_Up);
  QCOMPARE(updown->value(), number);
  QTest::keyClick(updown, Qt::Key_Return);
  QVERIFY(!ed.insertFrames->isVisible());
}

}  // namespace

class UndoAndEditPageTest : public QObject {
  Q_OBJECT
 private slots:
  void undoRedoButtonsAndHints();
  void keysUndoAndRedo();
  void undoToTheSavedStateIsUnmodified();
  void deleteObjectAfterAQuestion();
  void deleteTextureRenumbersFaces();
  void animatedPlaysDefinedFrames();
  void insertFramesBeforeTheCurrentOne();
  void dialogEditsAreUndoSteps();
  void projectReadIsUndone();
};

// Checks that only document changes make undo steps, that the buttons' state and tooltips follow
// the stack, and that undo and redo restore the exact bytes.
void UndoAndEditPageTest::undoRedoButtonsAndHints() {
  auto ed = WithScene();
  auto* undo = Find<QToolButton>(ed->main, "Undo");
  auto* redo = Find<QToolButton>(ed->main, "Redo");
  QVERIFY(!undo->isEnabled() && !redo->isEnabled());
  const std::vector<uint8_t> before = Document(*ed);
  Click(ed->menuObject, "BitBtn1");        // "ALL": no step, the selection is not the document
  QVERIFY(!undo->isEnabled());
  Click(ed->menuObject, "SpeedButton19");  // "Flat" on both faces
  QVERIFY(undo->isEnabled());
  QCOMPARE(undo->toolTip(), QStringLiteral("Undo Flat colour of 2 faces"));
  const std::vector<uint8_t> after = Document(*ed);
  QVERIFY(after != before);
  // After undo the document must be byte-identical to the scene before "Flat".
  QTest::mouseClick(undo, Qt::LeftButton);
  QVERIFY(Document(*ed) == before);
  QVERIFY(redo->isEnabled());
  QCOMPARE(redo->toolTip(), QStringLiteral("Redo Flat colour of 2 faces"));
  QCOMPARE(int(ed->objects().SelectedFaceCount), 2);  // the selection stays and is counted
  QTest::mouseClick(redo, Qt::LeftButton);
  QVERIFY(Document(*ed) == after);
  // "Flat" again changes no byte: no new step.
  Click(ed->menuObject, "SpeedButton19");
  // A single undo reaching `before` shows that the repeated "Flat" added no step; had it added
  // one, this undo would land on `after`.
  QTest::mouseClick(undo, Qt::LeftButton);
  QVERIFY(Document(*ed) == before);
}

// Ctrl+Z and Ctrl+Shift+Z work from either menu window, Ctrl+Y redoes too, and typing a name makes
// one step.
void UndoAndEditPageTest::keysUndoAndRedo() {
  auto ed = WithScene();
  Click(ed->menuObject, "SpeedButton3");  // "E"
  Click(ed->menuObject, "BitBtn7");       // "Add" object
  QCOMPARE(ed->objects().object_count, 2);
  QCOMPARE(Find<QLabel>(ed->menuObject, "Label7")->text(), QStringLiteral("2"));
  // The object menu is made the active window before the key presses, so it can receive them.
  Activate(ed->menuObject);
  QTest::keyClick(ed->menuObject, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(ed->objects().object_count, 1);
  QCOMPARE(Find<QLabel>(ed->menuObject, "Label7")->text(), QStringLiteral("1"));
  QTest::keyClick(ed->menuMap, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(ed->objects().object_count, 2);
  // Undo goes back to 1 object and Ctrl+Y redoes to 2 again, so the count checked next equals the
  // one before this undo.
  QTest::keyClick(ed->menuObject, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(ed->menuObject, Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(ed->objects().object_count, 2);
  // Typing a name is one step.
  auto* name = Find<QLineEdit>(ed->menuObject, "Edit1");
  name->setFocus();
  name->selectAll();
  // Five keystrokes give a single "Name of object 0" step: one Ctrl+Z clears the whole name, in
  // both the field and object_name.
  QTest::keyClicks(name, "wheel");
  QCOMPARE(Find<QToolButton>(ed->main, "Undo")->toolTip(), QStringLiteral("Undo Name of object 0"));
  QTest::keyClick(ed->menuObject, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(name->text(), QString());
  QCOMPARE(ed->objects().object_name[0], std::string());
}

// WithScene marked the scene clean, so modified() must turn off when undo comes back to that point
// and on again when redo leaves it.
void UndoAndEditPageTest::undoToTheSavedStateIsUnmodified() {
  auto ed = WithScene();
  Click(ed->menuObject, "BitBtn1");
  Click(ed->menuObject, "SpeedButton20");
  QVERIFY(ed->hub()->modified());
  Click(ed->main, "Undo");
  QVERIFY(!ed->hub()->modified());
  Click(ed->main, "Redo");
  QVERIFY(ed->hub()->modified());
}

// Deleting an object asks first: No keeps both objects, Yes removes the selected one, the later
// object moves down to index 0 and the menu labels refresh, and undo brings the deleted object
// back.
void UndoAndEditPageTest::deleteObjectAfterAQuestion() {
  auto ed = WithScene();
  Click(ed->menuObject, "SpeedButton3");
  Click(ed->menuObject, "BitBtn7");
  ed->objects().object_name[1] = "second";
  Click(ed->menuObject, "BitBtn6");  // object 1
  QVERIFY(Find<QWidget>(ed->menuObject, "BitBtn8")->isEnabled());
  Click(ed->menuObject, "BitBtn8");
  Answer(ed->menuObject, "DeleteObjectQuestion", QMessageBox::No);
  QCOMPARE(ed->objects().object_count, 2);
  Click(ed->menuObject, "BitBtn5");  // object 0, which goes; the second moves down
  Click(ed->menuObject, "BitBtn8");
  Answer(ed->menuObject, "DeleteObjectQuestion", QMessageBox::Yes);
  QCOMPARE(ed->objects().object_count, 1);
  QCOMPARE(ed->objects().object_name[0], std::string("second"));
  QCOMPARE(Find<QLabel>(ed->menuObject, "Label7")->text(), QStringLiteral("1"));
  QCOMPARE(Find<QLineEdit>(ed->menuObject, "Edit1")->text(), QStringLiteral("second"));
  Click(ed->main, "Undo");
  QCOMPARE(ed->objects().object_count, 2);
  // After undo, object 0 is again the deleted one, with both kScene faces.
  QCOMPARE(ed->objects().face_count[0], 2);
}

// Deleting texture slot 1 of three turns the faces that use it back to flat shading, moves later
// slot numbers down by one and is undone as a whole.
void UndoAndEditPageTest::deleteTextureRenumbersFaces() {
  auto ed = WithScene();
  mapping_lib& m = ed->maps();
  // Three clicks give slots 0 to 2; each is then filled as a 4 × 4 image whose bytes are 40 × t,
  // so 0, 40 and 80.
  for (int i = 0; i < 3; ++i) Click(ed->menuMap, "BitBtn5");
  for (int t = 0; t < 3; ++t) {
    m.texture_kind[t] = kTextureImage;
    m.texture_width[t] = m.texture_height[t] = 4;
    m.pixel_data[t].assign(48, uint8_t(40 * t));
  }
  // f points into object 0's face storage. The delete changes faces in place, so f stays usable
  // until the undo, which puts the faces back whole, so f is read again after it.
  Face* f = ed->objects().face_array[0].data();
  f[0][kShadingKind] = kShadeTextured;
  f[0][kTextureSlot] = 1;
  f[1][kShadingKind] = kShadeTextured;
  f[1][kTextureSlot] = 2;
  Click(ed->menuMap, "BitBtn2");  // slot 1
  Click(ed->menuMap, "BitBtn6");
  auto* box = ed->menuMap->findChild<QMessageBox*>(QStringLiteral("DeleteTextureQuestion"));
  QVERIFY(box != nullptr);
  // Only face 0 uses slot 1, so the question must give the count as "1 face".
  QVERIFY2(box->text().contains(QStringLiteral("1 face uses it")), qPrintable(box->text()));
  Answer(ed->menuMap, "DeleteTextureQuestion", QMessageBox::Yes);
  QCOMPARE(m.texture_count, 2);
  QCOMPARE(f[0][kShadingKind], int16_t(kShadeFlat));
  QCOMPARE(f[1][kTextureSlot], int16_t(1));  // the slot after it moved down
  QCOMPARE(Find<QLabel>(ed->menuMap, "Label4")->text(), QStringLiteral("2"));
  Click(ed->main, "Undo");
  QCOMPARE(m.texture_count, 3);
  f = ed->objects().face_array[0].data();  // undo put the object's faces back whole
  QCOMPARE(f[0][kTextureSlot], int16_t(1));
  QCOMPARE(f[1][kTextureSlot], int16_t(2));
}

// With 3 frames and only frames 0 and 2 defined, playing must show 2 and 0 and skip 1; "+" and "−"
// change the object's rate as undo steps, with the rate kept at least 1 frame/s.
void UndoAndEditPageTest::animatedPlaysDefinedFrames() {
  auto ed = WithScene();
  object_lib& o = ed->objects();
  o.frame_count[0] = 3;  // frame 2 defined as a copy of frame 0, frame 1 not
  o.vertex_block[0][2] = o.vertex_block[0][0];
  Click(ed->menuObject, "SpeedButton3");
  Click(ed->menuObject, "BitBtn6");  // the refresh sees the frames
  QVERIFY(Find<QWidget>(ed->menuObject, "SpeedButton5")->isEnabled());
  QCOMPARE(Find<QLabel>(ed->menuObject, "Label30")->text(), QStringLiteral("10 frames/s"));  // object 0's rate
  // "+" is a step of the document: the object's own rate, undone and redone.
  Click(ed->menuObject, "BitBtn21");
  QCOMPARE(Find<QLabel>(ed->menuObject, "Label30")->text(), QStringLiteral("11 frames/s"));
  QCOMPARE(o.animation_rate[0], 11);
  QCOMPARE(UndoHint(*ed), QStringLiteral("Undo Animation rate 11 frames/s of object 0"));
  QVERIFY(ed->hub()->modified());
  Click(ed->main, "Undo");
  QCOMPARE(o.animation_rate[0], 10);
  QCOMPARE(Find<QLabel>(ed->menuObject, "Label30")->text(), QStringLiteral("10 frames/s"));
  Click(ed->main, "Redo");
  QCOMPARE(Find<QLabel>(ed->menuObject, "Label30")->text(), QStringLiteral("11 frames/s"));
  Click(ed->menuObject, "SpeedButton5");
  auto* timer = ed->menuObject->findChild<QTimer*>(QStringLiteral("AnimationTimer"));
  QVERIFY(timer->isActive());
  // The present count is recorded before stepping, so the check below shows that each
  // AnimationStep presents a picture.
  const int presents = ed->objRender->presentation()->presentCount();
  // The frame counter shows each frame as it plays: 2, then 0 again (frame 1 is skipped).
  auto* counter = Find<QLabel>(ed->menuObject, "Label1");
  QTRY_COMPARE(counter->text(), QStringLiteral("2"));
  QTRY_COMPARE(counter->text(), QStringLiteral("0"));
  // Calling AnimationStep directly advances a frame without waiting for the timer: from 0 it shows
  // 2, then 0, then 2 again.
  ed->menuObject->AnimationStep();
  QCOMPARE(counter->text(), QStringLiteral("2"));
  ed->menuObject->AnimationStep();
  QVERIFY(ed->objRender->presentation()->presentCount() >= presents + 2);
  QCOMPARE(o.current_frame[0], 0);  // playing does not change the current frame
  ed->menuObject->AnimationStep();
  QCOMPARE(counter->text(), QStringLiteral("2"));
  Click(ed->menuObject, "SpeedButton5");
  QVERIFY(!timer->isActive());
  QCOMPARE(counter->text(), QStringLiteral("0"));  // stopped: the current frame again
  // From 11, ten clicks reach 1 and the other thirty change nothing; the label then uses the
  // singular "frame/s".
  for (int i = 0; i < 40; ++i) Click(ed->menuObject, "BitBtn20");
  QCOMPARE(Find<QLabel>(ed->menuObject, "Label30")->text(), QStringLiteral("1 frame/s"));
  QCOMPARE(UndoHint(*ed), QStringLiteral("Undo Animation rate 1 frame/s of object 0"));  // clicks at 1 add none
  Click(ed->menuObject, "BitBtn21");
  QCOMPARE(Find<QLabel>(ed->menuObject, "Label30")->text(), QStringLiteral("2 frames/s"));
}

// "Insert" puts new undefined frames before the current one and keeps that frame shown at its new
// index, "Add" puts them after the last, each is one step, and both buttons are disabled at
// kMaxFrames.
void UndoAndEditPageTest::insertFramesBeforeTheCurrentOne() {
  auto ed = WithScene();
  object_lib& o = ed->objects();
  Click(ed->menuObject, "SpeedButton3");  // "E"
  ed->menuObject->ObjectRefresh();  // the scene was put in by hand
  auto* insert = Find<QWidget>(ed->menuObject, "BitBtn12");
  QVERIFY(insert->isEnabled());
  QCOMPARE(insert->toolTip(), QStringLiteral("Insert frames before the current frame"));
  const std::vector<uint8_t> before = Document(*ed);
  // Frame 0's vertices are copied before the insert moves that frame to index 2, so the two can be
  // compared byte for byte.
  const VertexBlock defined = o.vertex_block[0][0];
  FramesThroughDialog(*ed, "BitBtn12", 2);
  // Two undefined frames before frame 0, which moved to 2 and is still the one shown.
  QCOMPARE(o.frame_count[0], 3);
  QCOMPARE(o.current_frame[0], 2);
  QCOMPARE(o.vertex_block[0][2].size(), defined.size());
  QVERIFY(std::memcmp(o.vertex_block[0][2].data(), defined.data(), defined.size() * sizeof defined[0]) == 0);
  QVERIFY(o.vertex_block[0][0].empty() && o.vertex_block[0][1].empty());
  QCOMPARE(Find<QLabel>(ed->menuObject, "Label4")->text(), QStringLiteral("3"));
  QCOMPARE(Find<QLabel>(ed->menuObject, "Label1")->text(), QStringLiteral("2"));
  QCOMPARE(UndoHint(*ed), QStringLiteral("Undo Insert 2 frames into object 0"));
  // "Add" puts its frames after the last one, as its own step.
  FramesThroughDialog(*ed, "BitBtn11", 1);
  QCOMPARE(o.frame_count[0], 4);
  QCOMPARE(o.current_frame[0], 2);
  QCOMPARE(UndoHint(*ed), QStringLiteral("Undo Add 1 frame to object 0"));
  Click(ed->main, "Undo");
  Click(ed->main, "Undo");
  QVERIFY(Document(*ed) == before);
  // After both undos only frame 0 exists, so current_frame must come back from 2 to 0.
  QCOMPARE(o.current_frame[0], 0);  // back in range
  QCOMPARE(Find<QLabel>(ed->menuObject, "Label4")->text(), QStringLiteral("1"));
  // At 256 frames neither button can add one.
  o.frame_count[0] = kMaxFrames;
  // The frame count was set by hand, so ObjectRefresh is needed before the buttons' state reflects
  // it.
  ed->menuObject->ObjectRefresh();
  QVERIFY(!insert->isEnabled());
  QVERIFY(!Find<QWidget>(ed->menuObject, "BitBtn11")->isEnabled());
}

// An ASE import, a texture image and a typed project name are each one undo step; they are undone
// in reverse order and each state is checked between undos.
void UndoAndEditPageTest::dialogEditsAreUndoSteps() {
  QTemporaryDir dir;
  QImage image(4, 3, QImage::Format_RGB888);
  image.fill(qRgb(200, 30, 10));
  // A 4 × 3 image of one colour is saved, and the bitmap dialog loads it later.
  QVERIFY(image.save(dir.filePath("wall.bmp"), "BMP"));
  auto ed = StartEditor();
  Click(ed->main, "View_Obj");
  Click(ed->menuObject, "BitBtn7");  // object 0, no frames
  // The import needs a frame to fill, so one is added first.
  FramesThroughDialog(*ed, "BitBtn11", 1);
  QCOMPARE(ed->objects().frame_count[0], 1);

  // An ASE import into frame 0.
  const std::vector<uint8_t> empty_frame = Document(*ed);
  // The import's effect is checked as object 0 reaching 8 vertices.
  Click(ed->menuObject, "BitBtn15");
  ed->aseDialog->chooser()->setDirectory(QStringLiteral(KYR_FIXTURES "/ase"));
  QVERIFY(ClickListItem(ed->aseDialog->chooser()->files(), "cube_and_tetra.ase"));
  Click(ed->aseDialog, "BitBtn2");
  QVERIFY(ClickListItem(Find<QListWidget>(ed->aseDialog, "ListBox1"), "Box01       8     12"));
  Click(ed->aseDialog, "BitBtn3");
  QCOMPARE(ed->objects().vertex_count[0], 8);
  QCOMPARE(UndoHint(*ed), QStringLiteral("Undo Import into frame 0 of object 0"));
  const std::vector<uint8_t> imported = Document(*ed);

  // A texture image through the bitmap dialog.
  Click(ed->main, "View_Map");
  // BitBtn5 adds a slot (its own "Add texture" step), and BitBtn3 opens the bitmap dialog for it.
  Click(ed->menuMap, "BitBtn5");
  Click(ed->menuMap, "BitBtn3");
  ed->bitmapDialog->chooser()->setDirectory(dir.path());
  QVERIFY(ClickListItem(ed->bitmapDialog->chooser()->files(), "wall.bmp"));
  Click(ed->bitmapDialog, "BitBtn1");
  QCOMPARE(ed->maps().texture_width[0], 4);
  QCOMPARE(UndoHint(*ed), QStringLiteral("Undo Image of texture 0"));

  // The project name typed in the information window: one step for the whole name.
  Click(ed->main, "Statut");
  auto* name = Find<QLineEdit>(ed->infoWindow, "Edit3");
  const std::string start_name = ed->objects().project_name;
  const QString start_text = name->text();
  name->setFocus();
  // end(false) puts the cursor after the existing text without selecting it, so "demo" is appended
  // to the name.
  name->end(false);
  QTest::keyClicks(name, "demo");
  QCOMPARE(name->text(), start_text + QStringLiteral("demo"));
  QCOMPARE(UndoHint(*ed), QStringLiteral("Undo Project name"));
  Click(ed->infoWindow, "BitBtn1");  // the window keeps the others disabled while it is up

  Click(ed->main, "Undo");
  QCOMPARE(ed->objects().project_name, start_name);
  Click(ed->main, "Statut");
  // Opening the information window again shows the restored name.
  QCOMPARE(name->text(), start_text);
  Click(ed->infoWindow, "BitBtn1");
  Click(ed->main, "Undo");
  // Undoing the image leaves width 0, but the added slot remains, so the document still differs
  // from `imported` until the next undo.
  QCOMPARE(ed->maps().texture_width[0], 0);
  QVERIFY(Document(*ed) != imported);  // the slot added is still there
  Click(ed->main, "Undo");             // "Add texture"
  QVERIFY(Document(*ed) == imported);
  Click(ed->main, "Undo");
  QVERIFY(Document(*ed) == empty_frame);
  QCOMPARE(ed->objects().vertex_count[0], 0);
  // Redo brings the import back exactly, byte for byte.
  Click(ed->main, "Redo");
  QCOMPARE(ed->objects().vertex_count[0], 8);
  QVERIFY(Document(*ed) == imported);
}

// Reading a project file is an undo step: undo returns to the edited document and its modified
// state, an earlier edit remains undoable, and redo returns to the file's unmodified state.
void UndoAndEditPageTest::projectReadIsUndone() {
  QTemporaryDir dir;
  auto ed = WithScene();
  // A project of its own in a file: one cube named "read".
  {
    // A second editor writes the file, so the editor under test is unchanged; it is destroyed at
    // the end of this block.
    auto other = StartEditor();
    PutCube(other->objects(), 0, 40, 1, "read");
    std::string error;
    // On failure, WriteProjectFile's error text becomes the test's failure message.
    QVERIFY2(WriteProjectFile(dir.filePath("other.kyr").toStdString(), other->maps(), other->objects(), error),
             error.c_str());
  }
  Click(ed->menuObject, "BitBtn1");
  Click(ed->menuObject, "SpeedButton19");  // an edit before the read
  QVERIFY(ed->hub()->modified());
  const std::vector<uint8_t> before = Document(*ed);
  Click(ed->main, "Load");
  ed->loadProject->chooser()->setDirectory(dir.path());
  QVERIFY(ClickListItem(ed->loadProject->chooser()->files(), "other.kyr"));
  Click(ed->loadProject, "BitBtn1");
  QCOMPARE(ShownName(ed->objects().object_name[0]), QStringLiteral("read"));
  // Right after the read, the document matches the file, so it is unmodified.
  QVERIFY(!ed->hub()->modified());
  QCOMPARE(UndoHint(*ed), QStringLiteral("Undo Read project other.kyr"));
  Click(ed->main, "Undo");
  QVERIFY(Document(*ed) == before);
  QVERIFY(ed->hub()->modified());
  // The menus must show the restored document too: one object and an empty name field.
  QCOMPARE(Find<QLabel>(ed->menuObject, "Label7")->text(), QStringLiteral("1"));
  QCOMPARE(Find<QLineEdit>(ed->menuObject, "Edit1")->text(), QString());
  Click(ed->main, "Undo");  // the edit before the read is still there to undo
  QVERIFY(Document(*ed) != before);
  Click(ed->main, "Redo");
  Click(ed->main, "Redo");
  QCOMPARE(ShownName(ed->objects().object_name[0]), QStringLiteral("read"));
  // After the two redos the clean point is the state just after the read.
  QVERIFY(!ed->hub()->modified());  // the file's state again
}

QTEST_MAIN(UndoAndEditPageTest)
#include "test_undo_and_edit_page.moc"
