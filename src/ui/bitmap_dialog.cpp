#include "ui/bitmap_dialog.h"

#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>

#include "image/image_decode.h"
#include "image/image_slot.h"
#include "import/import_mesh.h"
#include "texture/bmp_reader.h"
#include "texture/texture_slots.h"
#include "ui/change_hub.h"
#include "ui/controls.h"
#include "ui/dialog_support.h"
#include "ui/editor.h"
#include "ui/file_chooser.h"

namespace kyr::ui {

TForm5::TForm5(Editor& editor)
    : FileDialog(editor, "TForm5", QStringLiteral("Load BMP file"), QSize(430, 250), FileKind::Images) {
  InstallChooser(this, {QStringLiteral("*.bmp *.png *.jpg *.jpeg *.tga *.gif"), QRect(8, 8, 140, 22), QRect(8, 34, 140, 106),
                        QRect(152, 8, 130, 132), QRect(8, 176, 412, 32), QRect(8, 146, 206, 22),
                        QRect(218, 146, 64, 22)});
  BuildControls(this, {
                          {"Image1", Ctl::Label, "", nullptr, 292, 8, 128, 128},
                          {"Label1", Ctl::Label, "", nullptr, 292, 140, 128, 16},
                          {"Label_X", Ctl::Label, "X:", nullptr, 292, 158, 20, 16},
                          {"Label2", Ctl::Label, "0", nullptr, 312, 158, 40, 16},
                          {"Label_Y", Ctl::Label, "Y:", nullptr, 356, 158, 20, 16},
                          {"Label3", Ctl::Label, "0", nullptr, 376, 158, 40, 16},
                          {"BitBtn1", Ctl::BitBtn, "OK", nullptr, 152, 214, 80, 26, kDisabled},
                          {"BitBtn2", Ctl::BitBtn, "Cancel", nullptr, 246, 214, 80, 26},
                          {"BitBtn3", Ctl::BitBtn, "None", nullptr, 340, 214, 80, 26},
                      });
  // "X: 256" and "Y: 256" side by side in the preview's width, each caption as wide as its text.
  auto* x_caption = Control<QLabel>("Label_X");
  auto* y_caption = Control<QLabel>("Label_Y");
  const int caption_w = std::max(TextWidth(x_caption, x_caption->text()), TextWidth(y_caption, y_caption->text()));
  const int value_w = 64 - caption_w;
  x_caption->setGeometry(292, 158, caption_w, 16);
  Control<QLabel>("Label2")->setGeometry(292 + caption_w, 158, value_w, 16);
  y_caption->setGeometry(356, 158, caption_w, 16);
  Control<QLabel>("Label3")->setGeometry(356 + caption_w, 158, value_w, 16);

  auto* preview = Control<QLabel>("Image1");
  preview->setFrameShape(QFrame::Box);
  preview->setAlignment(Qt::AlignCenter);
  Control<QPushButton>("BitBtn1")->setDefault(true);
  connect(chooser(), &FileChooser::fileClicked, this, &TForm5::FileListBox1Click);
  connect(chooser(), &FileChooser::fileSelectionChanged, this, &TForm5::PickGone);
  connect(Control<QPushButton>("BitBtn1"), &QPushButton::clicked, this, &TForm5::BitBtn1Click);
  connect(Control<QPushButton>("BitBtn2"), &QPushButton::clicked, this, &TForm5::BitBtn2Click);
  connect(Control<QPushButton>("BitBtn3"), &QPushButton::clicked, this, &TForm5::BitBtn3Click);
  InstallKeys([this] { return Control<QPushButton>("BitBtn1"); }, [this] { return Control<QPushButton>("BitBtn2"); });
  CentreOnScreen();
}

void TForm5::Open(int purpose) {
  editor().maps().bitmap_dialog_purpose = purpose;
  ShowModalDialog();
}

void TForm5::PickGone(const QString& path) {
  if (!path.isEmpty()) return;
  // The picked file is gone (or no file is picked): nothing for "OK" to load.
  picked_path_.clear();
  picked_ = TextureFileVerdict();
  Control<QWidget>("BitBtn1")->setEnabled(false);
  Control<QLabel>("Image1")->setPixmap(QPixmap());
}

namespace {

// The picture as the editor will load it; a BMP that no reader here takes as Qt shows it.
QImage PreviewOf(const QString& path, ImageFormat format) {
  if (format == ImageFormat::Unknown) return QImage(path);
  RgbaImage image;
  std::string error;
  if (!DecodeImageFile(path.toStdString(), image, error)) return format == ImageFormat::Bmp ? QImage(path) : QImage();
  return QImage(image.rgba.data(), image.width, image.height, image.width * 4, QImage::Format_RGBA8888).copy();
}

}  // namespace

void TForm5::ClearFigures() {
  for (const char* label : {"Label1", "Label2", "Label3"}) Control<QLabel>(label)->clear();
}

void TForm5::FileListBox1Click(const QString& path) {
  picked_path_ = path;
  picked_ = CheckTextureFile(path.toStdString(), editor().maps());
  const TextureFileVerdict& tv = picked_;
  const BitmapVerdict& v = tv.verdict;
  auto* preview = Control<QLabel>("Image1");
  const QImage picture = PreviewOf(path, tv.format);
  preview->setPixmap(picture.isNull() ? QPixmap()
                                      : QPixmap::fromImage(picture.scaled(128, 128, Qt::IgnoreAspectRatio)));
  if (v.described) {
    Control<QLabel>("Label2")->setText(QString::number(v.width));
    Control<QLabel>("Label3")->setText(QString::number(v.height));
    // The depth a mask needs is no fault in mask mode.
    const bool mask_depth = editor().maps().bitmap_dialog_purpose == kPurposeMask && v.depth_text == BmpDepthText(8);
    Control<QLabel>("Label1")->setText(mask_depth ? QStringLiteral("8 bits") : QString::fromStdString(v.depth_text));
  } else {
    ClearFigures();  // they belonged to an earlier pick
  }
  Control<QWidget>("BitBtn1")->setEnabled(v.ok_enabled);
  // Why "OK" is off, or what "OK" will do beyond loading the picture.
  if (!v.refusal.empty()) {
    ShowError(QString::fromStdString(v.refusal));
    return;
  }
  QString note;
  if (tv.alpha_fills_mask) note = QStringLiteral("The picture's alpha channel fills the texture's mask.");
  if (note.isEmpty()) note = QString::fromStdString(LoadNote(tv));
  ShowNote(note);
}

bool TForm5::MayLoad() {
  const std::string name = QFileInfo(picked_path_).fileName().toStdString();
  const QString text = QString::fromStdString(LoadQuestion(name, picked_));
  if (text.isEmpty()) return true;
  QMessageBox question(QMessageBox::Question, windowTitle(), text, QMessageBox::Yes | QMessageBox::No, this);
  question.setObjectName(picked_.conversion.empty() ? QStringLiteral("FitQuestion") : QStringLiteral("ConvertQuestion"));
  question.setDefaultButton(QMessageBox::Yes);
  question.setEscapeButton(QMessageBox::No);
  return question.exec() == QMessageBox::Yes;
}

void TForm5::BitBtn1Click() {
  mapping_lib& maps = editor().maps();
  const int t = maps.current_texture;
  const bool mask = maps.bitmap_dialog_purpose == kPurposeMask;
  if (!MayLoad()) return;  // "No": nothing is loaded, the dialog stays
  const FitPolicy fit = picked_.needs_fit || !picked_.conversion.empty() ? FitPolicy::Fit : FitPolicy::Refuse;
  ChangeHub* hub = editor().hub();
  // A slot that holds the checker for a picture an import could not find: the faces mapped onto
  // it follow the real picture's size in the same step.
  object_lib& objects = editor().objects();
  const bool placeholder = !mask && IsPlaceholderName(maps.texture_name[t]);
  const std::vector<int> refit = placeholder ? ObjectsMappedOnto(objects, t) : std::vector<int>();
  Scope scope = Scope::Texture(t);
  for (int o : refit) scope = scope + Scope::Faces(o);
  const int from_w = maps.texture_width[t], from_h = maps.texture_height[t];
  const BitmapLoadResult r = hub->Record(scope, mask ? TextureMaskStepName(t) : TextureImageStepName(t), [&] {
    BitmapLoadResult loaded = LoadTextureFile(maps, t, maps.bitmap_dialog_purpose, picked_path_.toStdString(), fit);
    if (loaded.ok && placeholder) RefitTexels(maps, objects, t, from_w, from_h);
    return loaded;
  });
  if (!r.ok) {  // the file changed since it was clicked
    ShowError(QString::fromStdString(r.error));
    Control<QWidget>("BitBtn1")->setEnabled(false);
    return;
  }
  // An image with alpha brought its mask along: the slot refresh of ImageLoaded enables the views
  // of the mask from the slot's kind.
  emit hub->textureChanged(t, mask ? TextureChange::MaskLoaded : TextureChange::ImageLoaded);
  for (int o : refit) emit hub->facesChanged(o);
  CloseDialog();
}

void TForm5::BitBtn2Click() { CloseDialog(); }

void TForm5::BitBtn3Click() {
  mapping_lib& maps = editor().maps();
  const int t = maps.current_texture;
  editor().hub()->Record(Scope::Texture(t), RemoveTextureImageStepName(t), [&] { RemoveTextureImage(maps); });
  emit editor().hub()->textureChanged(t, TextureChange::ImageRemoved);
  CloseDialog();
}

}  // namespace kyr::ui
