/*
 * Runs the gradient editor dialog: the four key boxes select a key, the three colour bars set its
 * R, G and B, and the vertical bar moves keys 1 and 2 along the ramp. Every handler writes
 * straight into the editor's object_lib (gradient_keys, selected_gradient_key, colour_ramp) and
 * then refreshes the key boxes, value labels, markers, joining bars and the painted ramp from it.
 * Open keeps copies of the keys and the ramp so that Cancel or the close box can put them back. OK
 * only closes and emits gradientChanged, since the keys are already in place.
 */
#include "ui/gradient_editor.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>

#include "colour/gradient_layout.h"
#include "colour/ramp.h"
#include "ui/change_hub.h"
#include "ui/controls.h"
#include "ui/dialog_support.h"
#include "ui/editor.h"

namespace kyr::ui {

namespace {

// Index k of this table is key k: eventFilter maps a clicked box back to its key by position, and
// FillKeyBoxes paints box k from gradient_keys[k].
const char* const kKeyBoxes[4] = {"Shape1", "Shape2", "Shape3", "Shape4"};
// Bar c sets channel c, in the r, g, b order of the channel table built in the constructor.
const char* const kColourBars[3] = {"ScrollBar1", "ScrollBar2", "ScrollBar3"};
// Same x and width as Shape11 and Shape12 in the control table, so BuildRamp changes only their
// top and height.
constexpr int kJoiningBarLeft = 144;
constexpr int kBarThickness = 2;

// Paints a key box in its colour with a one-pixel black border, through a style sheet.
void Fill(QWidget* box, const RGB& c) {
  box->setStyleSheet(
      QStringLiteral("background: rgb(%1, %2, %3); border: 1px solid black;").arg(c.r).arg(c.g).arg(c.b));
}

}  // namespace

Tgrad::Tgrad(Editor& editor)
    : KyrForm(editor, "Tgrad", QStringLiteral("GRADIANT EDITOR"), QSize(344, 424), FormFrame::Dialog) {
  // The frames come first so that the boxes above them take the clicks.
  BuildControls(this, {
                          {"Bevel1", Ctl::Bevel, "", nullptr, 40, 24, 81, 257},
                          {"Bevel2", Ctl::Bevel, "", nullptr, 160, 0, 113, 49},
                          {"Shape1", Ctl::Bevel, "", nullptr, 168, 8, 97, 33},
                          {"Shape2", Ctl::Bevel, "", nullptr, 168, 88, 97, 33},
                          {"Shape3", Ctl::Bevel, "", nullptr, 168, 176, 97, 33},
                          {"Shape4", Ctl::Bevel, "", nullptr, 168, 264, 97, 33},
                          {"Shape5", Ctl::Bevel, "", nullptr, 120, 24, 48, 2},
                          {"Shape6", Ctl::Bevel, "", nullptr, 120, 280, 48, 2},
                          {"Shape8", Ctl::Bevel, "", nullptr, 144, 104, 24, 2},
                          {"Shape7", Ctl::Bevel, "", nullptr, 144, 192, 24, 2},
                          {"Shape9", Ctl::Bevel, "", nullptr, 120, 109, 26, 2},
                          {"Shape10", Ctl::Bevel, "", nullptr, 120, 194, 26, 2},
                          {"Shape11", Ctl::Bevel, "", nullptr, 144, 104, 2, 7},
                          {"Shape12", Ctl::Bevel, "", nullptr, 144, 192, 2, 6},
                          {"Label1", Ctl::Label, "R:", nullptr, 280, 6, 16, 13},
                          {"Label2", Ctl::Label, "G:", nullptr, 280, 18, 16, 13},
                          {"Label3", Ctl::Label, "B:", nullptr, 280, 30, 16, 13},
                          {"Label4", Ctl::Label, "R:", nullptr, 280, 86, 16, 13},
                          {"Label5", Ctl::Label, "G:", nullptr, 280, 98, 16, 13},
                          {"Label6", Ctl::Label, "B:", nullptr, 280, 110, 16, 13},
                          {"Label7", Ctl::Label, "R:", nullptr, 280, 174, 16, 13},
                          {"Label8", Ctl::Label, "G:", nullptr, 280, 186, 16, 13},
                          {"Label9", Ctl::Label, "B:", nullptr, 280, 198, 16, 13},
                          {"Label10", Ctl::Label, "R:", nullptr, 280, 262, 16, 13},
                          {"Label11", Ctl::Label, "G:", nullptr, 280, 274, 16, 13},
                          {"Label12", Ctl::Label, "B:", nullptr, 280, 286, 16, 13},
                          {"Label13", Ctl::Label, "0", nullptr, 298, 6, 32, 13},
                          {"Label14", Ctl::Label, "0", nullptr, 298, 18, 32, 13},
                          {"Label15", Ctl::Label, "0", nullptr, 298, 30, 32, 13},
                          {"Label16", Ctl::Label, "0", nullptr, 298, 86, 32, 13},
                          {"Label17", Ctl::Label, "0", nullptr, 298, 98, 32, 13},
                          {"Label18", Ctl::Label, "0", nullptr, 298, 110, 32, 13},
                          {"Label19", Ctl::Label, "0", nullptr, 298, 174, 32, 13},
                          {"Label20", Ctl::Label, "0", nullptr, 298, 186, 32, 13},
                          {"Label21", Ctl::Label, "0", nullptr, 298, 198, 32, 13},
                          {"Label22", Ctl::Label, "0", nullptr, 298, 262, 32, 13},
                          {"Label23", Ctl::Label, "0", nullptr, 298, 274, 32, 13},
                          {"Label24", Ctl::Label, "0", nullptr, 298, 286, 32, 13},
                          {"Label_R", Ctl::Label, "R", nullptr, 24, 306, 12, 13},
                          {"ScrollBar1", Ctl::HScroll, "", nullptr, 40, 304, 288, 17},
                          {"Label_G", Ctl::Label, "G", nullptr, 24, 330, 12, 13},
                          {"ScrollBar2", Ctl::HScroll, "", nullptr, 40, 328, 288, 17},
                          {"Label_B", Ctl::Label, "B", nullptr, 24, 354, 12, 13},
                          {"ScrollBar3", Ctl::HScroll, "", nullptr, 40, 352, 288, 17},
                          {"ScrollBar4", Ctl::VScroll, "", nullptr, 16, 24, 17, 257, kDisabled},
                          {"BitBtn2", Ctl::BitBtn, "OK", nullptr, 72, 388, 89, 25},
                          {"BitBtn1", Ctl::BitBtn, "Cancel", nullptr, 184, 388, 89, 25},
                      });
  // The two frames let clicks pass through, so a press on a key box reaches it even where a frame
  // lies over it.
  for (const char* frame : {"Bevel1", "Bevel2"})
    Control<QWidget>(frame)->setAttribute(Qt::WA_TransparentForMouseEvents);
  // The joining bars and markers are drawn as plain black strips.
  for (const char* bar : {"Shape5", "Shape6", "Shape7", "Shape8", "Shape9", "Shape10", "Shape11", "Shape12"})
    Control<QWidget>(bar)->setStyleSheet(QStringLiteral("background: black; border: none;"));
  const struct {
    const char* label;
    const char* colour;
  } marks[] = {{"Label_R", "red"}, {"Label_G", "lime"}, {"Label_B", "blue"}};
  for (const auto& m : marks)
    Control<QLabel>(m.label)->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(m.colour));
  // All four bars run from 0 to 255, the range of a uint8_t key channel or position, so the casts
  // in the handlers never cut a value.
  for (const char* name : {"ScrollBar1", "ScrollBar2", "ScrollBar3", "ScrollBar4"}) {
    auto* bar = Control<QScrollBar>(name);
    bar->setRange(0, 255);
    bar->setSingleStep(1);
    bar->setPageStep(20);
  }
  // Mouse presses on the key boxes are caught in eventFilter.
  for (const char* box : kKeyBoxes) Control<QWidget>(box)->installEventFilter(this);

  // Pointers to the r, g and b members let one handler, ColourBarChange, serve all three bars;
  // each lambda carries its own bar's name and channel.
  uint8_t GradientKey::*const channels[3] = {&GradientKey::r, &GradientKey::g, &GradientKey::b};
  for (int c = 0; c < 3; ++c) {
    const char* bar = kColourBars[c];
    uint8_t GradientKey::*channel = channels[c];
    connect(Control<QScrollBar>(bar), &QScrollBar::valueChanged, this,
            [this, bar, channel] { ColourBarChange(bar, channel); });
  }
  connect(Control<QScrollBar>("ScrollBar4"), &QScrollBar::valueChanged, this, &Tgrad::ScrollBar4Change);
  connect(Control<QPushButton>("BitBtn2"), &QPushButton::clicked, this, &Tgrad::BitBtn2Click);
  connect(Control<QPushButton>("BitBtn1"), &QPushButton::clicked, this, &Tgrad::BitBtn1Click);
  // OK is the default button; Enter presses it and Esc presses Cancel.
  Control<QPushButton>("BitBtn2")->setDefault(true);
  InstallDialogKeys(this, [this] { return Control<QPushButton>("BitBtn2"); },
                    [this] { return Control<QPushButton>("BitBtn1"); });
  CentreOnScreen();
}

void Tgrad::Open() {
  object_lib& o = editor().objects();
  // "Cancel" puts back the ramp as it stood before the editor rebuilt it.
  saved_ramp_ = o.colour_ramp;
  // Key 0 is selected at every opening, and the position bar stays disabled because key 0 keeps
  // its place at the end of the ramp.
  o.selected_gradient_key = 0;
  Control<QWidget>("ScrollBar4")->setEnabled(false);
  PlaceFrame(0);
  ShowModalDialog();
  FillKeyBoxes();
  // This copy is what Cancel writes back into gradient_keys.
  saved_keys_ = o.gradient_keys;
  BuildRamp();
  PlaceMarkers();
  BuildRamp();
  ShowKeyColourOnBars(0);
}

void Tgrad::showEvent(QShowEvent* event) {
  KyrForm::showEvent(event);
  // Only the program's own showing, not the window system's restoring of a minimised window.
  if (event->spontaneous()) return;
  BuildRamp();
  ShowKeyColourOnBars(0);
}

void Tgrad::changeEvent(QEvent* event) {
  KyrForm::changeEvent(event);
  // Each time the editor becomes the active window, the ramp is rebuilt from the keys as they
  // stand and the ramp bar is redrawn.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) BuildRamp();
}

void Tgrad::paintEvent(QPaintEvent* event) {
  KyrForm::paintEvent(event);
  QPainter painter(this);
  const auto& ramp = editor().objects().colour_ramp;
  // One horizontal line per ramp entry, entry i on row kRampBarTop + i, so the 256 entries fill
  // 256 rows; BuildRamp's update repaints exactly this band.
  for (int i = 0; i < 256; ++i) {
    painter.setPen(QColor(ramp[i].r, ramp[i].g, ramp[i].b));
    // QPainter's lines include their end point; the ramp rows end one column before kRampBarRight.
    painter.drawLine(kRampBarLeft, kRampBarTop + i, kRampBarRight - 1, kRampBarTop + i);
  }
}

void Tgrad::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the window from closing itself; closing is left to CloseDialog in
  // BitBtn1Click.
  event->ignore();
  // The frame's close box acts as "Cancel".
  if (isVisible() && isEnabled()) BitBtn1Click();
}

bool Tgrad::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    // A press on any of the four key boxes selects that key and is consumed; every other event
    // goes on to KyrForm.
    for (int k = 0; k < 4; ++k) {
      if (watched == Control<QObject>(kKeyBoxes[k])) {
        SelectKey(k);
        return true;
      }
    }
  }
  return KyrForm::eventFilter(watched, event);
}

void Tgrad::SelectKey(int key) {
  object_lib& o = editor().objects();
  // The key is stored before the bars are set, because setValue on the position and colour bars
  // runs their handlers, which write into the selected key.
  o.selected_gradient_key = static_cast<uint8_t>(key);
  auto* position = Control<QScrollBar>("ScrollBar4");
  // Keys 0 and 3 stay at the ends of the ramp; the bar keeps the last position it showed.
  const bool movable = key == 1 || key == 2;
  position->setEnabled(movable);
  // Example: picking key 1 at position 90 sets the bar to 90, and ScrollBar4Change stores the
  // clamped value back into the key.
  if (movable) position->setValue(o.gradient_keys[key].position);
  ShowKeyColourOnBars(key);
  PlaceFrame(key);
}

void Tgrad::ColourBarChange(const char* bar, uint8_t GradientKey::*channel) {
  object_lib& o = editor().objects();
  // The bar's range keeps its value within 0 to 255, so the cast loses nothing; e.g. the G bar at
  // 200 with key 2 selected sets gradient_keys[2].g to 200.
  o.gradient_keys[o.selected_gradient_key].*channel = static_cast<uint8_t>(Control<QScrollBar>(bar)->value());
  FillKeyBoxes();
  BuildRamp();
}

void Tgrad::ScrollBar4Change() {
  object_lib& o = editor().objects();
  // Keys 0 and 3 store nothing here; the markers and the ramp are still refreshed.
  const int key = o.selected_gradient_key;
  if (key == 1 || key == 2) {
    auto* bar = Control<QScrollBar>("ScrollBar4");
    // The bar's value is replaced by what ClampKeyPosition allows for this key among the others.
    const int allowed = ClampKeyPosition(o.gradient_keys, key, bar->value());
    // Setting the bar back runs this handler again, which keeps the allowed position.
    if (allowed != bar->value()) bar->setValue(allowed);
    o.gradient_keys[key].position = static_cast<uint8_t>(bar->value());
  }
  PlaceMarkers();
  BuildRamp();
}

void Tgrad::BitBtn2Click() {
  // The keys and the ramp are already in object_lib; OK only closes and tells the change route.
  CloseDialog();
  emit editor().hub()->gradientChanged();
}

void Tgrad::BitBtn1Click() {
  object_lib& o = editor().objects();
  CloseDialog();
  // The ramp is copied back whole rather than rebuilt, because saved_ramp_ holds the ramp from
  // before Open rebuilt it.
  o.gradient_keys = saved_keys_;
  o.colour_ramp = saved_ramp_;
}

void Tgrad::BuildRamp() {
  object_lib& o = editor().objects();
  // BuildColourRamp fills colour_ramp from gradient_keys; the joining bars then follow the
  // positions of keys 1 and 2.
  BuildColourRamp(o);
  const BarSpan bars[2] = {KeyJoiningBar(1, o.gradient_keys[1].position),
                           KeyJoiningBar(2, o.gradient_keys[2].position)};
  Control<QWidget>("Shape11")->setGeometry(kJoiningBarLeft, bars[0].top, kBarThickness, bars[0].height);
  Control<QWidget>("Shape12")->setGeometry(kJoiningBarLeft, bars[1].top, kBarThickness, bars[1].height);
  // Repaints only the ramp band, 256 rows tall, that paintEvent draws.
  update(kRampBarLeft, kRampBarTop, kRampBarRight - kRampBarLeft, 256);
}

void Tgrad::FillKeyBoxes() {
  const object_lib& o = editor().objects();
  for (int k = 0; k < 4; ++k) {
    const GradientKey& key = o.gradient_keys[k];
    Fill(Control<QWidget>(kKeyBoxes[k]), RGB{key.r, key.g, key.b});
    // Each key's R, G and B values beside its box follow the bars as they move.
    const int values[3] = {key.r, key.g, key.b};
    // The labels run key by key in R, G, B order: key k, channel c is Label(13 + 3k + c), e.g. key
    // 2's G is Label20, beside Label8's "G:" at y 186.
    for (int c = 0; c < 3; ++c)
      findChild<QLabel*>(QStringLiteral("Label%1").arg(13 + 3 * k + c))->setText(QString::number(values[c]));
  }
}

void Tgrad::PlaceMarkers() {
  const object_lib& o = editor().objects();
  // Only keys 1 and 2 move; each marker keeps its x and goes to the KeyMarkerTop of its key's
  // position.
  for (int k : {1, 2}) {
    QWidget* marker = Control<QWidget>(k == 1 ? "Shape9" : "Shape10");
    marker->move(marker->x(), KeyMarkerTop(o.gradient_keys[k].position));
  }
}

void Tgrad::PlaceFrame(int key) {
  QWidget* frame = Control<QWidget>("Bevel2");
  // Bevel2 keeps its x and moves to the selected key's box.
  frame->move(frame->x(), KeyFrameTop(key));
}

void Tgrad::ShowKeyColourOnBars(int key) {
  // Each bar's change handler writes the same value back into the selected key.
  const GradientKey& k = editor().objects().gradient_keys[key];
  const int values[3] = {k.r, k.g, k.b};
  // A bar already at the value emits no change, so nothing is written for it.
  for (int c = 0; c < 3; ++c) Control<QScrollBar>(kColourBars[c])->setValue(values[c]);
}

}  // namespace kyr::ui
