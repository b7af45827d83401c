// The dialogs from the keyboard: Enter presses the accepting button and Esc "Cancel"; the file
// dialogs keep a folder per kind of file, take a typed path, find folders by typing, and browse
// with the desktop's file dialog.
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
  if (!Activate(window)) qWarning("%s is not active", qPrintable(window->objectName()));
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
  void eachKindOfFileHasItsFolder();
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

void DialogKeysTest::eachKindOfFileHasItsFolder() {
  QTemporaryDir projects, meshes, other_meshes, images;
  auto ed = StartEditor();
  const QString start = QDir::currentPath();
  WriteProject(*ed, projects.filePath("in-a.kyr"), "a");
  QFile::copy(QStringLiteral(KYR_FIXTURES "/ase/cube_and_tetra.ase"), meshes.filePath("mesh.ase"));
  QFile::copy(QStringLiteral(KYR_FIXTURES "/3ds/triangle.3ds"), other_meshes.filePath("t.3ds"));
  QFile::copy(QStringLiteral(KYR_FIXTURES "/bmp/image-2x2-32bit.bmp"), images.filePath("p.bmp"));
  auto open_bitmap = [&] {
    Click(ed->main, "View_Map");
    Click(ed->menuMap, "BitBtn5");
    Click(ed->menuMap, "BitBtn3");
    return ed->bitmapDialog->chooser();
  };
  auto open_ase = [&] {
    Click(ed->menuObject, "BitBtn15");
    return ed->aseDialog->chooser();
  };
  Click(ed->main, "View_Obj");
  Click(ed->menuObject, "BitBtn7");
  ed->objects().frame_count[0] = 1;
  ed->menuObject->ObjectRefresh();

  // A project picked and opened: the project dialogs go there; images and meshes stay in the
  // start folder.
  Click(ed->main, "Load");
  ed->loadProject->chooser()->setDirectory(projects.path());
  QVERIFY(ClickListItem(ed->loadProject->chooser()->files(), "in-a.kyr"));
  Click(ed->loadProject, "BitBtn1");
  Click(ed->main, "Save");
  QCOMPARE(ed->saveProject->chooser()->directory(), projects.path());
  Click(ed->saveProject, "BitBtn1");
  QCOMPARE(open_bitmap()->directory(), start);
  // An image picked: the bitmap dialog's folder, and no other.
  ed->bitmapDialog->chooser()->setDirectory(images.path());
  QVERIFY(ClickListItem(ed->bitmapDialog->chooser()->files(), "p.bmp"));
  Click(ed->bitmapDialog, "BitBtn2");
  QCOMPARE(open_ase()->directory(), start);
  // A mesh picked in the ASE dialog: the 3DS dialog opens there too.
  ed->aseDialog->chooser()->setDirectory(meshes.path());
  QVERIFY(ClickListItem(ed->aseDialog->chooser()->files(), "mesh.ase"));
  QCOMPARE(Find<QLineEdit>(ed->aseDialog, "Edit_Name")->text(), QStringLiteral("mesh.ase"));
  Click(ed->aseDialog, "BitBtn1");
  Click(ed->menuObject, "BitBtn3DS");
  QCOMPARE(ed->import3dsDialog->chooser()->directory(), meshes.path());
  // A mesh picked in the 3DS dialog elsewhere: the ASE dialog follows, without its old name.
  ed->import3dsDialog->chooser()->setDirectory(other_meshes.path());
  QVERIFY(ClickListItem(ed->import3dsDialog->chooser()->files(), "t.3ds"));
  Click(ed->import3dsDialog, "BitBtn3");
  QCOMPARE(open_ase()->directory(), other_meshes.path());
  QCOMPARE(Find<QLineEdit>(ed->aseDialog, "Edit_Name")->text(), QString());
  QVERIFY(!Find<QWidget>(ed->aseDialog, "BitBtn2")->isEnabled());
  // A name typed and left without Enter is gone at the next opening.
  QTest::keyClicks(Focus(Find<QLineEdit>(ed->aseDialog, "Edit_Name")), "typed.ase");
  Click(ed->aseDialog, "BitBtn1");
  open_ase();
  QCOMPARE(Find<QLineEdit>(ed->aseDialog, "Edit_Name")->text(), QString());
  Click(ed->aseDialog, "BitBtn1");
  // The other kinds kept their folders, and the bitmap dialog its pick.
  QCOMPARE(open_bitmap()->directory(), images.path());
  QCOMPARE(Find<QLineEdit>(ed->bitmapDialog, "Edit_Name")->text(), QStringLiteral("p.bmp"));
  Click(ed->bitmapDialog, "BitBtn2");
  Click(ed->main, "Load");
  QCOMPARE(ed->loadProject->chooser()->directory(), projects.path());
  // A folder only looked into, without a pick, moves no other dialog.
  ed->loadProject->chooser()->setDirectory(start);
  Click(ed->loadProject, "BitBtn2");
  Click(ed->main, "Save");
  QCOMPARE(ed->saveProject->chooser()->directory(), projects.path());
  // The folder of a saved project is the load dialog's too.
  auto* edit = Find<QLineEdit>(ed->saveProject, "Edit1");
  QTest::mouseClick(edit, Qt::LeftButton);
  edit->setText(other_meshes.filePath("saved"));
  Click(ed->saveProject, "BitBtn2");
  QVERIFY(QFile::exists(other_meshes.filePath("saved.kyr")));
  Click(ed->main, "Load");
  QCOMPARE(ed->loadProject->chooser()->directory(), other_meshes.path());
  Click(ed->loadProject, "BitBtn2");
  QCOMPARE(open_bitmap()->directory(), images.path());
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
