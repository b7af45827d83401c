#include "ui/insert_frames_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "edit/objects.h"
#include "ui/controls.h"
#include "ui/editor.h"
#include "ui/change_hub.h"

namespace kyr::ui {

TForm9::TForm9(Editor& editor)
    : KyrForm(editor, "TForm9", QStringLiteral("Insert frames"), QSize(220, 120), FormFrame::Dialog) {
  BuildControls(this, {
                          {"Label_Number", Ctl::Label, "Number of frames", nullptr, 10, 10, 120, 16},
                          {"UpDown1", Ctl::UpDown, "", nullptr, 130, 8, 40, 22},
                          {"Label1", Ctl::Label, "1", nullptr, 180, 10, 30, 16},
                          // Says why "OK" refused a number, when it did.
                          {"Label2", Ctl::Label, "", nullptr, 10, 36, 200, 30, kHidden},
                          {"BitBtn1", Ctl::BitBtn, "OK", nullptr, 20, 80, 80, 26},
                          {"BitBtn2", Ctl::BitBtn, "Cancel", nullptr, 120, 80, 80, 26},
                      });
  auto* updown = Control<QSpinBox>("UpDown1");
  updown->setRange(1, 100);
  updown->setValue(1);
  updown->setWrapping(false);
  Control<QLabel>("Label2")->setWordWrap(true);
  connect(updown, &QSpinBox::valueChanged, this, &TForm9::UpDown1Click);
  connect(Control<QPushButton>("BitBtn1"), &QPushButton::clicked, this, &TForm9::BitBtn1Click);
  connect(Control<QPushButton>("BitBtn2"), &QPushButton::clicked, this, &TForm9::BitBtn2Click);
  CentreOnScreen();
}

void TForm9::Open() {
  Control<QLabel>("Label2")->hide();
  ShowModalDialog();
}

void TForm9::UpDown1Click(int position) { Control<QLabel>("Label1")->setText(QString::number(position)); }

void TForm9::BitBtn1Click() {
  const int number = Control<QSpinBox>("UpDown1")->value();
  object_lib& objects = editor().objects();
  const int o = objects.current_object;
  const EditResult r = AddFrames(objects, o, number);
  if (r.refused()) {
    auto* why = Control<QLabel>("Label2");
    why->setText(QString::fromStdString(r.message));
    why->show();
    return;
  }
  CloseDialog();
  editor().hub()->Edited(r);
  emit editor().hub()->objectChanged(o);
}

void TForm9::BitBtn2Click() { CloseDialog(); }

}  // namespace kyr::ui
