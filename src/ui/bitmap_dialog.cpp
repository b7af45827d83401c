#include "ui/bitmap_dialog.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "texture/texture_slots.h"
#include "ui/controls.h"
#include "ui/editor.h"
#include "ui/file_chooser.h"
#include "ui/change_hub.h"

namespace kyr::ui {

TForm5::TForm5(Editor& editor)
    : FileDialog(editor, "TForm5", QStringLiteral("Load BMP file"), QSize(430, 250)) {
  InstallChooser(this, {QStringLiteral("*.bmp"), QRect(8, 8, 140, 22), QRect(8, 34, 140, 130),
                        QRect(152, 8, 130, 156), QRect(8, 170, 412, 36)});
  BuildControls(this, {
                          {"Image1", Ctl::Label, "", nullptr, 292, 8, 128, 128},
                          {"Label1", Ctl::Label, "", nullptr, 292, 142, 128, 16},
                          {"Label_X", Ctl::Label, "X:", nullptr, 292, 162, 20, 16},
                          {"Label2", Ctl::Label, "0", nullptr, 312, 162, 40, 16},
                          {"Label_Y", Ctl::Label, "Y:", nullptr, 356, 162, 20, 16},
                          {"Label3", Ctl::Label, "0", nullptr, 376, 162, 40, 16},
                          {"BitBtn1", Ctl::BitBtn, "OK", nullptr, 152, 214, 80, 26, kDisabled},
                          {"BitBtn2", Ctl::BitBtn, "Cancel", nullptr, 246, 214, 80, 26},
                          {"BitBtn3", Ctl::BitBtn, "None", nullptr, 340, 214, 80, 26},
                      });
  auto* preview = Control<QLabel>("Image1");
  preview->setFrameShape(QFrame::Box);
  preview->setAlignment(Qt::AlignCenter);
  connect(chooser(), &FileChooser::fileClicked, this, &TForm5::FileListBox1Click);
  connect(Control<QPushButton>("BitBtn1"), &QPushButton::clicked, this, &TForm5::BitBtn1Click);
  connect(Control<QPushButton>("BitBtn2"), &QPushButton::clicked, this, &TForm5::BitBtn2Click);
  connect(Control<QPushButton>("BitBtn3"), &QPushButton::clicked, this, &TForm5::BitBtn3Click);
  CentreOnScreen();
}

void TForm5::Open(int purpose) {
  editor().maps().bitmap_dialog_purpose = purpose;
  ShowModalDialog();
}

void TForm5::FileListBox1Click(const QString& path) {
  picked_path_ = path;
  const BitmapVerdict v = CheckBitmapFile(path.toStdString(), editor().maps());
  auto* preview = Control<QLabel>("Image1");
  const QImage picture(path);
  preview->setPixmap(picture.isNull() ? QPixmap()
                                      : QPixmap::fromImage(picture.scaled(128, 128, Qt::IgnoreAspectRatio)));
  if (v.described) {
    Control<QLabel>("Label2")->setText(QString::number(v.width));
    Control<QLabel>("Label3")->setText(QString::number(v.height));
    Control<QLabel>("Label1")->setText(QString::fromStdString(v.depth_text));
  }
  Control<QWidget>("BitBtn1")->setEnabled(v.ok_enabled);
  // Why "OK" is off.
  ShowError(QString::fromStdString(v.refusal));
}

void TForm5::BitBtn1Click() {
  const BitmapLoadResult r = AcceptBitmapFile(editor().maps(), picked_path_.toStdString());
  if (!r.ok) {  // the file changed since it was clicked
    ShowError(QString::fromStdString(r.error));
    Control<QWidget>("BitBtn1")->setEnabled(false);
    return;
  }
  ChangeHub* hub = editor().hub();
  hub->Edited(true);
  emit hub->textureChanged(editor().maps().current_texture, editor().maps().bitmap_dialog_purpose == kPurposeMask
                                                                ? TextureChange::MaskLoaded
                                                                : TextureChange::ImageLoaded);
  CloseDialog();
}

void TForm5::BitBtn2Click() { CloseDialog(); }

void TForm5::BitBtn3Click() {
  mapping_lib& maps = editor().maps();
  const int t = maps.current_texture;
  const bool had_pixels = maps.texture_width[t] != 0 || maps.texture_height[t] != 0 || !maps.pixel_data[t].empty();
  RemoveTextureImage(maps);
  editor().hub()->Edited(had_pixels);
  emit editor().hub()->textureChanged(t, TextureChange::ImageRemoved);
  CloseDialog();
}

}  // namespace kyr::ui
