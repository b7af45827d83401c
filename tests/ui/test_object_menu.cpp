// The object menu: objects, frames, the view controls and the object view.
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

#include "ui/ase_dialog.h"
#include "ui/editor.h"
#include "ui/insert_frames_dialog.h"
#include "ui/main_toolbar.h"
#include "ui/object_menu.h"
#include "ui/object_view.h"
#include "ui_support.h"

using namespace kyr;
using namespace kyr::ui;
using namespace kyr::uitest;

namespace {

// Lookups by object name, so each check names a control as the form declares it; Down reads a tool
// button's checked state, which is how a pressed speed button shows.
QString Text(QWidget* form, const char* label) { return Find<QLabel>(form, label)->text(); }
bool Enabled(QWidget* form, const char* name) { return Find<QWidget>(form, name)->isEnabled(); }
bool Down(QWidget* form, const char* name) { return Find<QToolButton>(form, name)->isChecked(); }

// The editor with the object menu open (its view surface created), as after "Object menu".
std::unique_ptr<Editor> OpenObjectMenu() {
  auto ed = StartEditor();
  Click(ed->main, "View_Obj");
  return ed;
}

// Compares every pixel with opaque black: qRgb sets alpha to 255, so a transparent black pixel
// counts as not black, while an image of no pixels counts as all black.
bool AllBlack(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != qRgb(0, 0, 0)) return false;
  return true;
}

}  // namespace

// Each private slot is a Qt Test function, run in declaration order; initialStates_data feeds its
// rows to initialStates, and every test builds its own editor, so no state passes from one test to
// the next.
class ObjectMenuTest : public QObject {
  Q_OBJECT
 private slots:
  void initialStates_data();
  void initialStates();
  void formFrame();
  void noObjects();
  void addTwiceThenNext();
  void addFramesAndCancel();
  void currentFrameBelongsToEachObject();
  void nameEditKeepsEighteenCharacters();
  void nameTypedBeforeTheFirstAdd();
  void closeThenFlatRendersWithoutShowing();
  void zBarExtremes();
  void scrollBarsShowTheirValues();
  void viewLetterEnables();
  void undefinedFrameDrawsBlack();
  void defineDialogClosedByFrame();
  void objectLimit();
  void frameLimit();
  void faceLetterRefreshesSwatchesAndRamp();
  void infoPage();
};

// One row per button of the object menu: its object name, caption, tooltip, whether it starts
// enabled and whether it starts checked. The texts must match the form's exactly, since
// initialStates compares them with QCOMPARE.
void ObjectMenuTest::initialStates_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("hint");
  QTest::addColumn<bool>("enabled");
  QTest::addColumn<bool>("down");
  // The row's tag is the object name, and `d` defaults to false, so only the five buttons that
  // start checked (E, RGB, Close, FLAT, Perspective) pass a fifth value.
  auto row = [](const char* n, const char* c, const char* h, bool e, bool d = false) {
    QTest::newRow(n) << n << c << h << e << d;
  };
  row("SpeedButton3", "E", "Edit", true, true);
  row("SpeedButton2", "V", "View", false);
  row("SpeedButton1", "F", "Face", false);
  row("SpeedButton4", "I", "Information", true);
  row("SpeedButton6", "P", "Plannar mapping", true);
  row("SpeedButton7", "S", "Spherical mapping", false);
  row("SpeedButton8", "C", "Cylindral mapping", false);
  row("SpeedButtonB", "B", "Box mapping", false);
  row("BitBtn3", "Apply", "Apply mapping", false);
  row("SpeedButton10", "Adjust", "", false);
  row("BitBtn22", "Update", "", false);
  row("SpeedButton9", "RGB", "Single color mode", true, true);
  row("SpeedButton22", "Grad.", "Gradian mode", true);
  row("BitBtn16", "EDIT", "Edit color", true);
  row("SpeedButton19", "Flat", "Apply flat color", true);
  row("SpeedButton20", "Gour.", "Apply gouraud", true);
  row("BitBtn13", "Apply", "Apply environment mapping", false);
  row("BitBtn18", "Remove", "Remove environment mapping", false);
  row("BitBtn23", "Apply", "", false);
  row("BitBtn19", "Remove", "", false);
  row("BitBtn17", "Invert", "", false);
  row("SpeedButton15", "Face", "Box selection", false);
  row("BitBtn1", "ALL", "Select all faces", false);
  row("BitBtn2", "Non.", "Deselect all faces", false);
  row("BitBtn4", "Inv.", "invert selection", false);
  row("SpeedButton12", "All", "View object", true);
  row("SpeedButton13", "Selected", "View selected faces", true);
  row("SpeedButton14", "Close", "", true, true);
  row("SpeedButton11", "FLAT", "Flat mode rendering", true, true);
  row("SpeedButton16", "MAP", "Mapping mode rendering", true);
  row("SpeedButton21", "Perspective", "", true, true);
  row("SpeedButton23", "Animated", "", false);
  row("SpeedButton18", "Back faced", "", true);
  row("BitBtn5", "Prev.", "Previous object", true);
  row("BitBtn6", "Next", "Next object", true);
  row("BitBtn7", "Add", "Add object", true);
  row("BitBtn8", "Delete", "", false);
  row("BitBtn9", "Prev.", "Previous frame", false);
  row("BitBtn10", "Next", "Next frame", false);
  row("BitBtn11", "Add", "Add frame", false);
  row("BitBtn12", "Insert", "Insert frames before the current frame", false);
  row("BitBtn15", "Define", "Load frame", false);
  row("BitBtn14", "Edit", "Edit frame (no function yet)", false);
  row("SpeedButton5", "Animated", "", false);
  row("BitBtn20", "-", "", false);
  row("BitBtn21", "+", "", false);
}

// Uses StartEditor rather than OpenObjectMenu, so the states are those before the menu has been
// opened. findChild by QAbstractButton finds both the tool buttons and the other buttons; a name
// not found fails the row at the QVERIFY, and isChecked is false for a button that cannot be
// checked.
void ObjectMenuTest::initialStates() {
  QFETCH(QString, name);
  QFETCH(QString, caption);
  QFETCH(QString, hint);
  QFETCH(bool, enabled);
  QFETCH(bool, down);
  auto ed = StartEditor();
  auto* b = ed->menuObject->findChild<QAbstractButton*>(name);
  QVERIFY(b);
  QCOMPARE(b->text(), caption);
  QCOMPARE(b->toolTip(), hint);
  QCOMPARE(b->isEnabled(), enabled);
  QCOMPARE(b->isChecked(), down);
}

void ObjectMenuTest::formFrame() {
  // The checks below read the menu's own window (title, size, place), which only the
  // separate-window layout has.
  if (InMainWindow()) QSKIP("the classic windows' places and visibility");
  auto ed = StartEditor();
  TMenu_Object* m = ed->menuObject;
  QCOMPARE(m->windowTitle(), QStringLiteral("Menu_Object"));
  QCOMPARE(m->size(), QSize(105, 537));
  // The menu sits 110 pixels left of the primary screen's right edge and 100 down: on a screen
  // 1920 wide that is x 1810.
  QCOMPARE(m->pos(), QPoint(QGuiApplication::primaryScreen()->geometry().width() - 110, 100));
  QCOMPARE(m->notebook()->currentIndex(), 0);  // "Texture", although "E" is down
  for (const char* page : {"Texture", "View", "Edit", "Info"}) QVERIFY(m->notebook()->findChild<QWidget*>(page));
  for (const char* group : {"Texture", "Color", "Environment", "Transparancy", "Normales", "Select"}) {
    bool found = false;
    // findChildren searches the whole first page, so a group inside another group still counts;
    // each title needs only one match.
    for (QGroupBox* g : m->notebook()->widget(0)->findChildren<QGroupBox*>()) found |= g->title() == group;
    QVERIFY2(found, group);
  }
  // All ten counters and positions start at "0", Label29 at "No".
  for (const char* label : {"Label6", "Label7", "Label1", "Label4", "Label2", "Label14", "Label15", "Label16", "Label17", "Label18"})
    QCOMPARE(Text(m, label), QStringLiteral("0"));
  QCOMPARE(Text(m, "Label29"), QStringLiteral("No"));
  QCOMPARE(Find<QLineEdit>(m, "Edit1")->toolTip(), QStringLiteral("Object name"));
  // Three movement bars, the third (the z bar) twice as wide at -256 … 256, and three angle bars
  // over 0 … 511; all step by 10 a page and start at 0.
  const struct {
    const char* bar;
    int min, max;
  } bars[] = {{"ScrollBar1", -128, 128}, {"ScrollBar2", -128, 128}, {"ScrollBar3", -256, 256},
              {"ScrollBar4", 0, 511},   {"ScrollBar5", 0, 511},   {"ScrollBar6", 0, 511}};
  for (const auto& b : bars) {
    auto* bar = Find<QScrollBar>(m, b.bar);
    QCOMPARE(bar->minimum(), b.min);
    QCOMPARE(bar->maximum(), b.max);
    QCOMPARE(bar->pageStep(), 10);
    QCOMPARE(bar->value(), 0);
  }
  // The object view: fixed, 398 by 398, a close box and no maximise box.
  QCOMPARE(ed->objRender->size(), QSize(398, 398));
  QVERIFY(ed->objRender->windowFlags() & Qt::WindowCloseButtonHint);
  QVERIFY(!(ed->objRender->windowFlags() & Qt::WindowMaximizeButtonHint));
  QCOMPARE(ed->objRender->minimumSize(), ed->objRender->maximumSize());
  // Its close box only hides the menu.
  ed->menuObject->show();
  ed->menuObject->close();
  QVERIFY(!ed->menuObject->isVisible());
  QVERIFY(FiveWindowsAre(*ed, true));
}

void ObjectMenuTest::noObjects() {
  auto ed = OpenObjectMenu();
  TMenu_Object* m = ed->menuObject;
  // Shown first so that the check after each step proves that stepping with no objects hides the
  // view, not that it was never shown.
  ed->objRender->show();
  for (const char* step : {"BitBtn6", "BitBtn5"}) {
    Click(m, step);
    QCOMPARE(ed->objects().current_object, 0);
    QCOMPARE(Text(m, "Label6"), QStringLiteral("0"));
    QCOMPARE(Text(m, "Label1"), QStringLiteral("0"));
    QCOMPARE(Text(m, "Label4"), QStringLiteral("0"));
    for (const char* b : {"BitBtn9", "BitBtn10", "BitBtn12", "BitBtn14", "BitBtn15", "SpeedButton2", "SpeedButton1"})
      QVERIFY2(!Enabled(m, b), b);
    QVERIFY(!ed->objRender->isVisible());
  }
}

// The first "Add" enables "Add frame"; the second keeps object 0 current and only raises the count
// in Label7 to 2.
void ObjectMenuTest::addTwiceThenNext() {
  auto ed = OpenObjectMenu();
  TMenu_Object* m = ed->menuObject;
  Click(m, "BitBtn7");
  QVERIFY(Enabled(m, "BitBtn11"));
  Click(m, "BitBtn7");
  QCOMPARE(Text(m, "Label6"), QStringLiteral("0"));
  QCOMPARE(Text(m, "Label7"), QStringLiteral("2"));
  QCOMPARE(ed->objects().current_object, 0);
  // Object 1 gets a name and a cube of two frames written straight into the data; "Next" then
  // shows both, and Label4 reads its 2 frames.
  ed->objects().object_name[1] = "second";
  PutCube(ed->objects(), 1, 60, 2, "second");
  Click(m, "BitBtn6");
  QCOMPARE(ed->objects().current_object, 1);
  QCOMPARE(Text(m, "Label6"), QStringLiteral("1"));
  QCOMPARE(Find<QLineEdit>(m, "Edit1")->text(), QStringLiteral("second"));
  QCOMPARE(Text(m, "Label4"), QStringLiteral("2"));
  for (const char* b : {"BitBtn9", "BitBtn10", "BitBtn11", "BitBtn12", "BitBtn15", "SpeedButton2", "SpeedButton1"})
    QVERIFY2(Enabled(m, b), b);
  // The frame group's "Edit" has nothing to do: it stays off whatever the frames.
  QVERIFY(!Enabled(m, "BitBtn14"));
  Click(m, "BitBtn6");  // at the end: stays
  QCOMPARE(ed->objects().current_object, 1);
  Click(m, "BitBtn5");
  QCOMPARE(Text(m, "Label6"), QStringLiteral("0"));
  QVERIFY(!Enabled(m, "SpeedButton2"));
  QVERIFY(Enabled(m, "BitBtn11"));  // left as it was
}

// The insert-frames spin box takes 1 … 100, and its Label1 mirrors the number.
void ObjectMenuTest::addFramesAndCancel() {
  auto ed = OpenObjectMenu();
  TMenu_Object* m = ed->menuObject;
  Click(m, "BitBtn7");
  auto* spin = Find<QSpinBox>(ed->insertFrames, "UpDown1");
  QCOMPARE(spin->minimum(), 1);
  QCOMPARE(spin->maximum(), 100);
  Click(m, "BitBtn11");
  QVERIFY(ed->insertFrames->isVisible());
  QVERIFY(FiveWindowsAre(*ed, false));
  spin->setValue(3);
  QCOMPARE(Text(ed->insertFrames, "Label1"), QStringLiteral("3"));
  Click(ed->insertFrames, "BitBtn1");
  QVERIFY(!ed->insertFrames->isVisible());
  QVERIFY(FiveWindowsAre(*ed, true));
  // Frames add up: 3 now, then 3 + 2 = 5 below, and the cancelled 7 (BitBtn2) leaves 5.
  QCOMPARE(ed->objects().frame_count[0], 3);
  QCOMPARE(Text(m, "Label4"), QStringLiteral("3"));
  for (const char* b : {"BitBtn9", "BitBtn10", "BitBtn15"}) QVERIFY2(Enabled(m, b), b);

  Click(m, "BitBtn11");
  QCOMPARE(spin->value(), 3);  // the dialog keeps its number
  spin->setValue(2);
  Click(ed->insertFrames, "BitBtn1");
  QCOMPARE(ed->objects().frame_count[0], 5);
  QCOMPARE(Text(m, "Label4"), QStringLiteral("5"));

  Click(m, "BitBtn11");
  spin->setValue(7);
  Click(ed->insertFrames, "BitBtn2");
  QCOMPARE(ed->objects().frame_count[0], 5);
  QVERIFY(FiveWindowsAre(*ed, true));
  // No frame data is created.
  for (int f = 0; f < 5; ++f) QVERIFY(ed->objects().vertex_block[0][f].empty());
}

// Object 0 has three frames and object 1 two; ObjectRefresh makes the menu read what PutCube
// wrote.
void ObjectMenuTest::currentFrameBelongsToEachObject() {
  auto ed = OpenObjectMenu();
  TMenu_Object* m = ed->menuObject;
  PutCube(ed->objects(), 0, 60, 3);
  PutCube(ed->objects(), 1, 40, 2);
  m->ObjectRefresh();
  // Object 0 steps 0 → 1 → 2; the third click finds the last frame and stays at 2. Object 1 then
  // shows its own frame 0, goes to 1, and switching back shows object 0 still at 2 while object 1
  // keeps 1.
  Click(m, "BitBtn10");
  Click(m, "BitBtn10");
  Click(m, "BitBtn10");  // on the last frame: unchanged
  QCOMPARE(Text(m, "Label1"), QStringLiteral("2"));
  Click(m, "BitBtn6");
  QCOMPARE(Text(m, "Label1"), QStringLiteral("0"));
  Click(m, "BitBtn10");
  Click(m, "BitBtn5");
  QCOMPARE(Text(m, "Label1"), QStringLiteral("2"));
  QCOMPARE(ed->objects().current_frame[1], 1);
  // Three "Prev." clicks go 2 → 1 → 0, the third stopping at frame 0.
  Click(m, "BitBtn9");
  Click(m, "BitBtn9");
  Click(m, "BitBtn9");
  QCOMPARE(Text(m, "Label1"), QStringLiteral("0"));
}

// Twenty-four characters typed, eighteen kept: "a-name-of-twenty-f" is eighteen long. The object's
// name follows each keystroke, and clearing the edit empties it.
void ObjectMenuTest::nameEditKeepsEighteenCharacters() {
  auto ed = OpenObjectMenu();
  TMenu_Object* m = ed->menuObject;
  Click(m, "BitBtn7");
  auto* edit = Find<QLineEdit>(m, "Edit1");
  edit->setFocus();
  QTest::keyClicks(edit, "a-name-of-twenty-four-ch");
  QCOMPARE(edit->text(), QStringLiteral("a-name-of-twenty-f"));
  QCOMPARE(ed->objects().object_name[0], std::string("a-name-of-twenty-f"));
  edit->clear();
  QCOMPARE(ed->objects().object_name[0], std::string());
}

// Typed with no object yet: the edit keeps "Car", and the first "Add" takes it as the new object's
// name.
void ObjectMenuTest::nameTypedBeforeTheFirstAdd() {
  auto ed = OpenObjectMenu();
  TMenu_Object* m = ed->menuObject;
  auto* edit = Find<QLineEdit>(m, "Edit1");
  edit->setFocus();
  QTest::keyClicks(edit, "Car");
  Click(m, "BitBtn7");
  QCOMPARE(ed->objects().object_count, 1);
  QCOMPARE(edit->text(), QStringLiteral("Car"));
  QCOMPARE(ed->objects().object_name[0], std::string("Car"));
  // The second object starts without a name; the edit still shows the current object's.
  Click(m, "BitBtn7");
  QCOMPARE(edit->text(), QStringLiteral("Car"));
  QCOMPARE(ed->objects().object_name[1], std::string());
  Click(m, "BitBtn6");
  QCOMPARE(edit->text(), QString());
  // Undo takes back both adds; the first with its name.
  ed->hub()->Undo();
  ed->hub()->Undo();
  QCOMPARE(ed->objects().object_count, 0);
  QCOMPARE(edit->text(), QStringLiteral("Car"));  // as typed before the first "Add"
  ed->hub()->Redo();
  QCOMPARE(ed->objects().object_name[0], std::string("Car"));
  QCOMPARE(edit->text(), QStringLiteral("Car"));
}

// With a cube in object 0, "V" enables the view controls used below.
void ObjectMenuTest::closeThenFlatRendersWithoutShowing() {
  auto ed = OpenObjectMenu();
  TMenu_Object* m = ed->menuObject;
  PutCube(ed->objects(), 0);
  m->ObjectRefresh();
  Click(m, "SpeedButton2");
  Click(m, "SpeedButton12");  // "All" shows and renders
  QVERIFY(ed->objRender->isVisible());
  QVERIFY(!AllBlack(ed->objRender->presentation()->picture()));
  Click(m, "SpeedButton14");  // "Close" hides without rendering
  QVERIFY(!ed->objRender->isVisible());
  // Hidden by "Close", the view still renders once on "FLAT": presentCount rises by one while it
  // stays hidden.
  const int presents = ed->objRender->presentation()->presentCount();
  Click(m, "SpeedButton11");
  QCOMPARE(ed->objRender->presentation()->presentCount(), presents + 1);
  QVERIFY(!ed->objRender->isVisible());
  Click(m, "SpeedButton12");
  QVERIFY(ed->objRender->isVisible());
  // "Selected" with no face selected shows an empty picture; with one, only that face.
  Click(m, "SpeedButton13");
  QVERIFY(AllBlack(ed->objRender->presentation()->picture()));
  // Selecting every face makes "Selected" draw something; the flags are cleared again afterwards.
  ed->objects().SelectionFlags.fill(1);
  Click(m, "SpeedButton13");
  QVERIFY(!AllBlack(ed->objRender->presentation()->picture()));
  ed->objects().SelectionFlags.fill(0);
}

// A large cube with the z bar at both ends and back; Label15 must follow each value.
void ObjectMenuTest::zBarExtremes() {
  auto ed = OpenObjectMenu();
  TMenu_Object* m = ed->menuObject;
  PutCube(ed->objects(), 0, 3000);
  m->ObjectRefresh();
  Click(m, "SpeedButton2");
  for (int z : {-256, 256, 0}) {
    Find<QScrollBar>(m, "ScrollBar3")->setValue(z);
    QCOMPARE(Text(m, "Label15"), QString::number(z));
  }
  // "Perspective" starts checked, so this click turns it off, and the extremes are tried again in
  // parallel projection.
  Click(m, "SpeedButton21");  // parallel projection at the extremes too
  for (int z : {-256, 256}) Find<QScrollBar>(m, "ScrollBar3")->setValue(z);
  QVERIFY(!m->ReadViewControls().perspective);
}

void ObjectMenuTest::scrollBarsShowTheirValues() {
  auto ed = OpenObjectMenu();
  TMenu_Object* m = ed->menuObject;
  PutCube(ed->objects(), 0);
  m->ObjectRefresh();
  const struct {
    const char* bar;
    const char* label;
    int value;
  } cases[] = {{"ScrollBar1", "Label2", -128}, {"ScrollBar2", "Label14", 128}, {"ScrollBar4", "Label16", 511},
               {"ScrollBar5", "Label17", 37},  {"ScrollBar6", "Label18", 1}};
  // Each bar change renders exactly once more, so the count must grow by one per case.
  int presents = ed->objRender->presentation()->presentCount();
  for (const auto& c : cases) {
    Find<QScrollBar>(m, c.bar)->setValue(c.value);
    QCOMPARE(Text(m, c.label), QString::number(c.value));
    QCOMPARE(ed->objRender->presentation()->presentCount(), ++presents);
  }
  const ViewControls v = m->ReadViewControls();
  QCOMPARE(v.move_x, -128);
  QCOMPARE(v.move_y, 128);
  QCOMPARE(v.ax, 511);
  QCOMPARE(v.ay, 37);
  QCOMPARE(v.az, 1);
  // A single step past 511 is clamped by the bar itself.
  Find<QScrollBar>(m, "ScrollBar4")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  QCOMPARE(Find<QScrollBar>(m, "ScrollBar4")->value(), 511);  // stops at 511
}

// With an object but no geometry, calling the handler directly leaves FLAT, All and Selected off
// and Close down.
void ObjectMenuTest::viewLetterEnables() {
  auto ed = OpenObjectMenu();
  TMenu_Object* m = ed->menuObject;
  Click(m, "BitBtn7");
  m->SpeedButton2Click();  // "V" is disabled here; its handler still decides from the object
  for (const char* b : {"SpeedButton11", "SpeedButton12", "SpeedButton13"}) QVERIFY2(!Enabled(m, b), b);
  QVERIFY(Down(m, "SpeedButton14"));
  PutCube(ed->objects(), 0);
  m->ObjectRefresh();
  // Once the object has geometry, "V" turns the notebook to page 1 (View) and enables the three
  // render buttons.
  Click(m, "SpeedButton2");
  QCOMPARE(m->notebook()->currentIndex(), 1);
  for (const char* b : {"SpeedButton11", "SpeedButton12", "SpeedButton13"}) QVERIFY2(Enabled(m, b), b);
}

// PutCube gives two frames, of which only frame 0 holds vertices; frame 0 draws, frame 1 draws
// black in FLAT and in MAP alike.
void ObjectMenuTest::undefinedFrameDrawsBlack() {
  auto ed = OpenObjectMenu();
  TMenu_Object* m = ed->menuObject;
  PutCube(ed->objects(), 0, 60, 2);  // frame 1 added but never defined
  m->ObjectRefresh();
  Click(m, "SpeedButton2");
  Click(m, "SpeedButton12");
  QVERIFY(!AllBlack(ed->objRender->presentation()->picture()));
  Click(m, "BitBtn10");
  QCOMPARE(ed->objects().current_frame[0], 1);
  QVERIFY(AllBlack(ed->objRender->presentation()->picture()));
  Click(m, "SpeedButton16");  // "MAP" reads no absent data either
  QVERIFY(AllBlack(ed->objRender->presentation()->picture()));
}

// One object with one frame, so "Define" (BitBtn15) is enabled and opens the ASE dialog, which
// holds the other windows until closed.
void ObjectMenuTest::defineDialogClosedByFrame() {
  auto ed = OpenObjectMenu();
  TMenu_Object* m = ed->menuObject;
  Click(m, "BitBtn7");
  Click(m, "BitBtn11");
  Click(ed->insertFrames, "BitBtn1");
  Click(m, "BitBtn15");
  QVERIFY(ed->aseDialog->isVisible());
  QVERIFY(FiveWindowsAre(*ed, false));
  ed->aseDialog->close();
  QVERIFY(!ed->aseDialog->isVisible());
  QVERIFY(FiveWindowsAre(*ed, true));
  // The insert-frames dialog too.
  Click(m, "BitBtn11");
  ed->insertFrames->close();
  QVERIFY(FiveWindowsAre(*ed, true));
  QCOMPARE(ed->objects().frame_count[0], 1);
}

// The count is set to 255 directly, so one "Add" reaches the limit of 256; the button turns off
// and its tooltip names the limit.
void ObjectMenuTest::objectLimit() {
  auto ed = OpenObjectMenu();
  TMenu_Object* m = ed->menuObject;
  ed->objects().object_count = 255;
  Click(m, "BitBtn7");
  QCOMPARE(ed->objects().object_count, 256);
  QCOMPARE(Text(m, "Label7"), QStringLiteral("256"));
  QVERIFY(!Enabled(m, "BitBtn7"));
  QVERIFY(Find<QWidget>(m, "BitBtn7")->toolTip().contains("256"));
  // The handler itself refuses at 256, not only the disabled button.
  m->BitBtn7Click();  // even called directly, nothing changes
  QCOMPARE(ed->objects().object_count, 256);
}

// With 250 frames, 10 more are refused and the dialog stays with "6 more" (256 - 250); 6 are
// accepted, reaching 256, and "Add frame" turns off.
void ObjectMenuTest::frameLimit() {
  auto ed = OpenObjectMenu();
  TMenu_Object* m = ed->menuObject;
  PutCube(ed->objects(), 0, 60, 250);
  m->ObjectRefresh();
  Click(m, "BitBtn11");
  Find<QSpinBox>(ed->insertFrames, "UpDown1")->setValue(10);
  Click(ed->insertFrames, "BitBtn1");
  QVERIFY(ed->insertFrames->isVisible());  // refused, with the reason
  QVERIFY(Find<QLabel>(ed->insertFrames, "Label2")->text().contains("6 more"));
  QCOMPARE(ed->objects().frame_count[0], 250);
  Find<QSpinBox>(ed->insertFrames, "UpDown1")->setValue(6);
  Click(ed->insertFrames, "BitBtn1");
  QCOMPARE(ed->objects().frame_count[0], 256);
  QVERIFY(!Enabled(m, "BitBtn11"));
  QVERIFY(FiveWindowsAre(*ed, true));
}

// A paint colour and a ramp entry are changed behind the menu's back; "F" must redraw the swatches
// and the ramp from the data.
void ObjectMenuTest::faceLetterRefreshesSwatchesAndRamp() {
  auto ed = OpenObjectMenu();
  TMenu_Object* m = ed->menuObject;
  PutCube(ed->objects(), 0);
  m->ObjectRefresh();
  ed->objects().paint_colours[1] = RGB{10, 20, 30};
  ed->objects().colour_ramp[8] = RGB{200, 100, 50};
  Click(m, "SpeedButton1");
  QCOMPARE(m->notebook()->currentIndex(), 0);
  QVERIFY(Find<QWidget>(m, "Shape2")->styleSheet().contains("rgb(10, 20, 30)"));
  // Shape1 must still show red.
  QVERIFY(Find<QWidget>(m, "Shape1")->styleSheet().contains("rgb(255, 0, 0)"));
  const QImage ramp = Find<QLabel>(m, "PaintBox1")->pixmap().toImage();
  // Pixel (5, 2) of the ramp picture must carry the colour put in entry 8.
  QCOMPARE(QColor(ramp.pixel(5, 2)), QColor(200, 100, 50));
  QVERIFY(Find<QWidget>(m, "SpeedButton6")->isEnabled() == false);  // no texture to map with
}

// The info page shows the cube's 8 vertices and 12 faces when "I" is clicked.
void ObjectMenuTest::infoPage() {
  auto ed = OpenObjectMenu();
  TMenu_Object* m = ed->menuObject;
  PutCube(ed->objects(), 0);
  m->ObjectRefresh();
  Click(m, "SpeedButton4");
  QCOMPARE(m->notebook()->currentIndex(), 3);
  QCOMPARE(Text(m, "Label21"), QStringLiteral("8"));
  QCOMPARE(Text(m, "Label22"), QStringLiteral("12"));
  // Changed directly, the face count stays stale until the page is left ("E" turns to page 2) and
  // "I" is clicked again.
  ed->objects().face_count[0] = 6;  // not shown until "I" again
  QCOMPARE(Text(m, "Label22"), QStringLiteral("12"));
  Click(m, "SpeedButton3");
  QCOMPARE(m->notebook()->currentIndex(), 2);
  Click(m, "SpeedButton4");
  QCOMPARE(Text(m, "Label22"), QStringLiteral("6"));
}

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because
// Q_OBJECT is declared in this .cpp.
QTEST_MAIN(ObjectMenuTest)
#include "test_object_menu.moc"
