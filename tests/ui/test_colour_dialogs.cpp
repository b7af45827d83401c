// The gradient editor and the colour definition dialog: opening, the boxes and bars, "OK",
// "Cancel" and the frame's close box.
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "colour/ramp.h"
#include "ui/change_hub.h"
#include "ui/colour_dialog.h"
#include "ui/editor.h"
#include "ui/gradient_editor.h"
#include "ui/main_toolbar.h"
#include "ui/splash.h"
#include "ui/object_menu.h"
#include "ui/kyr_form.h"
#include "ui_support.h"

using namespace kyr;
using namespace kyr::ui;
using namespace kyr::uitest;

namespace {

QString Text(QWidget* form, const char* label) { return Find<QLabel>(form, label)->text(); }
QScrollBar* Bar(QWidget* form, const char* name) { return Find<QScrollBar>(form, name); }
// The tests read a box's colour from its style sheet, so most checks use contains with Rgb's text;
// whole sheets are compared only where a box must stay exactly as it was.
QString Fill(QWidget* form, const char* box) { return Find<QWidget>(form, box)->styleSheet(); }
// Builds the colour text a style sheet holds, e.g. Rgb(10, 20, 30) gives "rgb(10, 20, 30)", with
// the comma-and-space layout the Fill checks must match character for character.
QString Rgb(int r, int g, int b) { return QStringLiteral("rgb(%1, %2, %3)").arg(r).arg(g).arg(b); }

// A mouse press on a box, as a user's click starts.
void Press(QWidget* form, const char* box, Qt::MouseButton button = Qt::LeftButton) {
  // QTest::mouseClick sends a press and a release at the widget's centre; the button is passed
  // through so a test can show that selection is not tied to the left button.
  QTest::mouseClick(Find<QWidget>(form, box), button);
}

// Moves a bar as a drag of its thumb would: the value changes while the slider is down.
void Drag(QScrollBar* bar, int value) {
  // With the slider held down, setSliderPosition reports a slider move and, with tracking on, a
  // value change, so the dialogs see the same signals a thumb drag gives rather than a plain
  // setValue; releasing then emits the release.
  bar->setSliderDown(true);
  bar->setSliderPosition(value);
  bar->setSliderDown(false);
}

// Keys are compared field by field, position included, so a key whose colour matches but whose
// place moved counts as different.
bool SameKey(const GradientKey& a, const GradientKey& b) {
  return a.position == b.position && a.r == b.r && a.g == b.g && a.b == b.b;
}

// All four keys must match in order; the first key that differs ends the check with false.
bool SameKeys(const std::array<GradientKey, 4>& a, const std::array<GradientKey, 4>& b) {
  for (int k = 0; k < 4; ++k)
    if (!SameKey(a[k], b[k])) return false;
  return true;
}

// The ramp bar's row for ramp entry i, as the editor shows it.
QColor RampRow(Tgrad* editor, int i) { return QColor(editor->grab().toImage().pixel(60, 24 + i)); }

// Every row of the ramp bar shows its ramp entry, across the bar. Row 0 lies under the top edge
// of the frame round the bar.
bool BarShowsRamp(Tgrad* editor, const object_lib& objects) {
  // One grab serves every row; each row i is read at y = 24 + i, since Bevel1, the frame round the
  // bar, starts at y 24.
  const QImage picture = editor->grab().toImage();
  for (int i = 1; i < 256; ++i) {
    const RGB& c = objects.colour_ramp[i];
    // Three columns: just inside the left edge, the middle, and just inside the right edge of
    // Bevel1, which spans x 40 to 120, so a ramp painted narrower than the bar fails.
    for (int x : {41, 80, 119})
      if (QColor(picture.pixel(x, 24 + i)) != QColor(c.r, c.g, c.b)) {
        // Names the first mismatching row and column in the log, since the caller's QVERIFY
        // reports only false.
        qWarning("ramp row %d, column %d", i, x);
        return false;
      }
  }
  return true;
}

// The object menu's ramp box is a label holding a pixmap; tests take this image before and after a
// dialog to see whether the box changed.
QImage RampBox(Editor& ed) { return Find<QLabel>(ed.menuObject, "PaintBox1")->pixmap().toImage(); }

// The editor with the object menu open and the ramp built from the keys, as after "Grad.".
std::unique_ptr<Editor> StartWithRamp() {
  auto ed = StartEditor();
  Click(ed->main, "View_Obj");
  // The ramp is built from the current keys before the box is painted, so colour_ramp and the box
  // agree before any dialog opens; the Cancel tests compare against this starting state.
  BuildColourRamp(ed->objects());
  ed->menuObject->RampBoxPaint();
  return ed;
}

}  // namespace

// Each private slot is one test run by QTEST_MAIN; a slot ending in _data feeds rows to the slot
// of the same name without that suffix, which then runs once per row with a fresh editor.
class ColourDialogsTest : public QObject {
  Q_OBJECT
 private slots:
  void gradientControls_data();
  void gradientControls();
  void gradientOpeningSelectsKeyZero();
  void colourBarsChangeOnlyTheSelectedKey();
  void positionBarStaysBetweenNeighbours_data();
  void positionBarStaysBetweenNeighbours();
  void endKeysDisableThePositionBar();
  void gradientCancelPutsBackKeysAndRamp();
  void gradientOkRepaintsTheRampBox();
  void gradientCloseBoxCancels();

  void colourControls_data();
  void colourControls();
  void colourOpeningSelectsColourZero();
  void colourBarsChangeOnlyTheSelectedColour();
  void colourCancelPutsBackNineBytes();
  void colourOkRefillsTheSwatches();
  void colourCloseBoxCancels();
  void enterKeepsAndEscPutsBack_data();
  void enterKeepsAndEscPutsBack();
  void coloursAreRememberedForTheNextRun();
};

// Each row gives a control's object name, its expected caption and, for the boxes and the frame,
// its exact geometry; a default QRect is invalid and skips the geometry check.
void ColourDialogsTest::gradientControls_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QRect>("place");
  // The row name doubles as the object name, so a failing row is reported by its control.
  auto row = [](const char* n, const char* c, QRect r) { QTest::newRow(n) << n << c << r; };
  row("Bevel1", "", QRect(40, 24, 81, 257));
  row("Shape1", "", QRect(168, 8, 97, 33));
  row("Shape2", "", QRect(168, 88, 97, 33));
  row("Shape3", "", QRect(168, 176, 97, 33));
  row("Shape4", "", QRect(168, 264, 97, 33));
  row("Label1", "R:", QRect());
  row("Label2", "G:", QRect());
  row("Label12", "B:", QRect());
  row("BitBtn2", "OK", QRect());
  row("BitBtn1", "Cancel", QRect());
}

void ColourDialogsTest::gradientControls() {
  QFETCH(QString, name);
  QFETCH(QString, caption);
  QFETCH(QRect, place);
  auto ed = StartEditor();
  Tgrad* g = ed->gradientEditor;
  QCOMPARE(g->windowTitle(), QStringLiteral("GRADIANT EDITOR"));
  QWidget* w = Find<QWidget>(g, qPrintable(name));
  QVERIFY(w != nullptr);
  // Only labels and push buttons have their caption checked; the boxes pass neither cast, so for
  // them only geometry is tested.
  if (auto* label = qobject_cast<QLabel*>(w)) QCOMPARE(label->text(), caption);
  if (auto* button = qobject_cast<QPushButton*>(w)) QCOMPARE(button->text(), caption);
  if (place.isValid()) QCOMPARE(w->geometry(), place);
  // The bar checks do not depend on the row's control and repeat for every row: range 0 to 255 and
  // a page step of 20 on all four bars.
  for (const char* bar : {"ScrollBar1", "ScrollBar2", "ScrollBar3", "ScrollBar4"}) {
    QCOMPARE(Bar(g, bar)->minimum(), 0);
    QCOMPARE(Bar(g, bar)->maximum(), 255);
    QCOMPARE(Bar(g, bar)->pageStep(), 20);
  }
  QCOMPARE(Bar(g, "ScrollBar1")->orientation(), Qt::Horizontal);
  QCOMPARE(Bar(g, "ScrollBar4")->orientation(), Qt::Vertical);
  // ScrollBar4 is the vertical position bar; it is already disabled before the editor is first
  // opened.
  QVERIFY(!Bar(g, "ScrollBar4")->isEnabled());
}

// Reopening resets the selection to key 0 whatever the last use left, and every box, label, marker
// and ramp row shows the keys as they stand at opening, including a key changed while the editor
// was closed.
void ColourDialogsTest::gradientOpeningSelectsKeyZero() {
  auto ed = StartWithRamp();
  Tgrad* g = ed->gradientEditor;
  // A first use that ends with key 2 selected.
  g->Open();
  Press(g, "Shape3");
  QCOMPARE(ed->objects().selected_gradient_key, 2);
  Click(g, "BitBtn2");
  // Key 1 is changed behind the closed editor, so the second Open must read the keys afresh:
  // position 60 and colour 10, 20, 30 then appear in Shape2, Labels 16 to 18, Shape9 and ramp
  // entry 60.
  ed->objects().gradient_keys[1] = GradientKey{60, 10, 20, 30};

  g->Open();
  QVERIFY(g->isVisible());
  // Opening the editor makes FiveWindowsAre false; closing it by any route makes it true again, as
  // the later tests check.
  QVERIFY(FiveWindowsAre(*ed, false));
  QCOMPARE(ed->objects().selected_gradient_key, 0);
  QVERIFY(!Bar(g, "ScrollBar4")->isEnabled());
  // Bevel2 frames the selected key's box at the box's y less 8: 0 for Shape1 at 8, 168 for Shape3
  // at 176 and 256 for Shape4 at 264.
  QCOMPARE(Find<QWidget>(g, "Bevel2")->y(), 0);
  // Key 0's start-up colour, 255, 0, 0, is loaded onto the three colour bars.
  QCOMPARE(Bar(g, "ScrollBar1")->value(), 255);
  QCOMPARE(Bar(g, "ScrollBar2")->value(), 0);
  QCOMPARE(Bar(g, "ScrollBar3")->value(), 0);
  QVERIFY(Fill(g, "Shape2").contains(Rgb(10, 20, 30)));
  QVERIFY(Fill(g, "Shape4").contains(Rgb(255, 255, 255)));
  // Labels 13 to 24 hold R, G, B for keys 0 to 3 in turn, so Label(13 + 3k + c) is key k's channel
  // c; key 1 reads 10, 20, 30 from the change above.
  const char* values[12] = {"255", "0", "0", "10", "20", "30", "0", "0", "255", "255", "255", "255"};
  for (int i = 0; i < 12; ++i)
    QCOMPARE(g->findChild<QLabel*>(QStringLiteral("Label%1").arg(13 + i))->text(),
             QString::fromLatin1(values[i]));
  // Shape9 and Shape10 are the markers for keys 1 and 2, each at position + 24: key 1's 60 gives
  // 84 and key 2's 170 gives 194.
  QCOMPARE(Find<QWidget>(g, "Shape9")->y(), 84);
  QCOMPARE(Find<QWidget>(g, "Shape10")->y(), 194);
  // Shape11 runs from key 1's marker at 84 down to its box's lead at 104, height 20; Shape12 runs
  // from key 2's lead at 192 down to the bottom of its marker, 194 plus its height of 2, making
  // 196.
  QCOMPARE(Find<QWidget>(g, "Shape11")->geometry(), QRect(144, 84, 2, 20));  // marker above its lead
  QCOMPARE(Find<QWidget>(g, "Shape12")->geometry(), QRect(144, 192, 2, 4));
  // The ramp is built from the keys and shown on the bar.
  QCOMPARE(ed->objects().colour_ramp[60], (RGB{10, 20, 30}));
  QCOMPARE(RampRow(g, 60), QColor(10, 20, 30));
  QVERIFY(BarShowsRamp(g, ed->objects()));
  // Entry 170 is key 2's own place, so it shows key 2's pure blue rather than a blend.
  QCOMPARE(RampRow(g, 170), QColor(0, 0, 255));
}

void ColourDialogsTest::colourBarsChangeOnlyTheSelectedKey() {
  auto ed = StartWithRamp();
  Tgrad* g = ed->gradientEditor;
  g->Open();
  // A copy of all four keys taken before any edit, to prove that keys 0, 1 and 3 come out
  // untouched.
  const auto before = ed->objects().gradient_keys;
  const QString box1 = Fill(g, "Shape2");
  Press(g, "Shape3");
  QCOMPARE(Find<QWidget>(g, "Bevel2")->y(), 168);
  QVERIFY(Bar(g, "ScrollBar4")->isEnabled());
  // Selecting key 2 enables the position bar and loads key 2's position, 170, onto it, and its
  // blue, 255, onto the blue bar.
  QCOMPARE(Bar(g, "ScrollBar4")->value(), 170);
  QCOMPARE(Bar(g, "ScrollBar3")->value(), 255);
  // From key 2's 0, 0, 255: green is dragged to 128, red gains one page step of 20, and blue loses
  // one single step to 254, the values checked below.
  Drag(Bar(g, "ScrollBar2"), 128);
  Bar(g, "ScrollBar1")->triggerAction(QAbstractSlider::SliderPageStepAdd);  // one large step
  Bar(g, "ScrollBar3")->triggerAction(QAbstractSlider::SliderSingleStepSub);  // one small step
  const auto& keys = ed->objects().gradient_keys;
  QCOMPARE(keys[2].r, 20);
  QCOMPARE(keys[2].g, 128);
  QCOMPARE(keys[2].b, 254);
  // Moving the colour bars leaves the key's position where it was.
  QCOMPARE(keys[2].position, 170);
  for (int k : {0, 1, 3}) QVERIFY2(SameKey(keys[k], before[k]), qPrintable(QString::number(k)));
  QVERIFY(Fill(g, "Shape3").contains(Rgb(20, 128, 254)));
  // Key 1's box keeps its exact style sheet; only the selected key's box is restyled.
  QCOMPARE(Fill(g, "Shape2"), box1);
  // The selected key's value labels follow the bars; the others keep theirs.
  QCOMPARE(Text(g, "Label19"), QStringLiteral("20"));
  QCOMPARE(Text(g, "Label20"), QStringLiteral("128"));
  QCOMPARE(Text(g, "Label21"), QStringLiteral("254"));
  const int k1[3] = {before[1].r, before[1].g, before[1].b};
  // Key 1's labels, 16 to 18, still show its untouched channels.
  for (int c = 0; c < 3; ++c) QCOMPARE(Text(g, QStringLiteral("Label%1").arg(16 + c).toLatin1()), QString::number(k1[c]));
  // The ramp follows at once.
  QCOMPARE(ed->objects().colour_ramp[170], (RGB{20, 128, 254}));
  QCOMPARE(RampRow(g, 170), QColor(20, 128, 254));
  // Entry 85 is key 1's start-up place and stays pure green; changing key 2's colour leaves key
  // 1's entry alone.
  QCOMPARE(ed->objects().colour_ramp[85], (RGB{0, 255, 0}));
  QVERIFY(BarShowsRamp(g, ed->objects()));
}

// With the start-up keys, key 1 may sit only strictly between key 0 at 0 and key 2 at 170, so 1 to
// 169, and key 2 only between key 1 at 85 and key 3 at 255, so 86 to 254; a wanted value on or
// past a neighbour is held one step inside it.
void ColourDialogsTest::positionBarStaysBetweenNeighbours_data() {
  QTest::addColumn<QString>("box");
  QTest::addColumn<int>("wanted");
  QTest::addColumn<int>("kept");
  QTest::newRow("key 1 inside") << "Shape2" << 100 << 100;
  QTest::newRow("key 1 onto key 0") << "Shape2" << 0 << 1;
  QTest::newRow("key 1 onto key 2") << "Shape2" << 170 << 169;
  QTest::newRow("key 1 past key 2") << "Shape2" << 255 << 169;
  QTest::newRow("key 2 inside") << "Shape3" << 100 << 100;
  QTest::newRow("key 2 onto key 1") << "Shape3" << 85 << 86;
  QTest::newRow("key 2 past key 1") << "Shape3" << 3 << 86;
  QTest::newRow("key 2 onto key 3") << "Shape3" << 255 << 254;
}

void ColourDialogsTest::positionBarStaysBetweenNeighbours() {
  QFETCH(QString, box);
  QFETCH(int, wanted);
  QFETCH(int, kept);
  auto ed = StartWithRamp();
  Tgrad* g = ed->gradientEditor;
  g->Open();
  // Shape2 is key 1's box and Shape3 is key 2's; other is the remaining middle key, 2 or 1.
  const int key = box == "Shape2" ? 1 : 2;
  const int other = 3 - key;
  const auto before = ed->objects().gradient_keys;
  Press(g, qPrintable(box));
  Drag(Bar(g, "ScrollBar4"), wanted);
  const auto& keys = ed->objects().gradient_keys;
  // The bar itself is pushed back to the held value rather than left where the drag put it.
  QCOMPARE(Bar(g, "ScrollBar4")->value(), kept);
  QCOMPARE(int(keys[key].position), kept);
  QCOMPARE(keys[other].position, before[other].position);
  // Markers sit at position + 24: key 1 held at 169 puts Shape9 at 193, while the other middle
  // key's marker stays at its old position plus 24.
  QCOMPARE(Find<QWidget>(g, key == 1 ? "Shape9" : "Shape10")->y(), kept + 24);
  QCOMPARE(Find<QWidget>(g, key == 1 ? "Shape10" : "Shape9")->y(), before[other].position + 24);
  // The joining bar reaches from the marker to the lead of the key's box.
  const QRect join = Find<QWidget>(g, key == 1 ? "Shape11" : "Shape12")->geometry();
  // The lead is where the joining bar meets the key's box: 104 for key 1 and 192 for key 2. The
  // bar runs either from the marker's top, kept + 24, down to the lead, or from the lead down to
  // the marker's bottom, kept + 26, depending on which side of the lead the marker lies.
  const int lead = key == 1 ? 104 : 192;
  QVERIFY(join.top() == lead || join.top() == kept + 24);
  QVERIFY(join.top() + join.height() == lead || join.top() + join.height() == kept + 24 + 2);
  // The key's colour now stands at its new place on the ramp.
  const GradientKey& k = keys[key];
  // The ramp entry at the new position equals the key's colour exactly.
  QCOMPARE(ed->objects().colour_ramp[kept], (RGB{k.r, k.g, k.b}));
  QCOMPARE(RampRow(g, kept), QColor(k.r, k.g, k.b));
  QVERIFY(BarShowsRamp(g, ed->objects()));
  // Colours did not move.
  QCOMPARE(k.g, before[key].g);
}

void ColourDialogsTest::endKeysDisableThePositionBar() {
  auto ed = StartWithRamp();
  Tgrad* g = ed->gradientEditor;
  g->Open();
  Press(g, "Shape2");
  // Key 1's start-up position, 85, is on the bar after selecting Shape2.
  QCOMPARE(Bar(g, "ScrollBar4")->value(), 85);
  Press(g, "Shape4");
  QCOMPARE(ed->objects().selected_gradient_key, 3);
  QCOMPARE(Find<QWidget>(g, "Bevel2")->y(), 256);
  QVERIFY(!Bar(g, "ScrollBar4")->isEnabled());
  // Key 3 is white, so green reads 255; the disabled position bar is not reloaded.
  QCOMPARE(Bar(g, "ScrollBar4")->value(), 85);  // the thumb keeps the last position
  QCOMPARE(Bar(g, "ScrollBar2")->value(), 255);
  Press(g, "Shape1");
  QCOMPARE(ed->objects().selected_gradient_key, 0);
  QCOMPARE(Find<QWidget>(g, "Bevel2")->y(), 0);
  QVERIFY(!Bar(g, "ScrollBar4")->isEnabled());
  QCOMPARE(Bar(g, "ScrollBar1")->value(), 255);
  QCOMPARE(Bar(g, "ScrollBar2")->value(), 0);
  // The end keys stay pinned at 0 and 255 whichever key is selected.
  QCOMPARE(ed->objects().gradient_keys[0].position, 0);
  QCOMPARE(ed->objects().gradient_keys[3].position, 255);
}

void ColourDialogsTest::gradientCancelPutsBackKeysAndRamp() {
  auto ed = StartWithRamp();
  Tgrad* g = ed->gradientEditor;
  // Counts gradientChanged on the hub; Cancel must leave the count at zero.
  QSignalSpy repaints(ed->hub(), &ChangeHub::gradientChanged);
  const auto keys = ed->objects().gradient_keys;
  const auto ramp = ed->objects().colour_ramp;
  const QImage box = RampBox(*ed);
  g->Open();
  // Every key, the end keys included, gets all three channels changed, and both middle keys are
  // then moved, key 1 to 20 and key 2 to 240, so Cancel must restore the colours and positions of
  // all four.
  for (const char* shape : {"Shape1", "Shape2", "Shape3", "Shape4"}) {
    Press(g, shape);
    Drag(Bar(g, "ScrollBar1"), 7);
    Drag(Bar(g, "ScrollBar2"), 77);
    Drag(Bar(g, "ScrollBar3"), 177);
  }
  Press(g, "Shape2");
  Drag(Bar(g, "ScrollBar4"), 20);
  Press(g, "Shape3");
  Drag(Bar(g, "ScrollBar4"), 240);
  // The edits must really have changed the ramp, or the comparisons after Cancel would prove
  // nothing.
  QVERIFY(ed->objects().colour_ramp != ramp);
  Click(g, "BitBtn1");
  QVERIFY(!g->isVisible());
  QVERIFY(FiveWindowsAre(*ed, true));
  QVERIFY(SameKeys(ed->objects().gradient_keys, keys));
  QVERIFY(ed->objects().colour_ramp == ramp);
  QCOMPARE(repaints.count(), 0);
  // The ramp box image must be pixel for pixel the one taken before the editor opened.
  QCOMPARE(RampBox(*ed), box);
  // Neither Cancel nor OK marks the document modified.
  QVERIFY(!ed->hub()->modified());
}

void ColourDialogsTest::gradientOkRepaintsTheRampBox() {
  auto ed = StartWithRamp();
  Tgrad* g = ed->gradientEditor;
  QSignalSpy repaints(ed->hub(), &ChangeHub::gradientChanged);
  g->Open();
  Drag(Bar(g, "ScrollBar1"), 0);  // key 0: black
  Press(g, "Shape2");
  Drag(Bar(g, "ScrollBar4"), 40);
  // Red on key 0 dragged to 0 makes it 0, 0, 0.
  QCOMPARE(repaints.count(), 0);  // nothing outside the editor is repainted while editing
  Click(g, "BitBtn2");
  QVERIFY(!g->isVisible());
  QVERIFY(FiveWindowsAre(*ed, true));
  // OK emits gradientChanged once for the whole set of edits.
  QCOMPARE(repaints.count(), 1);
  const auto& keys = ed->objects().gradient_keys;
  QCOMPARE(keys[0].r, 0);
  QCOMPARE(keys[1].position, 40);
  QCOMPARE(ed->objects().colour_ramp[0], (RGB{0, 0, 0}));
  // Key 1 moved to 40 keeps its green, so entry 40 is 0, 255, 0.
  QCOMPARE(ed->objects().colour_ramp[40], (RGB{0, 255, 0}));
  // Row i of the ramp box shows ramp entry 4i.
  const QImage box = RampBox(*ed);
  QCOMPARE(QColor(box.pixel(5, 0)), QColor(0, 0, 0));
  // Row 10 shows entry 40, key 1's new place, so it is green; row 0 shows entry 0, key 0's new
  // black.
  QCOMPARE(QColor(box.pixel(5, 10)), QColor(0, 255, 0));
  QVERIFY(!ed->hub()->modified());
}

void ColourDialogsTest::gradientCloseBoxCancels() {
  auto ed = StartWithRamp();
  Tgrad* g = ed->gradientEditor;
  QSignalSpy repaints(ed->hub(), &ChangeHub::gradientChanged);
  const auto keys = ed->objects().gradient_keys;
  const auto ramp = ed->objects().colour_ramp;
  g->Open();
  Press(g, "Shape3");
  Drag(Bar(g, "ScrollBar1"), 99);
  Drag(Bar(g, "ScrollBar4"), 100);
  // close() stands for the frame's close box and undoes the edits just as Cancel does.
  g->close();
  QVERIFY(!g->isVisible());
  QVERIFY(FiveWindowsAre(*ed, true));
  QVERIFY(SameKeys(ed->objects().gradient_keys, keys));
  QVERIFY(ed->objects().colour_ramp == ramp);
  QCOMPARE(repaints.count(), 0);
  // Closing the hidden editor again changes nothing.
  ed->objects().gradient_keys[1].r = 1;
  g->close();
  QCOMPARE(ed->objects().gradient_keys[1].r, 1);
}

// Shape1 to Shape3 are the three colour boxes, 120 apart in x; Bevel1 frames the selected one, 8
// larger on each side, e.g. (24, 16, 105, 73) around Shape1's (32, 24, 89, 57).
void ColourDialogsTest::colourControls_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QRect>("place");
  auto row = [](const char* n, const char* c, QRect r) { QTest::newRow(n) << n << c << r; };
  row("Shape1", "", QRect(32, 24, 89, 57));
  row("Shape2", "", QRect(152, 24, 89, 57));
  row("Shape3", "", QRect(272, 24, 89, 57));
  row("Bevel1", "", QRect(24, 16, 105, 73));
  row("Label1", "R:", QRect());
  row("Label3", "G:", QRect());
  row("Label5", "B:", QRect());
  row("Label7", "R:", QRect());
  row("Label10", "G:", QRect());
  row("Label11", "B:", QRect());
  row("Label13", "R:", QRect());
  row("Label16", "G:", QRect());
  row("Label17", "B:", QRect());
  row("SpeedButton1", "OK", QRect());
  row("SpeedButton2", "Cancel", QRect());
}

void ColourDialogsTest::colourControls() {
  QFETCH(QString, name);
  QFETCH(QString, caption);
  QFETCH(QRect, place);
  auto ed = StartEditor();
  TForm14* d = ed->colourDialog;
  QCOMPARE(d->windowTitle(), QStringLiteral("Define color"));
  QWidget* w = Find<QWidget>(d, qPrintable(name));
  QVERIFY(w != nullptr);
  if (auto* label = qobject_cast<QLabel*>(w)) QCOMPARE(label->text(), caption);
  // This dialog's OK and Cancel are tool buttons, whereas the gradient editor's are push buttons.
  if (auto* button = qobject_cast<QToolButton*>(w)) QCOMPARE(button->text(), caption);
  if (place.isValid()) QCOMPARE(w->geometry(), place);
  for (const char* bar : {"ScrollBar1", "ScrollBar2", "ScrollBar3"}) {
    QCOMPARE(Bar(d, bar)->minimum(), 0);
    QCOMPARE(Bar(d, bar)->maximum(), 255);
    // The page step is 10 here against 20 in the gradient editor; the large-step check on the red
    // bar relies on it.
    QCOMPARE(Bar(d, bar)->pageStep(), 10);
    QCOMPARE(Bar(d, bar)->orientation(), Qt::Horizontal);
  }
}

void ColourDialogsTest::colourOpeningSelectsColourZero() {
  auto ed = StartEditor();
  TForm14* d = ed->colourDialog;
  d->Open();
  Press(d, "Shape3");
  QCOMPARE(ed->objects().selected_paint_colour, 2);
  Click(d, "SpeedButton1");
  // Colour 0 is changed while the dialog is closed and must show on the next opening.
  ed->objects().paint_colours[0] = RGB{1, 2, 3};

  d->Open();
  QVERIFY(d->isVisible());
  QVERIFY(FiveWindowsAre(*ed, false));
  QCOMPARE(ed->objects().selected_paint_colour, 0);
  // Bevel1 sits 8 left of the selected box: x 24 for colour 0, 144 for colour 1 and 264 for colour
  // 2.
  QCOMPARE(Find<QWidget>(d, "Bevel1")->x(), 24);
  QCOMPARE(Bar(d, "ScrollBar1")->value(), 1);
  QCOMPARE(Bar(d, "ScrollBar2")->value(), 2);
  QCOMPARE(Bar(d, "ScrollBar3")->value(), 3);
  QVERIFY(Fill(d, "Shape1").contains(Rgb(1, 2, 3)));
  QVERIFY(Fill(d, "Shape2").contains(Rgb(0, 255, 0)));
  QVERIFY(Fill(d, "Shape3").contains(Rgb(0, 0, 255)));
  // Each colour's R, G, B value labels: colour 0 in Label2, 4 and 6, colour 1 in Label8, 9 and 12,
  // colour 2 in Label14, 15 and 18.
  const struct {
    const char* label;
    const char* value;
  } values[] = {{"Label2", "1"},  {"Label4", "2"},  {"Label6", "3"},  {"Label8", "0"},   {"Label9", "255"},
                {"Label12", "0"}, {"Label14", "0"}, {"Label15", "0"}, {"Label18", "255"}};
  for (const auto& v : values) QCOMPARE(Text(d, v.label), QString::fromLatin1(v.value));
}

void ColourDialogsTest::colourBarsChangeOnlyTheSelectedColour() {
  auto ed = StartEditor();
  TForm14* d = ed->colourDialog;
  d->Open();
  const QString box0 = Fill(d, "Shape1");
  const QString box2 = Fill(d, "Shape3");
  Press(d, "Shape2", Qt::RightButton);  // any button selects
  QCOMPARE(ed->objects().selected_paint_colour, 1);
  QCOMPARE(Find<QWidget>(d, "Bevel1")->x(), 144);
  QCOMPARE(Bar(d, "ScrollBar2")->value(), 255);
  // Colour 1's green goes from 255 to 128; colours 0 and 2 and their boxes and labels stay as they
  // were.
  Drag(Bar(d, "ScrollBar2"), 128);
  const auto& c = ed->objects().paint_colours;
  QCOMPARE(c[1], (RGB{0, 128, 0}));
  QCOMPARE(c[0], (RGB{255, 0, 0}));
  QCOMPARE(c[2], (RGB{0, 0, 255}));
  QCOMPARE(Text(d, "Label9"), QStringLiteral("128"));
  QCOMPARE(Text(d, "Label4"), QStringLiteral("0"));
  QCOMPARE(Text(d, "Label15"), QStringLiteral("0"));
  QVERIFY(Fill(d, "Shape2").contains(Rgb(0, 128, 0)));
  QCOMPARE(Fill(d, "Shape1"), box0);
  QCOMPARE(Fill(d, "Shape3"), box2);
  // A large step on the red bar, then colour 2's box.
  Bar(d, "ScrollBar1")->triggerAction(QAbstractSlider::SliderPageStepAdd);
  // Red goes from 0 by one page step of 10 to 10.
  QCOMPARE(c[1], (RGB{10, 128, 0}));
  QCOMPARE(Text(d, "Label8"), QStringLiteral("10"));
  Press(d, "Shape3");
  // Selecting colour 2 loads its channels onto the bars; colour 1 keeps the 10, 128, 0 it was left
  // with.
  QCOMPARE(Find<QWidget>(d, "Bevel1")->x(), 264);
  QCOMPARE(Bar(d, "ScrollBar1")->value(), 0);
  QCOMPARE(Bar(d, "ScrollBar3")->value(), 255);
  QCOMPARE(c[1], (RGB{10, 128, 0}));
  QCOMPARE(c[2], (RGB{0, 0, 255}));
}

void ColourDialogsTest::colourCancelPutsBackNineBytes() {
  auto ed = StartEditor();
  TForm14* d = ed->colourDialog;
  // The swatches show the paint colours from the start, before "F" or the dialog.
  QVERIFY(Fill(ed->menuObject, "Shape1").contains(Rgb(255, 0, 0)));
  QVERIFY(Fill(ed->menuObject, "Shape3").contains(Rgb(0, 0, 255)));
  QSignalSpy refills(ed->hub(), &ChangeHub::paintColoursChanged);
  const auto colours = ed->objects().paint_colours;
  const QString swatches[3] = {Fill(ed->menuObject, "Shape1"), Fill(ed->menuObject, "Shape2"),
                               Fill(ed->menuObject, "Shape3")};
  d->Open();
  // All three colours get all three channels changed, nine values in all, before Cancel.
  for (const char* box : {"Shape1", "Shape2", "Shape3"}) {
    Press(d, box);
    Drag(Bar(d, "ScrollBar1"), 11);
    Drag(Bar(d, "ScrollBar2"), 22);
    Drag(Bar(d, "ScrollBar3"), 33);
  }
  QCOMPARE(ed->objects().paint_colours[2], (RGB{11, 22, 33}));
  Click(d, "SpeedButton2");
  QVERIFY(!d->isVisible());
  QVERIFY(FiveWindowsAre(*ed, true));
  QVERIFY(ed->objects().paint_colours == colours);
  QCOMPARE(refills.count(), 0);
  // The object menu's swatches keep their exact style sheets after Cancel.
  QCOMPARE(Fill(ed->menuObject, "Shape1"), swatches[0]);
  QCOMPARE(Fill(ed->menuObject, "Shape2"), swatches[1]);
  QCOMPARE(Fill(ed->menuObject, "Shape3"), swatches[2]);
  QVERIFY(!ed->hub()->modified());
}

void ColourDialogsTest::colourOkRefillsTheSwatches() {
  auto ed = StartEditor();
  TForm14* d = ed->colourDialog;
  // The swatches show the paint colours from the start, before "F" or the dialog.
  QVERIFY(Fill(ed->menuObject, "Shape1").contains(Rgb(255, 0, 0)));
  QVERIFY(Fill(ed->menuObject, "Shape3").contains(Rgb(0, 0, 255)));
  QSignalSpy refills(ed->hub(), &ChangeHub::paintColoursChanged);
  d->Open();
  Press(d, "Shape2");
  Drag(Bar(d, "ScrollBar1"), 40);
  QCOMPARE(refills.count(), 0);
  QVERIFY(Fill(ed->menuObject, "Shape2").contains(Rgb(0, 255, 0)));  // not refilled while editing
  Click(d, "SpeedButton1");
  QVERIFY(!d->isVisible());
  QVERIFY(FiveWindowsAre(*ed, true));
  // OK emits paintColoursChanged once, and only then does the swatch for colour 1 show the kept
  // red of 40.
  QCOMPARE(refills.count(), 1);
  QCOMPARE(ed->objects().paint_colours[1], (RGB{40, 255, 0}));
  QVERIFY(Fill(ed->menuObject, "Shape2").contains(Rgb(40, 255, 0)));
  // Colour 0 was not edited and its swatch still shows red.
  QVERIFY(Fill(ed->menuObject, "Shape1").contains(Rgb(255, 0, 0)));
  QVERIFY(!ed->hub()->modified());
}

void ColourDialogsTest::colourCloseBoxCancels() {
  auto ed = StartEditor();
  TForm14* d = ed->colourDialog;
  QSignalSpy refills(ed->hub(), &ChangeHub::paintColoursChanged);
  const auto colours = ed->objects().paint_colours;
  d->Open();
  Press(d, "Shape3");
  Drag(Bar(d, "ScrollBar2"), 200);
  // Closing by the frame discards the blue change to colour 2 and emits nothing.
  d->close();
  QVERIFY(!d->isVisible());
  QVERIFY(FiveWindowsAre(*ed, true));
  QVERIFY(ed->objects().paint_colours == colours);
  QCOMPARE(refills.count(), 0);
}

// Four rows: each dialog once with Enter and once with Esc.
void ColourDialogsTest::enterKeepsAndEscPutsBack_data() {
  QTest::addColumn<bool>("gradient");
  QTest::addColumn<bool>("enter");
  QTest::newRow("colour dialog, Enter") << false << true;
  QTest::newRow("colour dialog, Esc") << false << false;
  QTest::newRow("gradient editor, Enter") << true << true;
  QTest::newRow("gradient editor, Esc") << true << false;
}

void ColourDialogsTest::enterKeepsAndEscPutsBack() {
  QFETCH(bool, gradient);
  QFETCH(bool, enter);
  auto ed = StartWithRamp();
  const auto colours = ed->objects().paint_colours;
  const auto keys = ed->objects().gradient_keys;
  // Both dialogs are handled as KyrForm so the same bar lookup and visibility check serve either.
  KyrForm* d = gradient ? static_cast<KyrForm*>(ed->gradientEditor) : static_cast<KyrForm*>(ed->colourDialog);
  if (gradient)
    ed->gradientEditor->Open();
  else
    ed->colourDialog->Open();
  // The user drags the red bar, then presses Enter or Esc on it.
  QScrollBar* red = Bar(d, "ScrollBar1");
  // Red starts at 255 in both key 0 and colour 0 and is dragged to 253.
  Drag(red, 253);
  // The key is sent to the bar, not to the form, so the form must act on a key that reaches it
  // from a child.
  QTest::keyClick(red, enter ? Qt::Key_Return : Qt::Key_Escape);
  QVERIFY(!d->isVisible());
  QVERIFY(FiveWindowsAre(*ed, true));
  // Enter keeps the dragged 253; Esc puts back the start-up 255.
  const int want_red = enter ? 253 : 255;
  if (gradient)
    QCOMPARE(int(ed->objects().gradient_keys[0].r), want_red);
  else
    QCOMPARE(int(ed->objects().paint_colours[0].r), want_red);
  // The dialog that was not opened never changes its data; the opened one changes only with Enter.
  QVERIFY(ed->objects().paint_colours == colours || (!gradient && enter));
  QVERIFY(SameKeys(ed->objects().gradient_keys, keys) || (gradient && enter));
}

void ColourDialogsTest::coloursAreRememberedForTheNextRun() {
  QTemporaryDir dir;
  EditorOptions options;
  options.pattern_path = QStringLiteral(KYR_ASSETS "/patern.bmp");
  // Settings go to a file in a temporary directory that is removed when dir goes out of scope, so
  // each run starts without one.
  options.settings_file = dir.filePath("kyr.ini");
  // Start-up values from a fresh project, for comparing after the unreadable settings are loaded.
  const auto start_colours = NewProject().objects->paint_colours;
  const auto start_keys = NewProject().objects->gradient_keys;
  {
    // Each braced block is one run of the program; the next Editor built from the same options
    // must see what this one kept.
    Editor ed(options);
    Click(ed.splash, "Button1");
    Click(ed.main, "View_Obj");
    // Kept with "OK": remembered; changed and cancelled: not.
    ed.colourDialog->Open();
    Press(ed.colourDialog, "Shape2");
    Drag(Bar(ed.colourDialog, "ScrollBar1"), 40);
    Click(ed.colourDialog, "SpeedButton1");
    ed.gradientEditor->Open();
    Press(ed.gradientEditor, "Shape2");
    Drag(Bar(ed.gradientEditor, "ScrollBar4"), 60);
    Drag(Bar(ed.gradientEditor, "ScrollBar3"), 9);
    Click(ed.gradientEditor, "BitBtn2");
    // A change cancelled after the OKs must not be remembered: colour 0's blue stays at its
    // start-up value.
    ed.colourDialog->Open();
    Drag(Bar(ed.colourDialog, "ScrollBar3"), 77);
    Click(ed.colourDialog, "SpeedButton2");
    QVERIFY(!ed.hub()->modified());  // the user's tools, not the document
  }
  {
    Editor ed(options);
    Click(ed.splash, "Button1");
    Click(ed.main, "View_Obj");
    // Colour 1 is its start-up 0, 255, 0 with the kept red of 40.
    QCOMPARE(ed.objects().paint_colours[1], (RGB{40, 255, 0}));
    QCOMPARE(ed.objects().paint_colours[0], start_colours[0]);
    QCOMPARE(ed.objects().gradient_keys[1].position, 60);
    QCOMPARE(ed.objects().gradient_keys[1].b, 9);
    // The swatches and the ramp box show them at once.
    QVERIFY(Fill(ed.menuObject, "Shape2").contains(Rgb(40, 255, 0)));
    // Key 1 at 60 is its start-up green with blue 9, so entry 60 is 0, 255, 9.
    QCOMPARE(ed.objects().colour_ramp[60], (RGB{0, 255, 9}));
    // Ramp box row 15 shows entry 60, four entries to a row.
    QCOMPARE(QColor(RampBox(ed).pixel(5, 15)), QColor(0, 255, 9));
  }
  // Values edited into something unreadable keep the start-up ones.
  {
    // The block ends before the next Editor is built, so QSettings is destroyed and its writes
    // reach the file first.
    QSettings file(options.settings_file, QSettings::IniFormat);
    // The red of 300 is above the 0 to 255 that every bar allows.
    file.setValue("colours/paint", "300,0,0 1,2,3 4,5,6");
    // Key positions run 0, 200, 100, 255, out of order, which the position bar never allows.
    file.setValue("colours/gradient", "0:1,2,3 200:1,1,1 100:1,1,1 255:0,0,0");
  }
  Editor ed(options);
  // One unreadable entry drops the whole set: colours 1 and 2 here are readable yet the start-up
  // colours are kept.
  QVERIFY(ed.objects().paint_colours == start_colours);
  QVERIFY(SameKeys(ed.objects().gradient_keys, start_keys));
}

// QTEST_MAIN builds the application object and runs every private slot of the class in the order
// they are declared.
QTEST_MAIN(ColourDialogsTest)
#include "test_colour_dialogs.moc"
