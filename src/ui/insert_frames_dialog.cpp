/*
 * Runs the insert-frames dialog. The constructor lays out the number up-down (1 to 100), the
 * number shown beside it, a reason label and the buttons. Open stores where the frames go, clears
 * the reason and shows the dialog with the five windows disabled. "OK" records InsertFrames or
 * AddFrames through the change hub: a refusal keeps the dialog open and shows its message, and a
 * success closes it and announces the object's change.
 */
#include "ui/insert_frames_dialog.h"

#include <QLabel>
#include <algorithm>
#include <QPushButton>
#include <QSpinBox>

#include "edit/edit_page.h"
#include "edit/objects.h"
#include "ui/controls.h"
#include "ui/dialog_support.h"
#include "ui/editor.h"
#include "ui/change_hub.h"

namespace kyr::ui {

TForm9::TForm9(Editor& editor)
    : KyrForm(editor, "TForm9", QStringLiteral("Insert frames"), QSize(220, 120), FormFrame::Dialog) {
  BuildControls(this, {
                          {"Label_Number", Ctl::Label, "Number of frames", nullptr, 10, 10, 120, 16},
                          {"UpDown1", Ctl::UpDown, "", nullptr, 130, 8, 44, 22},
                          {"Label1", Ctl::Label, "1", nullptr, 180, 10, 30, 16},
                          {"BitBtn1", Ctl::BitBtn, "OK", nullptr, 20, 80, 80, 26},
                          {"BitBtn2", Ctl::BitBtn, "Cancel", nullptr, 120, 80, 80, 26},
                      });
  // Says why "OK" refused a number, when it did.
  MakeReasonLabel(this, "Label2", QRect(10, 36, 200, 40));
  // The caption as wide as its text, the up-down and the number after it.
  auto* caption = Control<QLabel>("Label_Number");
  const int caption_w = TextWidth(caption, caption->text());
  caption->setGeometry(10, 10, caption_w, 16);
  Control<QWidget>("UpDown1")->move(10 + caption_w + 4, 8);
  // The number starts after the caption, a 4-pixel gap, the 44-pixel up-down and a 6-pixel gap;
  // e.g. a caption 100 wide puts it at x 164. Its width reaches 6 pixels short of the right edge,
  // but is never below 24.
  const int number_x = 10 + caption_w + 4 + 44 + 6;
  Control<QLabel>("Label1")->setGeometry(number_x, 10, std::max(width() - 6 - number_x, 24), 16);
  auto* updown = Control<QSpinBox>("UpDown1");
  updown->setRange(1, 100);
  updown->setValue(1);
  // Without wrapping, pressing up at 100 stays at 100 rather than going back to 1.
  updown->setWrapping(false);
  Control<QPushButton>("BitBtn1")->setDefault(true);
  connect(updown, &QSpinBox::valueChanged, this, &TForm9::UpDown1Click);
  connect(Control<QPushButton>("BitBtn1"), &QPushButton::clicked, this, &TForm9::BitBtn1Click);
  connect(Control<QPushButton>("BitBtn2"), &QPushButton::clicked, this, &TForm9::BitBtn2Click);
  InstallDialogKeys(this, [this] { return Control<QPushButton>("BitBtn1"); },
                    [this] { return Control<QPushButton>("BitBtn2"); });
  CentreOnScreen();
}

void TForm9::Open(Where where) {
  where_ = where;
  // A reason left from the previous use is cleared before the dialog shows again.
  ShowReason(Control<QLabel>("Label2"), QString());
  ShowModalDialog();
}

void TForm9::UpDown1Click(int position) { Control<QLabel>("Label1")->setText(QString::number(position)); }

void TForm9::BitBtn1Click() {
  const int number = Control<QSpinBox>("UpDown1")->value();
  object_lib& objects = editor().objects();
  const int o = objects.current_object;
  ChangeHub* hub = editor().hub();
  // Inserting before the current frame is recorded under the whole object's scope, while adding
  // after the last frame is recorded under the frame-count scope only.
  const EditResult r =
      where_ == Where::BeforeCurrent
          ? hub->Record(Scope::Object(o), InsertFramesStepName(o, number),
                        [&] { return InsertFrames(objects, o, number); })
          : hub->Record(Scope::FrameCount(o), AddFramesStepName(o, number),
                        [&] { return AddFrames(objects, o, number); });
  if (r.refused()) {
    ShowReason(Control<QLabel>("Label2"), QString::fromStdString(r.message));
    return;
  }
  CloseDialog();
  // The object index read before the edit is announced only when the edit was not refused.
  emit editor().hub()->objectChanged(o);
}

void TForm9::BitBtn2Click() { CloseDialog(); }

}  // namespace kyr::ui
