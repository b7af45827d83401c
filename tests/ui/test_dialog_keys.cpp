// The dialogs from the keyboard: Enter presses the accepting button and Esc "Cancel"; the file
// dialogs share their folder, take a typed path, find folders by typing, and browse with the
// desktop's file dialog.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "project/project_file.h"
#include "ui/ase_dialog.h"
#include "ui/bitmap_dialog.h"
#include "ui/editor.h"
#include "ui/file_chooser.h"
#include "ui/import_3ds_dialog.h"
#include "ui/info_window.h"
#include "ui/insert_frames_dialog.h"
#include "ui/load_project_dialog.h"
#include "ui/main_toolbar.h"
#include "ui/material_menu.h"
#include "ui/object_menu.h"
#include "ui/save_project_dialog.h"
#include "ui/splash.h"
#include "ui_support.h"

using namespace kyr;
using namespace kyr::ui;
using namespace kyr::uitest;

namespace {

// Gives `w` the keyboard focus with its window active, as a user who clicked or tabbed there,
// and returns the focused widget that keys then go to.
QWidget* Focus(QWidget* w) {
  QWidget* window = w->window();
  window->show();
  window->activateWindow();
  if (!QTest::qWaitForWindowActive(window)) qWarning("%s is not active", qPrintable(window->objectName()));
  w->setFocus(Qt::TabFocusReason);
  return QApplication::focusWidget();
}

void WriteProject(Editor& ed, const QString& path, const char* name) {
  ed.objects().project_name = name;
  std::string error;
  QVERIFY2(WriteProjectFile(path.toStdString(), ed.maps(), ed.objects(), error), error.c_str());
  ed.objects().project_name.clear();
}

}  // namespace

class DialogKeysTest : public QObject {
  Q_OBJECT
 private slots:
  void continueOnTheSplash();
  void insertFramesOkAndCancel();
  void informationWindowCloses();
  void loadAndSaveFromTheKeyboard();
  void focusedButtonTakesEnter();
  void dialogsShareTheFolderOfTheLastPick();
  void typedPathInTheNameField();
  void folderListFindsByTyping();
  void browseOpensTheDesktopDialogOnTheFolder();
};

void DialogKeysTest::continueOnTheSplash() {
  auto ed = StartEditor(false);
  QVERIFY(!ed->main->isEnabled());
  QTest::keyClick(Focus(Find<QWidget>(ed->splash, "Button1")), Qt::Key_Return);
  QVERIFY(ed->main->isEnabled());
  QVERIFY(!ed->splash->isVisible());
}

void DialogKeysTest::insertFramesOkAndCancel() {
  auto ed = StartEditor();
  Click(ed->main, "View_Obj");
  Click(ed->menuObject, "BitBtn7");
  Click(ed->menuObject, "BitBtn11");
  // The number typed into the up-down, then Enter: "OK".
  QWidget* updown = Focus(Find<QSpinBox>(ed->insertFrames, "UpDown1"));
  QTest::keyClick(updown, Qt::Key_Up);
  QTest::keyClick(updown, Qt::Key_Up);
  QTest::keyClick(updown, Qt::Key_Return);
  QVERIFY(!ed->insertFrames->isVisible());
  QCOMPARE(ed->objects().frame_count[0], 3);
  QVERIFY(FiveWindowsAre(*ed, true));
  // Esc: "Cancel", nothing added.
  Click(ed->menuObject, "BitBtn11");
  QTest::keyClick(Focus(Find<QSpinBox>(ed->insertFrames, "UpDown1")), Qt::Key_Escape);
  QVERIFY(!ed->insertFrames->isVisible());
  QCOMPARE(ed->objects().frame_count[0], 3);
  QVERIFY(FiveWindowsAre(*ed, true));
}

void DialogKeysTest::informationWindowCloses() {
  auto ed = StartEditor();
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    Click(ed->main, "Statut");
    QWidget* name = Focus(Find<QLineEdit>(ed->infoWindow, "Edit3"));
    QTest::keyClicks(name, "ab");
    QTest::keyClick(name, key);
    QVERIFY(!ed->infoWindow->isVisible());
    QVERIFY(FiveWindowsAre(*ed, true));
  }
  QCOMPARE(ed->objects().project_name, std::string("abab"));
}

void DialogKeysTest::loadAndSaveFromTheKeyboard() {
  QTemporaryDir dir;
  auto ed = StartEditor();
  WriteProject(*ed, dir.filePath("first.kyr"), "first");
  WriteProject(*ed, dir.filePath("second.kyr"), "second");
  // Load: arrows in the file list, Enter opens.
  Click(ed->main, "Load");
  ed->loadProject->chooser()->setDirectory(dir.path());
  QWidget* files = Focus(ed->loadProject->chooser()->files());
  QTest::keyClick(files, Qt::Key_End);
  QVERIFY(Find<QWidget>(ed->loadProject, "BitBtn1")->isEnabled());
  QTest::keyClick(files, Qt::Key_Return);
  QVERIFY(!ed->loadProject->isVisible());
  QCOMPARE(QString::fromStdString(ed->objects().project_name).trimmed(), QStringLiteral("second"));
  // Esc closes it and reads nothing.
  Click(ed->main, "Load");
  QTest::keyClick(Focus(ed->loadProject->chooser()->files()), Qt::Key_Home);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QVERIFY(!ed->loadProject->isVisible());
  QVERIFY(FiveWindowsAre(*ed, true));
  QCOMPARE(QString::fromStdString(ed->objects().project_name).trimmed(), QStringLiteral("second"));
  // Save: a name typed into the edit (no click), Enter saves.
  Click(ed->main, "Save");
  QWidget* name = Focus(Find<QLineEdit>(ed->saveProject, "Edit1"));
  static_cast<QLineEdit*>(name)->selectAll();
  QTest::keyClicks(name, "third");
  QVERIFY(Find<QWidget>(ed->saveProject, "BitBtn2")->isEnabled());
  QTest::keyClick(name, Qt::Key_Enter, Qt::KeypadModifier);
  QVERIFY(!ed->saveProject->isVisible());
  QVERIFY(QFile::exists(dir.filePath("third.kyr")));
  Click(ed->main, "Save");
  QTest::keyClick(Focus(Find<QLineEdit>(ed->saveProject, "Edit1")), Qt::Key_Escape);
  QVERIFY(!ed->saveProject->isVisible());
  QVERIFY(FiveWindowsAre(*ed, true));
}

void DialogKeysTest::focusedButtonTakesEnter() {
  QTemporaryDir dir;
  auto ed = StartEditor();
  WriteProject(*ed, dir.filePath("p.kyr"), "p");
  Click(ed->main, "Load");
  ed->loadProject->chooser()->setDirectory(dir.path());
  QVERIFY(ClickListItem(ed->loadProject->chooser()->files(), "p.kyr"));
  // Tabbed to "Cancel", Enter presses "Cancel", not "Open".
  QTest::keyClick(Focus(Find<QWidget>(ed->loadProject, "BitBtn2")), Qt::Key_Return);
  QVERIFY(!ed->loadProject->isVisible());
  QVERIFY(ed->objects().project_name.empty());
}

void DialogKeysTest::dialogsShareTheFolderOfTheLastPick() {
  QTemporaryDir a, b;
  auto ed = StartEditor();
  WriteProject(*ed, a.filePath("in-a.kyr"), "a");
  QFile::copy(QStringLiteral(KYR_FIXTURES "/ase/cube_and_tetra.ase"), b.filePath("mesh.ase"));
  Click(ed->main, "Load");
  ed->loadProject->chooser()->setDirectory(a.path());
  QVERIFY(ClickListItem(ed->loadProject->chooser()->files(), "in-a.kyr"));
  Click(ed->loadProject, "BitBtn2");
  // The save dialog and the bitmap dialog open where the last file was picked.
  Click(ed->main, "Save");
  QCOMPARE(ed->saveProject->chooser()->directory(), a.path());
  Click(ed->saveProject, "BitBtn1");
  Click(ed->main, "View_Map");
  Click(ed->menuMap, "BitBtn5");
  Click(ed->menuMap, "BitBtn3");
  QCOMPARE(ed->bitmapDialog->chooser()->directory(), a.path());
  Click(ed->bitmapDialog, "BitBtn2");
  // A pick in the ASE dialog moves the shared folder; the load dialog follows it.
  Click(ed->main, "View_Obj");
  Click(ed->menuObject, "BitBtn7");
  ed->objects().frame_count[0] = 1;
  ed->menuObject->ObjectRefresh();
  Click(ed->menuObject, "BitBtn15");
  ed->aseDialog->chooser()->setDirectory(b.path());
  QVERIFY(ClickListItem(ed->aseDialog->chooser()->files(), "mesh.ase"));
  Click(ed->aseDialog, "BitBtn1");
  Click(ed->main, "Load");
  QCOMPARE(ed->loadProject->chooser()->directory(), b.path());
  // A folder only looked into, without a pick, moves no other dialog.
  ed->loadProject->chooser()->setDirectory(a.path());
  Click(ed->loadProject, "BitBtn2");
  Click(ed->menuObject, "BitBtn3DS");
  QCOMPARE(ed->import3dsDialog->chooser()->directory(), b.path());
  Click(ed->import3dsDialog, "BitBtn3");
  // The folder of a saved file is shared as well.
  Click(ed->main, "Save");
  auto* edit = Find<QLineEdit>(ed->saveProject, "Edit1");
  QTest::mouseClick(edit, Qt::LeftButton);
  edit->setText(a.filePath("saved"));
  Click(ed->saveProject, "BitBtn2");
  QVERIFY(QFile::exists(a.filePath("saved.kyr")));
  Click(ed->menuObject, "BitBtn15");
  QCOMPARE(ed->aseDialog->chooser()->directory(), a.path());
}

void DialogKeysTest::typedPathInTheNameField() {
  QTemporaryDir dir;
  QDir(dir.path()).mkdir("deep");
  auto ed = StartEditor();
  WriteProject(*ed, dir.filePath("deep/typed.kyr"), "typed");
  Click(ed->main, "Load");
  auto* name = Find<QLineEdit>(ed->loadProject, "Edit_Name");
  // A folder: the dialog goes there and stays.
  QWidget* field = Focus(name);
  QTest::keyClicks(field, dir.filePath("deep"));
  QTest::keyClick(field, Qt::Key_Return);
  QVERIFY(ed->loadProject->isVisible());
  QCOMPARE(ed->loadProject->chooser()->directory(), dir.filePath("deep"));
  QVERIFY(!Find<QWidget>(ed->loadProject, "BitBtn1")->isEnabled());
  // Nothing there: the reason, and nothing is opened.
  name->clear();
  QTest::keyClicks(field, "missing.kyr");
  QTest::keyClick(field, Qt::Key_Return);
  QVERIFY(ed->loadProject->isVisible());
  QVERIFY(Find<QLabel>(ed->loadProject, "Label_Error")->text().startsWith("no such file or folder"));
  // A file, relative to the folder shown: picked and opened by the same Enter.
  name->clear();
  QTest::keyClicks(field, "typed.kyr");
  QTest::keyClick(field, Qt::Key_Return);
  QVERIFY(!ed->loadProject->isVisible());
  QCOMPARE(QString::fromStdString(ed->objects().project_name).trimmed(), QStringLiteral("typed"));
  // A file the mask does not list is picked all the same.
  QFile::copy(dir.filePath("deep/typed.kyr"), dir.filePath("backup.old"));
  Click(ed->main, "Load");
  field = Focus(name);
  name->clear();
  QTest::keyClicks(field, dir.filePath("backup.old"));
  QTest::keyClick(field, Qt::Key_Return);
  QVERIFY(!ed->loadProject->isVisible());
  QCOMPARE(ed->loadProject->loadFileName(), dir.filePath("backup.old"));
}

void DialogKeysTest::folderListFindsByTyping() {
  QTemporaryDir dir;
  for (const char* sub : {"alpha", "beta", "bravo"}) QDir(dir.path()).mkdir(sub);
  auto ed = StartEditor();
  Click(ed->main, "Load");
  ed->loadProject->chooser()->setDirectory(dir.path());
  QWidget* folders = Focus(ed->loadProject->chooser()->folders());
  QTest::keyClicks(folders, "br");
  QCOMPARE(ed->loadProject->chooser()->folders()->currentItem()->text(), QStringLiteral("bravo"));
  QTest::keyClick(folders, Qt::Key_Return);  // opens the folder; the dialog stays
  QCOMPARE(ed->loadProject->chooser()->directory(), dir.filePath("bravo"));
  QVERIFY(ed->loadProject->isVisible());
}

void DialogKeysTest::browseOpensTheDesktopDialogOnTheFolder() {
  QTemporaryDir dir;
  auto ed = StartEditor();
  WriteProject(*ed, dir.filePath("browsed.kyr"), "browsed");
  Click(ed->main, "Load");
  ed->loadProject->chooser()->setDirectory(dir.path());
  QString shown_folder;
  QTimer::singleShot(0, [&] {
    auto* desktop = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    QVERIFY(desktop != nullptr);
    shown_folder = desktop->directory().absolutePath();
    desktop->selectFile(dir.filePath("browsed.kyr"));
    static_cast<QDialog*>(desktop)->accept();  // its "Open" or "Save"
  });
  Click(ed->loadProject, "BitBtn_Browse");
  QCOMPARE(shown_folder, dir.path());
  QCOMPARE(ed->loadProject->chooser()->selectedFileName(), QStringLiteral("browsed.kyr"));
  QCOMPARE(Find<QLineEdit>(ed->loadProject, "Edit_Name")->text(), QStringLiteral("browsed.kyr"));
  QVERIFY(Find<QWidget>(ed->loadProject, "BitBtn1")->isEnabled());
  // The save dialog's "Browse..." chooses the name to save under.
  Click(ed->loadProject, "BitBtn2");
  Click(ed->main, "Save");
  QTimer::singleShot(0, [&] {
    auto* desktop = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    QVERIFY(desktop != nullptr);
    desktop->selectFile(dir.filePath("chosen.kyr"));
    static_cast<QDialog*>(desktop)->accept();  // its "Open" or "Save"
  });
  Click(ed->saveProject, "BitBtn_Browse");
  QCOMPARE(Find<QLineEdit>(ed->saveProject, "Edit1")->text(), QStringLiteral("chosen.kyr"));
  Click(ed->saveProject, "BitBtn2");
  QVERIFY(QFile::exists(dir.filePath("chosen.kyr")));
}

QTEST_MAIN(DialogKeysTest)
#include "test_dialog_keys.moc"
