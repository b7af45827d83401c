// Opening and saving projects through their dialogs, and the information window.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>
#include <QProgressBar>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <cstring>

#include "edit/edit_page.h"
#include "project/project_file.h"
#include "ui/change_hub.h"
#include "ui/editor.h"
#include "ui/file_chooser.h"
#include "ui/info_window.h"
#include "ui/load_project_dialog.h"
#include "ui/main_toolbar.h"
#include "ui/material_menu.h"
#include "ui/object_menu.h"
#include "ui/object_view.h"
#include "ui/save_project_dialog.h"
#include "ui/splash.h"
#include "ui_support.h"

using namespace kyr;
using namespace kyr::ui;
using namespace kyr::uitest;

namespace {

// Drives the editor's load, save and information windows the way a user would, clicking buttons
// and list items found by their object names, then checks the files written, the model read back
// and the menus refreshed afterwards. Helpers in the anonymous namespaces build a sample project,
// write raw bytes to disk, and run the save or load dialog from opening to confirming. Each test
// starts its own editor with StartEditor and works in a QTemporaryDir that is removed when the
// test returns. Message boxes that block inside a click are answered by timers armed before that
// click, and the data-driven tests feed malformed files and project setups through QFETCH rows.
QString Text(QWidget* form, const char* label) { return Find<QLabel>(form, label)->text(); }

QString UndoHintOf(Editor& ed) { return Find<QToolButton>(ed.main, "Undo")->toolTip(); }

// The bytes the editor's current maps and objects serialize to; tests write these as ready-made
// files and compare them before and after a refused load.
std::vector<uint8_t> Document(Editor& ed) { return SerializeProject(ed.maps(), ed.objects()); }

// Three objects and two textures (the second masked), names of 3, 19 and 25 characters.
void FillProject(Editor& ed) {
  object_lib& o = ed.objects();
  // The name lengths straddle the 19-character field seen after a round trip: the shorter name
  // comes back padded, the exact one whole and the longer one cut.
  PutCube(o, 0, 40, 1, "abc");
  PutCube(o, 1, 50, 2, "nineteen-characters");
  PutCube(o, 2, 70, 1, "twenty-five-characters-xy");
  // Ten characters, read back padded to the 20-character project name field.
  o.project_name = "round trip";
  mapping_lib& m = ed.maps();
  m.texture_count = 2;
  // Slot 0 is 4 by 2 and slot 1 is 4 by 3, so pixel data holds 3*4*2 = 24 and 3*4*3 = 36 bytes,
  // filled with 40 and 41 so the two slots differ.
  for (int t = 0; t < 2; ++t) {
    m.texture_kind[t] = t == 0 ? kTextureImage : kTextureMasked;
    m.texture_width[t] = 4;
    m.texture_height[t] = 2 + t;
    m.pixel_data[t].assign(3 * 4 * (2 + t), uint8_t(40 + t));
    m.texture_name[t] = t == 0 ? "wood" : "glass";
  }
  // Only the masked slot gets a mask: 12 = 4*3 bytes, one per pixel of slot 1.
  m.mask_data[1].assign(12, 200);
}

// Writes the bytes as they are, without the save dialog, so tests can plant existing, empty or
// malformed files.
void WriteBytes(const QString& path, const std::vector<uint8_t>& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

// Saves through the dialog: the name typed into the edit, then "Save".
void SaveAs(Editor& ed, const QString& folder, const QString& name) {
  Click(ed.main, "Save");
  // The chooser is pointed at the folder only after "Save" has opened the dialog, so its listing
  // is of that folder.
  ed.saveProject->chooser()->setDirectory(folder);
  auto* edit = Find<QLineEdit>(ed.saveProject, "Edit1");
  // Clicking the edit is what enables "Save"; selectAll makes the typed name replace the edit's
  // current text rather than add to it.
  QTest::mouseClick(edit, Qt::LeftButton);
  edit->selectAll();
  QTest::keyClicks(edit, name);
  // BitBtn2 is the dialog's "Save"; the dialog closes only when the write succeeds, which callers
  // check.
  Click(ed.saveProject, "BitBtn2");
}

// Loads through the dialog: the file clicked in the list, then "Open".
void LoadFrom(Editor& ed, const QString& folder, const QString& name) {
  Click(ed.main, "Load");
  ed.loadProject->chooser()->setDirectory(folder);
  // ClickListItem returns false when no item has that text, so a missing file fails here rather
  // than later at "Open".
  QVERIFY(ClickListItem(ed.loadProject->chooser()->files(), name));
  Click(ed.loadProject, "BitBtn1");
}

}  // namespace

// QtTest runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name without that suffix.
class ProjectDialogsTest : public QObject {
  Q_OBJECT
 private slots:
  void openDisabledUntilAFileIsClicked();
  void saveDisabledUntilListOrEditIsClicked();
  void saveLoadRoundTrip();
  void wildcardNameWritesNothing();
  void failedSaveKeepsTheDialogAndTheOldFile();
  void badFilesAreRefused_data();
  void badFilesAreRefused();
  void openedProjectShowsItsSlots();
  void noStalePictureAfterLoad();
  void informationFigures_data();
  void informationFigures();
  void renamingAtEachKeystroke();
  void nameShowsWithoutItsPadding();
  void nameWithoutExtensionGetsKyr();
  void replacingAFileAsksFirst();
  void framesAreSavedWithoutAQuestionAndPlayAfterReopening();
  void frameZeroWithoutGeometryIsSavedFromTheDefinedFrame();
  void pickFollowsTheKeyboardAndStaysWhileItsFileIsThere();
  void saveOffersTheProjectLastReadOrSaved();
};

void ProjectDialogsTest::openDisabledUntilAFileIsClicked() {
  QTemporaryDir dir;
  auto ed = StartEditor();
  WriteBytes(dir.filePath("a.kyr"), Document(*ed));
  Click(ed->main, "Load");
  QCOMPARE(ed->loadProject->windowTitle(), QStringLiteral("Load project"));
  // The dialog's own size, expected again in badFilesAreRefused once an error has been shown and
  // cleared.
  QCOMPARE(ed->loadProject->size(), QSize(297, 183));
  ed->loadProject->chooser()->setDirectory(dir.path());
  // The folder holds only a.kyr, so the list has exactly one entry.
  QCOMPARE(ed->loadProject->chooser()->files()->count(), 1);
  QVERIFY(!Find<QWidget>(ed->loadProject, "BitBtn1")->isEnabled());
  QVERIFY(ClickListItem(ed->loadProject->chooser()->files(), "a.kyr"));
  QVERIFY(Find<QWidget>(ed->loadProject, "BitBtn1")->isEnabled());
  QCOMPARE(ed->loadProject->loadFileName(), dir.filePath("a.kyr"));
  Click(ed->loadProject, "BitBtn2");  // "Cancel"
  QVERIFY(FiveWindowsAre(*ed, true));
  Click(ed->main, "Load");
  QVERIFY(Find<QWidget>(ed->loadProject, "BitBtn1")->isEnabled());  // stays enabled
}

// "Save" is enabled by either path: a list click, which also copies the file name into the edit,
// or a click in the edit alone, tried in a second editor with no file picked.
void ProjectDialogsTest::saveDisabledUntilListOrEditIsClicked() {
  QTemporaryDir dir;
  auto ed = StartEditor();
  WriteBytes(dir.filePath("old.kyr"), Document(*ed));
  Click(ed->main, "Save");
  QCOMPARE(ed->saveProject->windowTitle(), QStringLiteral("Save project"));
  // The edit starts with the wildcard pattern, which wildcardNameWritesNothing shows is refused as
  // a name.
  QCOMPARE(Find<QLineEdit>(ed->saveProject, "Edit1")->text(), QStringLiteral("*.kyr"));
  QCOMPARE(Text(ed->saveProject, "Label1"), QStringLiteral("File name :"));
  QVERIFY(!Find<QWidget>(ed->saveProject, "BitBtn2")->isEnabled());
  ed->saveProject->chooser()->setDirectory(dir.path());
  QVERIFY(ClickListItem(ed->saveProject->chooser()->files(), "old.kyr"));
  QVERIFY(Find<QWidget>(ed->saveProject, "BitBtn2")->isEnabled());
  QCOMPARE(Find<QLineEdit>(ed->saveProject, "Edit1")->text(), QStringLiteral("old.kyr"));

  auto fresh = StartEditor();
  Click(fresh->main, "Save");
  QTest::mouseClick(Find<QLineEdit>(fresh->saveProject, "Edit1"), Qt::LeftButton);
  QVERIFY(Find<QWidget>(fresh->saveProject, "BitBtn2")->isEnabled());
}

void ProjectDialogsTest::saveLoadRoundTrip() {
  QTemporaryDir dir;
  auto ed = StartEditor();
  FillProject(*ed);
  SaveAs(*ed, dir.path(), "round.kyr");
  QVERIFY(!ed->saveProject->isVisible());
  QVERIFY(FiveWindowsAre(*ed, true));
  QVERIFY(QFile::exists(dir.filePath("round.kyr")));
  auto* bar = Find<QProgressBar>(ed->saveProject, "ProgressBar1");
  // With three objects and two textures this is 3*3 + 2*2 + 3 = 16; a completed save leaves the
  // bar full.
  QCOMPARE(bar->maximum(), 3 * 3 + 2 * 2 + 3);  // one step more per object for the frames block
  QCOMPARE(bar->value(), bar->maximum());
  QCOMPARE(ed->objects().object_name[2], std::string("twenty-five-characters-xy"));  // whole in memory

  auto other = StartEditor();
  // The object and map menus are opened before the load, so the checks below see menus that were
  // already showing when the project changed.
  Click(other->main, "View_Obj");
  Click(other->main, "View_Map");
  LoadFrom(*other, dir.path(), "round.kyr");
  QVERIFY(!other->loadProject->isVisible());
  QVERIFY(FiveWindowsAre(*other, true));
  const object_lib& o = other->objects();
  QCOMPARE(o.object_count, 3);
  // Names come back in 19 characters: "abc" plus 16 spaces, the 19-character name unchanged, the
  // 25-character name cut to its first 19.
  QCOMPARE(o.object_name[0], std::string("abc") + std::string(16, ' '));
  QCOMPARE(o.object_name[1], std::string("nineteen-characters"));
  QCOMPARE(o.object_name[2], std::string("twenty-five-charact"));
  QCOMPARE(o.frame_count[1], 2);  // its frame 1, not defined, is kept too
  // The project name field holds 20 characters: the 10 typed plus 10 spaces.
  QCOMPARE(o.project_name, std::string("round trip") + std::string(10, ' '));
  QCOMPARE(other->maps().texture_count, 2);
  QCOMPARE(other->maps().mask_data[1], ed->maps().mask_data[1]);
  QCOMPARE(other->maps().pixel_data[0], ed->maps().pixel_data[0]);
  QCOMPARE(o.face_array[2][5][kNormalZ], ed->objects().face_array[2][5][kNormalZ]);
  // The menus follow the loaded project.
  QCOMPARE(Text(other->menuObject, "Label7"), QStringLiteral("3"));
  // With three objects loaded, each listed object-menu button must be enabled; QVERIFY2 names the
  // one that is not.
  for (const char* b : {"SpeedButton2", "SpeedButton1", "SpeedButton15", "BitBtn11", "BitBtn15", "BitBtn2", "BitBtn1", "BitBtn4",
                        "BitBtn8", "BitBtn9", "BitBtn10", "BitBtn12", "SpeedButton5"})  // Delete, frames, Animated too
    QVERIFY2(Find<QWidget>(other->menuObject, b)->isEnabled(), b);
  // Label4 shows the loaded texture count, 2.
  QCOMPARE(Text(other->menuMap, "Label4"), QStringLiteral("2"));
  for (const char* b : {"BitBtn3", "BitBtn4", "SpeedButton1"}) QVERIFY2(Find<QWidget>(other->menuMap, b)->isEnabled(), b);
  QVERIFY(!Find<QWidget>(other->menuMap, "SpeedButton2")->isEnabled());  // slot 0 has no mask
}

// Saving with the wildcard still in the edit writes no file, keeps the dialog open and shows the
// error label.
void ProjectDialogsTest::wildcardNameWritesNothing() {
  QTemporaryDir dir;
  auto ed = StartEditor();
  Click(ed->main, "Save");
  ed->saveProject->chooser()->setDirectory(dir.path());
  QTest::mouseClick(Find<QLineEdit>(ed->saveProject, "Edit1"), Qt::LeftButton);
  Click(ed->saveProject, "BitBtn2");  // "Save" with the edit's first text, "*.kyr"
  QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
  QVERIFY(ed->saveProject->isVisible());
  QVERIFY(!Find<QLabel>(ed->saveProject, "Label_Error")->isHidden());
  QVERIFY(FiveWindowsAre(*ed, false));
}

void ProjectDialogsTest::failedSaveKeepsTheDialogAndTheOldFile() {
  QTemporaryDir dir;
  auto ed = StartEditor();
  const std::vector<uint8_t> empty = Document(*ed);
  WriteBytes(dir.filePath("keep.kyr"), empty);
  FillProject(*ed);
  // The subfolder does not exist, so the write fails and the error names the path as typed.
  SaveAs(*ed, dir.path(), "missing-folder/keep.kyr");
  QVERIFY(ed->saveProject->isVisible());
  QVERIFY(Text(ed->saveProject, "Label_Error").contains("missing-folder/keep.kyr"));
  auto* bar = Find<QProgressBar>(ed->saveProject, "ProgressBar1");
  QCOMPARE(bar->value(), 0);  // nothing was saved
  // A folder in the way of the file ("taken" gets ".kyr"): the rename fails and the folder stays.
  QDir(dir.path()).mkdir("taken.kyr");
  auto* edit = Find<QLineEdit>(ed->saveProject, "Edit1");
  // The dialog is still open from the failed attempt; a plain name in the folder now saves and
  // fills the bar.
  edit->setText("ok.kyr");
  Click(ed->saveProject, "BitBtn2");
  QVERIFY(QFile::exists(dir.filePath("ok.kyr")));
  QCOMPARE(bar->value(), bar->maximum());
  // Reopening must reset the bar, so the failing save to taken.kyr shows 0 rather than the full
  // bar left by ok.kyr.
  Click(ed->main, "Save");
  edit->setText("taken");
  Click(ed->saveProject, "BitBtn2");
  QVERIFY(ed->saveProject->isVisible());
  QCOMPARE(bar->value(), 0);  // not full from the save before
  QVERIFY(!Find<QLabel>(ed->saveProject, "Label_Error")->isHidden());
  // ok.kyr is removed so the folder's files can be compared with keep.kyr alone.
  QFile::remove(dir.filePath("ok.kyr"));
  QVERIFY(QFileInfo(dir.filePath("taken.kyr")).isDir());
  // keep.kyr is the only file and keeps its empty-project size: neither failure touched it or left
  // another file behind.
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.kyr"});
  QFile f(dir.filePath("keep.kyr"));
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.size(), qint64(empty.size()));
}

namespace {

// Answers the next message box with `button`, noting its text in `*text`.
void Answer(QMessageBox::StandardButton button, QString* text) {
  // A zero-delay single shot armed before the click that opens the box runs inside the box's own
  // modal event loop, when the box is the active modal widget; armed after the click, it would not
  // run until the box had closed.
  QTimer::singleShot(0, [button, text] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box != nullptr);
    *text = box->text();
    box->button(button)->click();
  });
}

}  // namespace

void ProjectDialogsTest::nameWithoutExtensionGetsKyr() {
  QTemporaryDir dir;
  auto ed = StartEditor();
  FillProject(*ed);
  // Typed "scene", the file is written as scene.kyr, the only file in the folder.
  SaveAs(*ed, dir.path(), "scene");
  QVERIFY(!ed->saveProject->isVisible());
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"scene.kyr"});
  // A name with an extension keeps it; a folder typed as the name opens it.
  SaveAs(*ed, dir.path(), "scene.v2");
  QVERIFY(QFile::exists(dir.filePath("scene.v2")));
  QDir(dir.path()).mkdir("sub");
  // Typing an existing folder's name moves the chooser into it instead of saving, so the dialog
  // stays open and nothing is written there.
  SaveAs(*ed, dir.path(), "sub");
  QVERIFY(ed->saveProject->isVisible());
  QCOMPARE(ed->saveProject->chooser()->directory(), dir.filePath("sub"));
  QVERIFY(QDir(dir.filePath("sub")).entryList(QDir::Files).isEmpty());
  // BitBtn1 is "Cancel", closing the dialog left open.
  Click(ed->saveProject, "BitBtn1");
}

void ProjectDialogsTest::replacingAFileAsksFirst() {
  QTemporaryDir dir;
  auto ed = StartEditor();
  const std::vector<uint8_t> empty = Document(*ed);
  WriteBytes(dir.filePath("old.kyr"), empty);
  FillProject(*ed);
  QString asked;
  // Armed before SaveAs so it answers the replace question raised inside the "Save" click; "old"
  // gets ".kyr" and so names the planted file.
  Answer(QMessageBox::No, &asked);
  SaveAs(*ed, dir.path(), "old");
  QVERIFY2(asked.contains("old.kyr"), qPrintable(asked));
  QVERIFY(ed->saveProject->isVisible());
  // Answering No leaves the file at its empty-project size and the dialog open with the bar at 0.
  QCOMPARE(QFileInfo(dir.filePath("old.kyr")).size(), qint64(empty.size()));
  QCOMPARE(Find<QProgressBar>(ed->saveProject, "ProgressBar1")->value(), 0);
  asked.clear();
  Answer(QMessageBox::Yes, &asked);
  // "old" is still in the edit, so "Save" asks again; Yes overwrites the file with the filled
  // project.
  Click(ed->saveProject, "BitBtn2");
  QVERIFY(!asked.isEmpty());
  QVERIFY(!ed->saveProject->isVisible());
  QCOMPARE(QFileInfo(dir.filePath("old.kyr")).size(), qint64(Document(*ed).size()));
}

void ProjectDialogsTest::framesAreSavedWithoutAQuestionAndPlayAfterReopening() {
  QTemporaryDir dir;
  auto ed = StartEditor();
  object_lib& o = ed->objects();
  PutCube(o, 0, 40, 1, "single");
  PutCube(o, 1, 50, 3, "walker");
  // Object 1 has three frames; frame 1 stays empty.
  o.vertex_block[1][2] = o.vertex_block[1][0];  // frames 0 and 2 defined, 2 a larger cube
  // Doubling x makes frame 2 differ from frame 0, so frames swapped on reload would show in the
  // byte comparison below.
  for (int v = 0; v < 8; ++v) o.vertex_block[1][2][v].x = int16_t(o.vertex_block[1][2][v].x * 2);
  o.current_frame[1] = 2;
  PutCube(o, 2, 60, 3, "runner");
  o.vertex_block[2][1] = o.vertex_block[2][0];
  o.vertex_block[2][2] = o.vertex_block[2][0];
  // Object 2 is the reverse case: frame 0 emptied, frames 1 and 2 defined.
  o.vertex_block[2][0].clear();  // frames 1 and 2 defined
  // The walker's rate, three times "+".
  Click(ed->main, "View_Obj");
  // After these two clicks Label6 shows 1, the walker's index.
  Click(ed->menuObject, "SpeedButton3");
  Click(ed->menuObject, "BitBtn6");
  QCOMPARE(Text(ed->menuObject, "Label6"), QStringLiteral("1"));
  // Three clicks of BitBtn21 bring the walker's rate to 13 in both the label and the model, and
  // mark the project modified.
  for (int i = 0; i < 3; ++i) Click(ed->menuObject, "BitBtn21");
  QCOMPARE(Text(ed->menuObject, "Label30"), QStringLiteral("13 frames/s"));
  QCOMPARE(o.animation_rate[1], 13);
  QVERIFY(ed->hub()->modified());

  // No question: the file holds every frame.
  int boxes = 0;
  // Polls every 10 ms during the save; any modal box found is counted and rejected, so a question
  // fails the count instead of hanging the test.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&boxes] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      ++boxes;
      box->reject();
    }
  });
  watch.start(10);
  SaveAs(*ed, dir.path(), "anim.kyr");
  watch.stop();
  QCOMPARE(boxes, 0);
  QVERIFY(!ed->saveProject->isVisible());
  QVERIFY(QFile::exists(dir.filePath("anim.kyr")));
  // A successful save clears the modified flag.
  QVERIFY(!ed->hub()->modified());

  auto other = StartEditor();
  Click(other->main, "View_Obj");
  LoadFrom(*other, dir.path(), "anim.kyr");
  const object_lib& back = other->objects();
  // For each object and each of the first three frames, the reloaded block has the same vertex
  // count and, when not empty, the same bytes, six per vertex; the empty check keeps memcmp off
  // blocks with no data.
  for (int k = 0; k < 3; ++k) {
    QCOMPARE(back.frame_count[k], o.frame_count[k]);
    QCOMPARE(back.current_frame[k], o.current_frame[k]);
    QCOMPARE(back.animation_rate[k], o.animation_rate[k]);
    for (int f = 0; f < 3; ++f) {
      QCOMPARE(back.vertex_block[k][f].size(), o.vertex_block[k][f].size());
      QVERIFY(back.vertex_block[k][f].empty() ||
              std::memcmp(back.vertex_block[k][f].data(), o.vertex_block[k][f].data(), 6 * o.vertex_block[k][f].size()) == 0);
    }
  }
  QCOMPARE(UndoHintOf(*other), QStringLiteral("Undo Read project anim.kyr"));  // one step, as ever

  // The walker plays its two frames at its rate, from its current frame.
  Click(other->menuObject, "SpeedButton3");
  Click(other->menuObject, "BitBtn6");
  // The walker reopens at frame 2, shown in Label1, with 3 frames shown in Label4.
  QCOMPARE(Text(other->menuObject, "Label1"), QStringLiteral("2"));
  QCOMPARE(Text(other->menuObject, "Label4"), QStringLiteral("3"));
  QCOMPARE(Text(other->menuObject, "Label30"), QStringLiteral("13 frames/s"));
  // SpeedButton5 toggles playback: the first click starts AnimationTimer at the interval
  // AnimationInterval gives for 13, the second click stops it.
  Click(other->menuObject, "SpeedButton5");
  auto* timer = other->menuObject->findChild<QTimer*>(QStringLiteral("AnimationTimer"));
  QVERIFY(timer->isActive());
  QCOMPARE(timer->interval(), AnimationInterval(13));
  // QTRY_COMPARE waits for the shown frame to reach 0 and then to come back to 2 while the timer
  // runs.
  QTRY_COMPARE(Text(other->menuObject, "Label1"), QStringLiteral("0"));
  QTRY_COMPARE(Text(other->menuObject, "Label1"), QStringLiteral("2"));
  Click(other->menuObject, "SpeedButton5");
  QVERIFY(!timer->isActive());
  // The runner has its own rate, the default.
  Click(other->menuObject, "BitBtn6");
  QCOMPARE(Text(other->menuObject, "Label30"), QStringLiteral("10 frames/s"));
}

void ProjectDialogsTest::frameZeroWithoutGeometryIsSavedFromTheDefinedFrame() {
  QTemporaryDir dir;
  auto ed = StartEditor();
  // The user's road: an object of two frames, the mesh defined into frame 1 only.
  PutCube(ed->objects(), 0, 40, 2, "late");
  ed->objects().vertex_block[0][1] = ed->objects().vertex_block[0][0];
  ed->objects().vertex_block[0][0].clear();
  ed->objects().current_frame[0] = 1;
  SaveAs(*ed, dir.path(), "late.kyr");
  QVERIFY(!ed->saveProject->isVisible());
  // A reader of the classic part alone finds the mesh in frame 0's place.
  QFile file(dir.filePath("late.kyr"));
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray raw = file.readAll();
  ProjectFileData data;
  std::string error;
  // ParseProjectFile reads the saved bytes apart from the editor; it must succeed before object 0
  // is examined.
  QVERIFY2(ParseProjectFile(std::vector<uint8_t>(raw.begin(), raw.end()), data, error), error.c_str());
  // Sixteen vertices in frame 0's place: frame 1's block was written there because frame 0 was
  // empty.
  QCOMPARE(data.objects[0].vertices.size(), size_t(16));
  QCOMPARE(int(data.objects[0].vertices[6].x), 40);  // the cube's corner, not (0, 0, 0)
  // The editor gets the frames back where they were.
  auto other = StartEditor();
  LoadFrom(*other, dir.path(), "late.kyr");
  // The editor, unlike the plain parser, puts the frames back: frame 0 empty, the mesh in frame 1,
  // and frame 1 still current.
  QVERIFY(other->objects().vertex_block[0][0].empty());
  const VertexBlock& back = other->objects().vertex_block[0][1];
  QCOMPARE(back.size(), size_t(16));
  QCOMPARE(int(back[6].x), 40);
  QCOMPARE(int(back[6].z), 40);
  QCOMPARE(other->objects().current_frame[0], 1);
}

void ProjectDialogsTest::pickFollowsTheKeyboardAndStaysWhileItsFileIsThere() {
  QTemporaryDir dir;
  auto ed = StartEditor();
  WriteBytes(dir.filePath("a.kyr"), Document(*ed));
  WriteBytes(dir.filePath("b.kyr"), Document(*ed));
  Click(ed->main, "Load");
  ed->loadProject->chooser()->setDirectory(dir.path());
  auto* files = ed->loadProject->chooser()->files();
  QVERIFY(ClickListItem(files, "a.kyr"));
  files->setFocus();
  // Key_Down moves the pick from a.kyr to b.kyr and the load name follows; typing "a" jumps back
  // to a.kyr by its first letter.
  QTest::keyClick(files, Qt::Key_Down);
  QCOMPARE(ed->loadProject->loadFileName(), dir.filePath("b.kyr"));
  QTest::keyClicks(files, "a");
  QCOMPARE(ed->loadProject->loadFileName(), dir.filePath("a.kyr"));
  Click(ed->loadProject, "BitBtn2");
  // Opened again, the pick is there; once its file is gone, "Open" is off.
  Click(ed->main, "Load");
  QCOMPARE(ed->loadProject->loadFileName(), dir.filePath("a.kyr"));
  QCOMPARE(files->currentItem()->text(), QStringLiteral("a.kyr"));
  QVERIFY(Find<QWidget>(ed->loadProject, "BitBtn1")->isEnabled());
  Click(ed->loadProject, "BitBtn2");
  // With a.kyr deleted, reopening the dialog drops the stale pick and disables "Open".
  QFile::remove(dir.filePath("a.kyr"));
  Click(ed->main, "Load");
  QVERIFY(ed->loadProject->loadFileName().isEmpty());
  QVERIFY(!Find<QWidget>(ed->loadProject, "BitBtn1")->isEnabled());
}

void ProjectDialogsTest::badFilesAreRefused_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("reason");
  // The first document is taken while object 1 has two frames, so it carries a frames block; the
  // others are taken after frame_count is set back to 1.
  auto ed = StartEditor(false);
  FillProject(*ed);
  // A damaged frames block (object 1 has two frames): a byte of its table changed.
  const std::vector<uint8_t> framed = Document(*ed);
  QByteArray block_damaged(reinterpret_cast<const char*>(framed.data()), qsizetype(framed.size()));
  // Counting back 4 + 3*44 bytes from the end and then forward 44 + 8 reaches the byte the comment
  // names.
  block_damaged[block_damaged.size() - 4 - 3 * 44 + 44 + 8] = 3;  // object 1's rate
  ed->objects().frame_count[1] = 1;  // the rest: a file without a frames block
  const std::vector<uint8_t> good = Document(*ed);
  const QByteArray g(reinterpret_cast<const char*>(good.data()), qsizetype(good.size()));
  QByteArray magic = g;
  magic[0] = 'X';
  QByteArray many = g;
  // Setting byte 41 to 2 raises the stored count by 2*256 = 512, hence the expected "object count
  // 515" with three objects.
  many[41] = 2;  // object count 3 + 512
  QByteArray corner = g;
  // 52 + 5*32 + 3*8*12 = 52 + 160 + 288 = 500, the offset this test treats as object 0's first
  // face corner.
  const int faces = 52 + 5 * 32 + 3 * 8 * 12;
  // A cube's vertices are numbered 0 to 7, so 8 is one past the last.
  corner[faces] = 8;  // object 0 face 0 corner 0 = 8 of 8 vertices
  // Each reason is a fragment the load dialog's error text must contain; the cut rows stop the
  // good file inside the header, the records, the vertices, the faces and the last mask.
  QTest::newRow("empty file") << QByteArray() << "not a project file";
  QTest::newRow("wrong magic") << magic << "not a project file";
  QTest::newRow("cut in the header") << g.left(40) << "truncated header";
  QTest::newRow("cut in the records") << g.left(52 + 100) << "record of";
  QTest::newRow("cut in the vertices") << g.left(52 + 5 * 32 + 50) << "vertex data of object 0";
  QTest::newRow("cut in the faces") << g.left(faces + 10) << "face data of object 0";
  QTest::newRow("cut in the mask") << g.left(g.size() - 3) << "mask of texture 1";
  QTest::newRow("too many objects") << many << "object count 515";
  QTest::newRow("corner out of range") << corner << "uses vertex 8, the object has 8";
  QTest::newRow("damaged frames block") << block_damaged << "frames block at offset";
}

void ProjectDialogsTest::badFilesAreRefused() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, reason);
  QTemporaryDir dir;
  QFile f(dir.filePath("bad.kyr"));
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  f.close();
  auto ed = StartEditor();
  // The editor holds its own two-frame project before the bad load, so a refused load can be
  // checked to leave it unchanged byte for byte, down to the frame count and current frame.
  PutCube(ed->objects(), 0, 33, 2, "mine");
  ed->objects().current_frame[0] = 1;
  const std::vector<uint8_t> before = Document(*ed);
  LoadFrom(*ed, dir.path(), "bad.kyr");
  QVERIFY(ed->loadProject->isVisible());
  const QString error = Text(ed->loadProject, "Label_Error");
  QVERIFY2(error.contains("bad.kyr"), qPrintable(error));
  QVERIFY2(!error.contains(dir.path()), qPrintable(error));  // the folder is shown anyway
  QVERIFY2(error.contains(reason), qPrintable(error));
  QVERIFY(Find<QLabel>(ed->loadProject, "Label_Error")->toolTip().contains(dir.filePath("bad.kyr")));
  // The whole reason reads in its box without scrolling, inside the dialog and over no control.
  auto* label = Find<QLabel>(ed->loadProject, "Label_Error");
  auto* box = Find<QScrollArea>(ed->loadProject, "Label_Error_Box");
  QVERIFY(box->isVisible());
  // heightForWidth gives the wrapped label's height at the viewport width; it must fit within the
  // viewport's height, so no scrolling is needed.
  QVERIFY(label->heightForWidth(box->viewport()->width()) <= box->viewport()->height());
  QVERIFY(ed->loadProject->rect().contains(box->geometry()));
  // The error box must not overlap any of the dialog's buttons or its name edit.
  for (const char* control : {"BitBtn1", "BitBtn2", "BitBtn_Browse", "Edit_Name"})
    QVERIFY2(!box->geometry().intersects(Find<QWidget>(ed->loadProject, control)->geometry()), control);
  QVERIFY(Document(*ed) == before);
  QCOMPARE(ed->objects().frame_count[0], 2);
  QCOMPARE(ed->objects().current_frame[0], 1);
  Click(ed->loadProject, "BitBtn2");
  QVERIFY(FiveWindowsAre(*ed, true));
  // Opened again, without a reason, the dialog has its own size.
  Click(ed->main, "Load");
  QCOMPARE(ed->loadProject->size(), QSize(297, 183));
  Click(ed->loadProject, "BitBtn2");
}

void ProjectDialogsTest::openedProjectShowsItsSlots() {
  QTemporaryDir dir;
  {
    // The first editor lives only inside the block, writing the two-slot file before the second
    // editor starts.
    auto first = StartEditor(false);
    FillProject(*first);  // slot 0 an image, slot 1 a masked image
    WriteBytes(dir.filePath("two.kyr"), Document(*first));
  }
  auto ed = StartEditor();
  Click(ed->main, "View_Map");
  // With no textures, BitBtn6 (delete) is disabled before the load.
  QVERIFY(!Find<QWidget>(ed->menuMap, "BitBtn6")->isEnabled());
  LoadFrom(*ed, dir.path(), "two.kyr");
  QVERIFY(!ed->loadProject->isVisible());
  // "delete" and "State:" follow the opened project at once, then each slot stepped to.
  QVERIFY(Find<QWidget>(ed->menuMap, "BitBtn6")->isEnabled());
  // Label13 reads 1 for slot 0 and 2 after BitBtn2 steps to slot 1; BitBtn1 steps back.
  QCOMPARE(Text(ed->menuMap, "Label13"), QStringLiteral("1"));
  Click(ed->menuMap, "BitBtn2");
  QCOMPARE(Text(ed->menuMap, "Label13"), QStringLiteral("2"));
  Click(ed->menuMap, "BitBtn1");
  QCOMPARE(Text(ed->menuMap, "Label13"), QStringLiteral("1"));
  Click(ed->menuMap, "BitBtn6");  // the question comes up: the button works
  auto* question = ed->menuMap->findChild<QMessageBox*>(QStringLiteral("DeleteTextureQuestion"));
  QVERIFY(question != nullptr && question->isVisible());
  QTest::keyClick(question, Qt::Key_Return);  // "No" is the default: nothing is deleted
  QCOMPARE(ed->maps().texture_count, 2);
}

void ProjectDialogsTest::noStalePictureAfterLoad() {
  QTemporaryDir dir;
  auto ed = StartEditor();
  Click(ed->main, "View_Obj");
  // Two cubes and a view opened through the object menu put objRender on screen before the load.
  PutCube(ed->objects(), 0);
  PutCube(ed->objects(), 1);
  ed->menuObject->ObjectRefresh();
  Click(ed->menuObject, "BitBtn6");
  Click(ed->menuObject, "SpeedButton2");
  Click(ed->menuObject, "SpeedButton12");
  QVERIFY(ed->objRender->isVisible());
  auto source = StartEditor(false);
  PutCube(source->objects(), 0, 20, 1, "loaded");
  WriteBytes(dir.filePath("p.kyr"), Document(*source));
  LoadFrom(*ed, dir.path(), "p.kyr");
  // After the load the render window is hidden, SpeedButton14 is checked and the selection is back
  // at object 0.
  QVERIFY(!ed->objRender->isVisible());
  QVERIFY(Find<QToolButton>(ed->menuObject, "SpeedButton14")->isChecked());
  QCOMPARE(Text(ed->menuObject, "Label6"), QStringLiteral("0"));
  // The name shows without the padding it was read with, and the model keeps it as read.
  QCOMPARE(Find<QLineEdit>(ed->menuObject, "Edit1")->text(), QStringLiteral("loaded"));
  // 6 characters plus 13 spaces fill the 19-character name field.
  QCOMPARE(ed->objects().object_name[0], std::string("loaded") + std::string(13, ' '));
  Click(ed->menuObject, "SpeedButton12");  // the next view request shows the loaded project
  QVERIFY(ed->objRender->isVisible());
}

void ProjectDialogsTest::informationFigures_data() {
  QTest::addColumn<int>("setup");
  QTest::addColumn<QStringList>("figures");  // Label16 Label18 Label19 Label21 Label23 Label25 Label27
  // The setup column chooses what informationFigures builds: 0 nothing, 1 one masked 256 by 256
  // texture, 2 one cube.
  QTest::newRow("empty project") << 0
                                 << QStringList{"0", "0", "0 bytes", "0 bytes", "0 bytes", "0 bytes", "0 bytes"};
  QTest::newRow("one masked 256 texture")
      << 1 << QStringList{"1", "0", "256 KiB", "30 bytes", "0 bytes", "0 bytes", "256 KiB"};
  QTest::newRow("one cube") << 2 << QStringList{"0", "1", "0 bytes", "0 bytes", "816 bytes", "30 bytes", "846 bytes"};
}

void ProjectDialogsTest::informationFigures() {
  QFETCH(int, setup);
  QFETCH(QStringList, figures);
  auto ed = StartEditor();
  if (setup == 1) {
    mapping_lib& m = ed->maps();
    m.texture_count = 1;
    m.texture_kind[0] = kTextureMasked;
    m.texture_width[0] = m.texture_height[0] = 256;
  } else if (setup == 2) {
    PutCube(ed->objects(), 0);
  }
  Click(ed->main, "Statut");
  QVERIFY(ed->infoWindow->isVisible());
  QVERIFY(FiveWindowsAre(*ed, false));
  const char* labels[] = {"Label16", "Label18", "Label19", "Label21", "Label23", "Label25", "Label27"};
  for (int i = 0; i < 7; ++i) QCOMPARE(Text(ed->infoWindow, labels[i]), figures[i]);
  // 262144 is 256*1024, shown as 256 KiB; the total's tooltip adds the 30, giving 262174.
  if (setup == 1) {  // past 10 KiB the exact count is in the tooltip
    QCOMPARE(Find<QLabel>(ed->infoWindow, "Label19")->toolTip(), QStringLiteral("262144 bytes"));
    QCOMPARE(Find<QLabel>(ed->infoWindow, "Label27")->toolTip(), QStringLiteral("262174 bytes"));
  }
  auto* table = Find<QTabWidget>(ed->infoWindow, "table");
  QCOMPARE(table->tabText(1), QStringLiteral("KYR"));
  QVERIFY(Find<QLabel>(table->widget(1), "Label1")->text() == QStringLiteral("KYR version 0.1b"));
  Click(ed->infoWindow, "BitBtn1");
  QVERIFY(!ed->infoWindow->isVisible());
  QVERIFY(FiveWindowsAre(*ed, true));
}

void ProjectDialogsTest::renamingAtEachKeystroke() {
  auto ed = StartEditor();
  ed->objects().project_name = "old";
  Click(ed->main, "Statut");
  auto* edit = Find<QLineEdit>(ed->infoWindow, "Edit3");
  QCOMPARE(edit->text(), QStringLiteral("old"));
  edit->setFocus();
  // end(false) moves the cursor to the end without selecting, so keys edit the existing text.
  edit->end(false);
  // Each keystroke updates project_name at once, with no confirming step.
  QTest::keyClick(edit, Qt::Key_Backspace);
  QCOMPARE(ed->objects().project_name, std::string("ol"));
  QTest::keyClicks(edit, "ympic games of the future");
  // Typing 25 more characters after "ol" stops at 20: "olympic games of the".
  QCOMPARE(edit->text().size(), 20);  // at most 20 characters
  QCOMPARE(ed->objects().project_name, std::string("olympic games of the"));
}

void ProjectDialogsTest::nameShowsWithoutItsPadding() {
  auto ed = StartEditor();
  ed->objects().project_name = std::string("round trip") + std::string(10, ' ');  // as a file gives it
  Click(ed->main, "Statut");
  auto* edit = Find<QLineEdit>(ed->infoWindow, "Edit3");
  QCOMPARE(edit->text(), QStringLiteral("round trip"));
  QCOMPARE(ed->objects().project_name, std::string("round trip") + std::string(10, ' '));  // kept as read
  // Showing the trimmed name neither writes it back to the model nor marks the project modified.
  QVERIFY(!ed->hub()->modified());
  // The padding took no room: the user types up to 20 characters.
  edit->setFocus();
  edit->end(false);
  // With the 10 spaces not counted, "round trip" plus 10 typed characters reaches the limit:
  // "round trips of the y".
  QTest::keyClicks(edit, "s of the year");
  QCOMPARE(edit->text(), QStringLiteral("round trips of the y"));
  QCOMPARE(ed->objects().project_name, std::string("round trips of the y"));
}

void ProjectDialogsTest::saveOffersTheProjectLastReadOrSaved() {
  QTemporaryDir given, loaded, saved;
  {
    auto maker = StartEditor();
    FillProject(*maker);
    WriteBytes(given.filePath("given.kyr"), Document(*maker));
    WriteBytes(loaded.filePath("loaded.kyr"), Document(*maker));
  }
  // Looks the save edit up again on each call rather than keeping a pointer.
  auto edit = [](Editor& ed) { return Find<QLineEdit>(ed.saveProject, "Edit1"); };
  // Read from the command line: offered in its folder, "Save" ready for Enter.
  auto ed = StartEditor(false);
  // Opens a file as if it were named at launch; the splash's Button1 dismisses the splash before
  // the main window is used.
  ed->OpenAtStart(given.filePath("given.kyr"));
  Click(ed->splash, "Button1");
  Click(ed->main, "Save");
  QCOMPARE(ed->saveProject->chooser()->directory(), given.path());
  QCOMPARE(edit(*ed)->text(), QStringLiteral("given.kyr"));
  QVERIFY(Find<QWidget>(ed->saveProject, "BitBtn2")->isEnabled());
  // A name typed and left with "Cancel" is not offered again.
  edit(*ed)->selectAll();
  QTest::keyClicks(edit(*ed), "draft");
  // BitBtn1 cancels; the typed "draft" is dropped and the next opening offers given.kyr again.
  Click(ed->saveProject, "BitBtn1");
  Click(ed->main, "Save");
  QCOMPARE(edit(*ed)->text(), QStringLiteral("given.kyr"));
  Click(ed->saveProject, "BitBtn1");
  // Opened in the load dialog: that one.
  LoadFrom(*ed, loaded.path(), "loaded.kyr");
  Click(ed->main, "Save");
  QCOMPARE(ed->saveProject->chooser()->directory(), loaded.path());
  QCOMPARE(edit(*ed)->text(), QStringLiteral("loaded.kyr"));
  Click(ed->saveProject, "BitBtn1");
  // Saved under another name elsewhere: that one, also for the load dialog's folder.
  SaveAs(*ed, saved.path(), "copy");
  QVERIFY(QFile::exists(saved.filePath("copy.kyr")));
  Click(ed->main, "Save");
  QCOMPARE(ed->saveProject->chooser()->directory(), saved.path());
  QCOMPARE(edit(*ed)->text(), QStringLiteral("copy.kyr"));
  // Enter saves it again, over itself once asked.
  QString question;
  // The same pattern as Answer, written inline: armed before the Return key that raises the
  // replace question, and answering Yes.
  QTimer::singleShot(0, [&question] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box != nullptr);
    question = box->text();
    box->button(QMessageBox::Yes)->click();
  });
  // Return in the name edit saves, as "Save" would.
  QTest::keyClick(edit(*ed), Qt::Key_Return);
  QCOMPARE(question, QStringLiteral("copy.kyr exists already. Replace it?"));
  QVERIFY(!ed->saveProject->isVisible());
  Click(ed->main, "Load");
  // The load dialog now opens in the folder of the last save.
  QCOMPARE(ed->loadProject->chooser()->directory(), saved.path());
  Click(ed->loadProject, "BitBtn2");
  // A file that could not be read is not offered.
  WriteBytes(loaded.filePath("bad.kyr"), {'n', 'o'});
  LoadFrom(*ed, loaded.path(), "bad.kyr");
  Click(ed->loadProject, "BitBtn2");
  Click(ed->main, "Save");
  QCOMPARE(edit(*ed)->text(), QStringLiteral("copy.kyr"));
}

// QTEST_MAIN creates the QApplication the widgets need and runs every private slot.
QTEST_MAIN(ProjectDialogsTest)
#include "test_project_dialogs.moc"
