/*
 * Edits the three paint colours in place: the bars write straight into the selected colour of the
 * Project, and each write refreshes that colour's value label and box. Open keeps a copy of all
 * three colours before anything can change them, and "Cancel" or the close box writes that copy
 * back. Selecting a box moves the frame and sets the bars to that colour, which routes through the
 * same bar handler. Only "OK" emits a signal, so other windows learn of the colours once and never
 * of intermediate values.
 */
#include "ui/colour_dialog.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>

#include "colour/gradient_layout.h"
#include "ui/change_hub.h"
#include "ui/controls.h"
#include "ui/dialog_support.h"
#include "ui/editor.h"

namespace kyr::ui {

namespace {

// Box k shows paint colour k; its mouse press reaches SelectColour through the event filter.
const char* const kBoxes[3] = {"Shape1", "Shape2", "Shape3"};
const char* const kBars[3] = {"ScrollBar1", "ScrollBar2", "ScrollBar3"};
// The value labels of colour k's red, green and blue.
const char* const kValueLabels[3][3] = {
    {"Label2", "Label4", "Label6"}, {"Label8", "Label9", "Label12"}, {"Label14", "Label15", "Label18"}};
// Pointers to members let one loop index red, green and blue: channel 1 reads and writes RGB::g.
uint8_t RGB::*const kChannels[3] = {&RGB::r, &RGB::g, &RGB::b};

}  // namespace

TForm14::TForm14(Editor& editor)
    : KyrForm(editor, "TForm14", QStringLiteral("Define color"), QSize(392, 280), FormFrame::Dialog) {
  // The frame comes first so that the boxes above it take the clicks.
  BuildControls(this, {
                          {"Bevel1", Ctl::Bevel, "", nullptr, 24, 16, 105, 73},
                          {"Shape1", Ctl::Bevel, "", nullptr, 32, 24, 89, 57},
                          {"Shape2", Ctl::Bevel, "", nullptr, 152, 24, 89, 57},
                          {"Shape3", Ctl::Bevel, "", nullptr, 272, 24, 89, 57},
                          {"Label1", Ctl::Label, "R:", nullptr, 32, 96, 16, 13},
                          {"Label2", Ctl::Label, "0", nullptr, 50, 96, 40, 13},
                          {"Label3", Ctl::Label, "G:", nullptr, 32, 112, 16, 13},
                          {"Label4", Ctl::Label, "0", nullptr, 50, 112, 40, 13},
                          {"Label5", Ctl::Label, "B:", nullptr, 32, 128, 16, 13},
                          {"Label6", Ctl::Label, "0", nullptr, 50, 128, 40, 13},
                          {"Label7", Ctl::Label, "R:", nullptr, 152, 96, 16, 13},
                          {"Label8", Ctl::Label, "0", nullptr, 170, 96, 40, 13},
                          {"Label10", Ctl::Label, "G:", nullptr, 152, 112, 16, 13},
                          {"Label9", Ctl::Label, "0", nullptr, 170, 112, 40, 13},
                          {"Label11", Ctl::Label, "B:", nullptr, 152, 128, 16, 13},
                          {"Label12", Ctl::Label, "0", nullptr, 170, 128, 40, 13},
                          {"Label13", Ctl::Label, "R:", nullptr, 272, 96, 16, 13},
                          {"Label14", Ctl::Label, "0", nullptr, 290, 96, 40, 13},
                          {"Label16", Ctl::Label, "G:", nullptr, 272, 112, 16, 13},
                          {"Label15", Ctl::Label, "0", nullptr, 290, 112, 40, 13},
                          {"Label17", Ctl::Label, "B:", nullptr, 272, 128, 16, 13},
                          {"Label18", Ctl::Label, "0", nullptr, 290, 128, 40, 13},
                          {"Label_R", Ctl::Label, "R", nullptr, 16, 162, 12, 13},
                          {"ScrollBar1", Ctl::HScroll, "", nullptr, 32, 160, 329, 17},
                          {"Label_G", Ctl::Label, "G", nullptr, 16, 186, 12, 13},
                          {"ScrollBar2", Ctl::HScroll, "", nullptr, 32, 184, 329, 17},
                          {"Label_B", Ctl::Label, "B", nullptr, 16, 210, 12, 13},
                          {"ScrollBar3", Ctl::HScroll, "", nullptr, 32, 208, 329, 17},
                          {"SpeedButton1", Ctl::SpeedToggle, "OK", nullptr, 104, 240, 81, 25},
                          {"SpeedButton2", Ctl::SpeedToggle, "Cancel", nullptr, 208, 240, 81, 25},
                      });
  // The frame also ignores the mouse, so a press inside it over the selected box reaches that box.
  Control<QWidget>("Bevel1")->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Speed buttons outside any group spring back up after each click.
  for (const char* button : {"SpeedButton1", "SpeedButton2"})
    Control<QToolButton>(button)->setCheckable(false);
  const struct {
    const char* label;
    const char* colour;
  } marks[] = {{"Label_R", "red"}, {"Label_G", "lime"}, {"Label_B", "blue"}};
  for (const auto& m : marks)
    Control<QLabel>(m.label)->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(m.colour));
  // The range 0..255 matches a byte, so the cast in ColourBarChange never truncates.
  for (int c = 0; c < 3; ++c) {
    auto* bar = Control<QScrollBar>(kBars[c]);
    bar->setRange(0, 255);
    bar->setSingleStep(1);
    bar->setPageStep(10);
    // Each bar passes its own channel index to the shared handler.
    connect(bar, &QScrollBar::valueChanged, this, [this, c] { ColourBarChange(c); });
  }
  for (const char* box : kBoxes) Control<QWidget>(box)->installEventFilter(this);
  connect(Control<QToolButton>("SpeedButton1"), &QToolButton::clicked, this, &TForm14::SpeedButton1Click);
  connect(Control<QToolButton>("SpeedButton2"), &QToolButton::clicked, this, &TForm14::SpeedButton2Click);
  InstallDialogKeys(this, [this] { return Control<QToolButton>("SpeedButton1"); },
                    [this] { return Control<QToolButton>("SpeedButton2"); });
  CentreOnScreen();
}

// selected_paint_colour is set to 0 before the bars are set, so any value change they fire writes
// into colour 0. The copy is taken before the bars move.
void TForm14::Open() {
  object_lib& o = editor().objects();
  ShowModalDialog();
  for (int k = 0; k < 3; ++k) FillBox(k);
  saved_colours_ = o.paint_colours;
  o.selected_paint_colour = 0;
  QWidget* frame = Control<QWidget>("Bevel1");
  frame->move(PaintFrameLeft(0), frame->y());
  for (int c = 0; c < 3; ++c) Control<QScrollBar>(kBars[c])->setValue(o.paint_colours[0].*kChannels[c]);
  for (int k = 0; k < 3; ++k)
    for (int c = 0; c < 3; ++c) ShowValue(k, c);
}

// The close event is always refused; a visible, enabled dialog is closed through "Cancel" instead,
// so the colours are restored. A hidden or disabled dialog ignores the request.
void TForm14::closeEvent(QCloseEvent* event) {
  event->ignore();
  // The frame's close box acts as "Cancel".
  if (isVisible() && isEnabled()) SpeedButton2Click();
}

// A press on any of the three boxes selects that colour and is consumed; every other event goes to
// the base filter.
bool TForm14::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    for (int k = 0; k < 3; ++k) {
      if (watched == Control<QObject>(kBoxes[k])) {
        SelectColour(k);
        return true;
      }
    }
  }
  return KyrForm::eventFilter(watched, event);
}

void TForm14::SelectColour(int colour) {
  object_lib& o = editor().objects();
  o.selected_paint_colour = static_cast<uint8_t>(colour);
  QWidget* frame = Control<QWidget>("Bevel1");
  frame->move(PaintFrameLeft(colour), frame->y());
  // Each bar's change handler writes the same value back into the selected colour.
  for (int c = 0; c < 3; ++c) Control<QScrollBar>(kBars[c])->setValue(o.paint_colours[colour].*kChannels[c]);
}

// Writes the bar's value into one channel of the selected colour, then shows it. Example: colour 1
// selected and the blue bar moved to 200 sets paint_colours[1].b to 200, Label12 shows "200" and
// Shape2 is refilled.
void TForm14::ColourBarChange(int channel) {
  object_lib& o = editor().objects();
  const int k = o.selected_paint_colour;
  o.paint_colours[k].*kChannels[channel] = static_cast<uint8_t>(Control<QScrollBar>(kBars[channel])->value());
  ShowValue(k, channel);
  FillBox(k);
}

// The dialog closes before the signal, and the edited colours stay in the Project.
void TForm14::SpeedButton1Click() {
  CloseDialog();
  emit editor().hub()->paintColoursChanged();
}

// All nine bytes come back from the copy made in Open; no signal is emitted, and
// selected_paint_colour keeps the last choice.
void TForm14::SpeedButton2Click() {
  CloseDialog();
  editor().objects().paint_colours = saved_colours_;
}

void TForm14::FillBox(int colour) {
  const RGB& c = editor().objects().paint_colours[colour];
  Control<QWidget>(kBoxes[colour])->setStyleSheet(
      QStringLiteral("background: rgb(%1, %2, %3); border: 1px solid black;").arg(c.r).arg(c.g).arg(c.b));
}

// kValueLabels[colour][channel] picks the label: colour 2's green is Label15.
void TForm14::ShowValue(int colour, int channel) {
  Control<QLabel>(kValueLabels[colour][channel])
      ->setText(QString::number(editor().objects().paint_colours[colour].*kChannels[channel]));
}

}  // namespace kyr::ui
