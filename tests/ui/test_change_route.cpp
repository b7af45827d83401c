// Changes travel through the change route: a change made in one window reaches the others, names
// shown by the program never echo back, the modified flag, and leaving with unsaved work.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "ui/ase_dialog.h"
#include "ui/change_hub.h"
#include "ui/editor.h"
#include "ui/file_chooser.h"
#include "ui/info_window.h"
#include "ui/insert_frames_dialog.h"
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

const QString kAse = QStringLiteral(KYR_FIXTURES "/ase");
const char kLongName[] = "Box_with_a_long_name";  // 20 characters, as long as an ASE name may be

bool Enabled(QWidget* form, const char* name) { return Find<QWidget>(form, name)->isEnabled(); }
QLineEdit* NameEdit(Editor& ed) { return Find<QLineEdit>(ed.menuObject, "Edit1"); }

// The cube fixture with its object renamed.
QString AseWithName(const QTemporaryDir& dir, const char* name) {
  QFile in(kAse + "/cube_max_layout.ase");
  in.open(QIODevice::ReadOnly);
  QByteArray text = in.readAll();
  text.replace("\"Box01\"", QByteArray("\"") + name + "\"");
  const QString path = dir.filePath(QStringLiteral("named.ase"));
  QFile out(path);
  out.open(QIODevice::WriteOnly);
  out.write(text);
  return path;
}

// "Define", "Open" on the file, every entry picked, "Import".
void ImportAse(Editor& ed, const QString& folder, const QString& file) {
  Click(ed.menuObject, "BitBtn15");
  ed.aseDialog->chooser()->setDirectory(folder);
  QVERIFY(ClickListItem(ed.aseDialog->chooser()->files(), file));
  Click(ed.aseDialog, "BitBtn2");
  auto* list = Find<QListWidget>(ed.aseDialog, "ListBox1");
  QVERIFY(list->count() > 0);
  list->item(0)->setSelected(true);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    list->visualItemRect(list->item(0)).center());
  list->item(0)->setSelected(true);
  Click(ed.aseDialog, "BitBtn3");
  QVERIFY(!ed.aseDialog->isVisible());
}

// One object with one frame, the object menu open.
std::unique_ptr<Editor> WithObject() {
  auto ed = StartEditor();
  Click(ed->main, "View_Obj");
  Click(ed->menuObject, "BitBtn7");
  Click(ed->menuObject, "BitBtn11");
  Click(ed->insertFrames, "BitBtn1");
  return ed;
}

// Types `path` into the save dialog's name edit (a click there enables "Save") and presses "Save".
void SaveAs(Editor& ed, const QString& path) {
  auto* name = Find<QLineEdit>(ed.saveProject, "Edit1");
  QTest::mouseClick(name, Qt::LeftButton);
  name->setText(path);
  Click(ed.saveProject, "BitBtn2");
}

bool FrameBufferHasPicture(Editor& ed) {
  for (uint8_t b : ed.objects().frame_buffer)
    if (b != 0) return true;
  return false;
}

}  // namespace

class ChangeRouteTest : public QObject {
  Q_OBJECT
 private slots:
  void slotRefreshReachesTheEnvironmentButton();
  void importRefreshesTheObjectMenuAndTheView();
  void longNameSurvivesEveryRoad();
  void shownNamesDoNotMarkTheProjectModified();
  void typingIsLimitedButNotFilling();
  void quitWithoutChangesLeavesAtOnce();
  void quitWithChangesAsks_data();
  void quitWithChangesAsks();
  void failedSaveDoesNotLeave();
  void disabledWindowsIgnoreCloseRequests();
};

void ChangeRouteTest::slotRefreshReachesTheEnvironmentButton() {
  auto ed = StartEditor();
  Click(ed->main, "View_Obj");
  Click(ed->main, "View_Map");
  PutCube(ed->objects(), 0);
  ed->objects().SelectionFlags[0] = 1;
  ed->objects().SelectedFaceCount = 1;
  mapping_lib& m = ed->maps();
  for (int i = 0; i < 2; ++i) Click(ed->menuMap, "BitBtn5");
  m.texture_kind[1] = kTextureImage;
  m.texture_width[1] = m.texture_height[1] = 256;
  m.pixel_data[1].assign(256 * 256 * 3, 90);
  QVERIFY(!Enabled(ed->menuObject, "BitBtn13"));
  Click(ed->menuMap, "BitBtn2");  // "Next" reaches the 256 by 256 slot
  QVERIFY(Enabled(ed->menuObject, "BitBtn13"));
  Click(ed->menuMap, "BitBtn1");  // back to the empty slot
  QVERIFY(!Enabled(ed->menuObject, "BitBtn13"));
}

void ChangeRouteTest::importRefreshesTheObjectMenuAndTheView() {
  auto ed = WithObject();
  QVERIFY(!Enabled(ed->menuObject, "SpeedButton2"));
  ImportAse(*ed, kAse, "cube_max_layout.ase");
  for (const char* name : {"SpeedButton2", "SpeedButton1", "SpeedButton15", "BitBtn1", "BitBtn2", "BitBtn4"})
    QVERIFY2(Enabled(ed->menuObject, name), name);
  QCOMPARE(NameEdit(*ed)->text(), QStringLiteral("Box01"));
  QVERIFY(ed->hub()->modified());
  // The view is shown on the new geometry, and the last render is the new one.
  Click(ed->menuObject, "SpeedButton2");
  Click(ed->menuObject, "SpeedButton12");
  QVERIFY(ed->objRender->isVisible());
  std::fill(ed->objects().frame_buffer.begin(), ed->objects().frame_buffer.end(), 0);
  ImportAse(*ed, kAse, "cube_tabs_everywhere.ase");
  QVERIFY(FrameBufferHasPicture(*ed));
}

void ChangeRouteTest::longNameSurvivesEveryRoad() {
  QTemporaryDir dir;
  AseWithName(dir, kLongName);
  auto ed = WithObject();
  Click(ed->menuObject, "BitBtn7");  // a second object to step to and back
  ImportAse(*ed, dir.path(), "named.ase");
  const std::string name = kLongName;
  QCOMPARE(ed->objects().object_name[0], name);
  QCOMPARE(NameEdit(*ed)->text(), QString::fromLatin1(kLongName));
  for (const char* button : {"SpeedButton3", "SpeedButton2", "SpeedButton1", "SpeedButton4"}) {
    Click(ed->menuObject, button);
    QCOMPARE(ed->objects().object_name[0], name);
  }
  Click(ed->menuObject, "SpeedButton3");
  Click(ed->menuObject, "BitBtn6");  // Next
  QCOMPARE(ed->objects().current_object, 1);
  QCOMPARE(NameEdit(*ed)->text(), QString());
  Click(ed->menuObject, "BitBtn5");  // Prev.
  QCOMPARE(NameEdit(*ed)->text(), QString::fromLatin1(kLongName));
  QCOMPARE(ed->objects().object_name[0], name);
  // Saving writes the 19 characters the file holds and keeps the name whole in memory.
  Click(ed->main, "Save");
  SaveAs(*ed, dir.filePath("long.kyr"));
  QVERIFY(!ed->saveProject->isVisible());
  QCOMPARE(ed->objects().object_name[0], name);
  QFile saved(dir.filePath("long.kyr"));
  QVERIFY(saved.open(QIODevice::ReadOnly));
  QVERIFY(saved.readAll().contains(QByteArray(kLongName, 19) + '\0'));
}

void ChangeRouteTest::shownNamesDoNotMarkTheProjectModified() {
  QTemporaryDir dir;
  auto ed = WithObject();
  ed->objects().object_name[0] = kLongName;
  ed->objects().project_name = "a project name of 20";
  ed->hub()->MarkClean();
  QSignalSpy modified(ed->hub(), &ChangeHub::modifiedChanged);
  Click(ed->menuObject, "BitBtn6");
  Click(ed->menuObject, "SpeedButton4");  // "I" fills the name edit
  Click(ed->menuObject, "SpeedButton3");  // "E" stores the same name
  Click(ed->main, "Statut");
  Click(ed->infoWindow, "BitBtn1");
  QCOMPARE(Find<QLineEdit>(ed->infoWindow, "Edit3")->text(), QStringLiteral("a project name of 20"));
  Click(ed->menuMap, "BitBtn2");
  QVERIFY(!ed->hub()->modified());
  QCOMPARE(modified.count(), 0);
  // Typing one character is a change; so is a name typed into the information window.
  NameEdit(*ed)->setFocus();
  QTest::keyClick(NameEdit(*ed), Qt::Key_Backspace);
  QVERIFY(ed->hub()->modified());
  QCOMPARE(ed->objects().object_name[0], std::string(kLongName, 19));
}

void ChangeRouteTest::typingIsLimitedButNotFilling() {
  auto ed = WithObject();
  QLineEdit* edit = NameEdit(*ed);
  edit->setFocus();
  QTest::keyClicks(edit, "a-name-of-twenty-four-ch");
  QCOMPARE(edit->text(), QStringLiteral("a-name-of-twenty-f"));
  // A longer name from the model shows whole; typing may shorten it but never lengthen it.
  ed->objects().object_name[0] = kLongName;
  Click(ed->menuObject, "SpeedButton4");
  QCOMPARE(edit->text(), QString::fromLatin1(kLongName));
  edit->end(false);
  QTest::keyClick(edit, Qt::Key_X);
  QCOMPARE(edit->text(), QString::fromLatin1(kLongName));
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClick(edit, Qt::Key_X);
  QCOMPARE(edit->text(), QStringLiteral("Box_with_a_long_namx"));
  QCOMPARE(ed->objects().object_name[0], std::string("Box_with_a_long_namx"));
}

void ChangeRouteTest::quitWithoutChangesLeavesAtOnce() {
  auto ed = StartEditor();
  Click(ed->main, "View_Obj");
  Click(ed->menuObject, "BitBtn6");  // stepping is no change
  Click(ed->main, "Quit");
  QVERIFY(ed->main->hasLeft());
  QVERIFY(ed->main->leaveQuestion() == nullptr);
  QVERIFY(!ed->menuObject->isVisible());
}

void ChangeRouteTest::quitWithChangesAsks_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("byWindowManager");
  QTest::addColumn<bool>("left");
  QTest::newRow("Cancel keeps the editor") << int(QMessageBox::Cancel) << false << false;
  QTest::newRow("Discard leaves") << int(QMessageBox::Discard) << false << true;
  QTest::newRow("close box, Cancel") << int(QMessageBox::Cancel) << true << false;
  QTest::newRow("close box, Discard") << int(QMessageBox::Discard) << true << true;
}

void ChangeRouteTest::quitWithChangesAsks() {
  if (InMainWindow()) QSKIP("the classic windows' places and visibility");
  QFETCH(int, answer);
  QFETCH(bool, byWindowManager);
  QFETCH(bool, left);
  auto ed = StartEditor();
  Click(ed->main, "View_Obj");
  Click(ed->menuObject, "BitBtn7");
  Click(ed->menuObject, "SpeedButton2");
  if (byWindowManager)
    ed->main->close();
  else
    Click(ed->main, "Quit");
  QMessageBox* question = ed->main->leaveQuestion();
  QVERIFY(question != nullptr && question->isVisible());
  QCOMPARE(question->text(), QStringLiteral("Save changes to the project before leaving?"));
  // In the middle of the screen, not pushed into its corner over the toolbar.
  const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
  QVERIFY((question->frameGeometry().center() - middle).manhattanLength() <= 2);
  QVERIFY(!ed->main->hasLeft());
  QTest::mouseClick(question->button(QMessageBox::StandardButton(answer)), Qt::LeftButton);
  QCOMPARE(ed->main->hasLeft(), left);
  QCOMPARE(ed->main->isVisible(), !left);
  QCOMPARE(ed->menuObject->isVisible(), !left);
}

void ChangeRouteTest::failedSaveDoesNotLeave() {
  QTemporaryDir dir;
  auto ed = StartEditor();
  Click(ed->main, "View_Obj");
  Click(ed->menuObject, "BitBtn7");
  Click(ed->main, "Quit");
  QTest::mouseClick(ed->main->leaveQuestion()->button(QMessageBox::Save), Qt::LeftButton);
  QVERIFY(ed->saveProject->isVisible());
  SaveAs(*ed, dir.filePath("no-such-folder/p.kyr"));
  QVERIFY(ed->saveProject->isVisible());  // the reason shows; nothing is left
  QVERIFY(!ed->main->hasLeft());
  Click(ed->saveProject, "BitBtn1");  // Cancel
  QVERIFY(!ed->main->hasLeft());
  QVERIFY(ed->hub()->modified());
  // A later save of its own does not end the editor.
  Click(ed->main, "Save");
  SaveAs(*ed, dir.filePath("p.kyr"));
  QVERIFY(!ed->main->hasLeft());
  QVERIFY(!ed->hub()->modified());
  // Asked again after a new change, "Save" writes and leaves.
  Click(ed->menuObject, "BitBtn7");
  Click(ed->main, "Quit");
  QTest::mouseClick(ed->main->leaveQuestion()->button(QMessageBox::Save), Qt::LeftButton);
  SaveAs(*ed, dir.filePath("q.kyr"));
  QVERIFY(QFile::exists(dir.filePath("q.kyr")));
  QVERIFY(ed->main->hasLeft());
}

void ChangeRouteTest::disabledWindowsIgnoreCloseRequests() {
  if (InMainWindow()) QSKIP("the classic windows' places and visibility");
  auto ed = StartEditor();
  Click(ed->main, "View_Obj");
  Click(ed->main, "View_Map");
  Click(ed->main, "Statut");
  QVERIFY(ed->infoWindow->isVisible());
  QVERIFY(FiveWindowsAre(*ed, false));
  for (QWidget* w : {static_cast<QWidget*>(ed->main), static_cast<QWidget*>(ed->menuObject),
                     static_cast<QWidget*>(ed->menuMap)})
    w->close();
  QVERIFY(!ed->main->hasLeft());
  QVERIFY(ed->main->isVisible());
  QVERIFY(ed->menuObject->isVisible());
  QVERIFY(ed->menuMap->isVisible());
  Click(ed->infoWindow, "BitBtn1");
  QVERIFY(FiveWindowsAre(*ed, true));
  ed->menuObject->close();  // enabled again: the close box hides it
  QVERIFY(!ed->menuObject->isVisible());
}

QTEST_MAIN(ChangeRouteTest)
#include "test_change_route.moc"
