/*
 * The export dialog: a file chooser listing .glb, .gltf and .obj files, radio groups for format,
 * objects and frames, a scale edit, and a progress bar with a result line. Export runs
 * WriteTarget, then ReadOptions, then lets the name's extension set the format or appends the
 * checked format's extension, then MayReplace, then ExportProject. Success keeps the file in
 * last_file_ and shares its folder for this kind of file, so the next showing offers the same name
 * again. Export stays disabled after a showing that offers only the mask, until the edit is typed
 * in or clicked, a file is picked, or Browse chooses one.
 */
#include "ui/export_dialog.h"

#include <QAbstractButton>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

#include "ui/controls.h"
#include "ui/dialog_support.h"
#include "ui/editor.h"
#include "ui/file_chooser.h"
#include "ui/object_menu.h"

namespace kyr::ui {
namespace {

// Ties each format radio's object name to its format and extension; kFormats is the one table that
// the click wiring, CheckedFormat, ExtensionOf and the radio updates all walk.
struct FormatButton {
  const char* name;
  ExportFormat format;
  const char* extension;
};
const FormatButton kFormats[] = {
    {"Format_Glb", ExportFormat::kGlb, "glb"},
    {"Format_Gltf", ExportFormat::kGltf, "gltf"},
    {"Format_Obj", ExportFormat::kObj, "obj"},
};

// Linear search of kFormats; a format not in the table gives an empty string.
QString ExtensionOf(ExportFormat format) {
  for (const FormatButton& b : kFormats)
    if (b.format == format) return QString::fromLatin1(b.extension);
  return QString();
}

}  // namespace

TExport::TExport(Editor& editor)
    : FileDialog(editor, "TExport", QStringLiteral("Export"), QSize(451, 306), FileKind::Exports) {
  // The mask names all three extensions, so the list shows every exportable file whatever format
  // is checked.
  InstallChooser(this, {QStringLiteral("*.glb *.gltf *.obj"), QRect(8, 8, 140, 22), QRect(8, 34, 140, 110),
                        QRect(152, 8, 141, 136), QRect(8, 176, 140, 36), QRect(), QRect(232, 150, 61, 22)});
  BuildControls(this, {
      {"GroupBox_Format", Ctl::Group, "Format", nullptr, 301, 2, 142, 80},
      {"Format_Glb", Ctl::SpeedRadio, "glTF binary (.glb)", "One file, textures inside", 6, 18, 130, 19, kDown, 1, "GroupBox_Format"},
      {"Format_Gltf", Ctl::SpeedRadio, "glTF (.gltf)", "JSON with a .bin and PNG textures beside it", 6, 38, 130, 19, kNone, 1, "GroupBox_Format"},
      {"Format_Obj", Ctl::SpeedRadio, "OBJ (.obj)", "OBJ with an MTL and PNG textures beside it", 6, 58, 130, 19, kNone, 1, "GroupBox_Format"},
      {"GroupBox_Objects", Ctl::Group, "Objects", nullptr, 301, 84, 142, 42},
      {"Objects_All", Ctl::SpeedRadio, "All", "Every object", 6, 18, 63, 19, kDown, 2, "GroupBox_Objects"},
      {"Objects_Current", Ctl::SpeedRadio, "Current", "The current object only", 73, 18, 63, 19, kNone, 2, "GroupBox_Objects"},
      {"GroupBox_Frames", Ctl::Group, "Frames", nullptr, 301, 128, 142, 42},
      {"Frames_Current", Ctl::SpeedRadio, "Current", "Each object's current frame", 6, 18, 63, 19, kDown, 3, "GroupBox_Frames"},
      {"Frames_All", Ctl::SpeedRadio, "All", "Every defined frame, as an animation (OBJ: one file per frame)", 73, 18, 63, 19, kNone, 3, "GroupBox_Frames"},
      {"Label_Scale", Ctl::Label, "Scale (m/unit):", nullptr, 301, 179, 82, 16},
      {"Edit_Scale", Ctl::Edit, "0.01", "Metres per unit: at 0.01 a 256-unit object is 2.56 m", 385, 176, 58, 22},
      {"Label1", Ctl::Label, "File name :", nullptr, 8, 152, 70, 16},
      {"Edit1", Ctl::Edit, "*.glb", nullptr, 80, 150, 148, 22},
      {"BitBtn2", Ctl::BitBtn, "Export", nullptr, 152, 178, 66, 26, kDisabled},
      {"BitBtn1", Ctl::BitBtn, "Cancel", nullptr, 227, 178, 66, 26},
      {"ProgressBar1", Ctl::Progress, "", nullptr, 8, 216, 285, 16},
      {"Label_Result", Ctl::Label, "", nullptr, 8, 238, 435, 62, kHidden},
  });
  // "File name :" as wide as its text, the edit from there to "Browse...".
  PlaceNameRow(Control<QLabel>("Label1"), Control<QLineEdit>("Edit1"), 150, 228);
  // Wrapping and mouse selection let a long summary be read and copied; ShowResult alone decides
  // whether the label is visible.
  auto* result = Control<QLabel>("Label_Result");
  result->setWordWrap(true);
  result->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  result->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* edit = Control<QLineEdit>("Edit1");
  // The filter and textEdited both enable Export, so a click into the edit is enough even before
  // any text changes.
  edit->installEventFilter(this);
  connect(edit, &QLineEdit::textEdited, this, [this] { Control<QWidget>("BitBtn2")->setEnabled(true); });
  for (const FormatButton& b : kFormats) {
    const ExportFormat format = b.format;
    // The format is captured by value, so each button's click rewrites the name's extension to its
    // own format.
    connect(Control<QToolButton>(b.name), &QToolButton::clicked, this, [this, format] { FormatClick(format); });
  }
  Control<QPushButton>("BitBtn2")->setDefault(true);
  // A file picked in the list fills the edit and may switch the format radios.
  connect(chooser(), &FileChooser::fileClicked, this, &TExport::FileListBox1Click);
  connect(Control<QPushButton>("BitBtn2"), &QPushButton::clicked, this, &TExport::BitBtn2Click);
  connect(Control<QPushButton>("BitBtn1"), &QPushButton::clicked, this, &TExport::BitBtn1Click);
  InstallKeys([this] { return Control<QPushButton>("BitBtn2"); }, [this] { return Control<QPushButton>("BitBtn1"); });
  CentreOnScreen();
}

// The press is only observed: it enables Export and still goes on to the base filter.
bool TExport::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && watched == Control<QLineEdit>("Edit1"))
    Control<QWidget>("BitBtn2")->setEnabled(true);
  return FileDialog::eventFilter(watched, event);
}

void TExport::showEvent(QShowEvent* event) {
  FileDialog::showEvent(event);
  // The file last exported to is offered again; before any, the format's mask.
  auto* edit = Control<QLineEdit>("Edit1");
  // Example: first showing with glTF binary checked gives "*.glb" and a disabled Export;
  // WriteTarget would reject the wildcard anyway.
  if (last_file_.isEmpty()) {
    edit->setText(QStringLiteral("*.") + ExtensionOf(CheckedFormat()));
    Control<QWidget>("BitBtn2")->setEnabled(false);
  } else {
    // Only the name is offered; the folder is the chooser's, which FileDialog::showEvent (run
    // first) may have moved to the shared folder.
    edit->setText(QFileInfo(last_file_).fileName());
    Control<QWidget>("BitBtn2")->setEnabled(true);
  }
  // The bar, button text and result line of an earlier export are reset for the new showing.
  Control<QProgressBar>("ProgressBar1")->setValue(0);
  Control<QPushButton>("BitBtn1")->setText(QStringLiteral("Cancel"));
  ShowResult(QString());
}

ExportFormat TExport::CheckedFormat() const {
  for (const FormatButton& b : kFormats)
    if (Control<QToolButton>(b.name)->isChecked()) return b.format;
  // With no radio checked, glTF binary is assumed.
  return ExportFormat::kGlb;
}

void TExport::FollowFormat(ExportFormat format) {
  auto* edit = Control<QLineEdit>("Edit1");
  const QString name = edit->text();
  ExportFormat named;
  // Rewrites only a name with a dot whose extension ExportFormatOf recognises, keeping everything
  // up to the dot. Example: "ship.obj" with glTF clicked becomes "ship.gltf"; "ship" or "ship.txt"
  // stays as it is.
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0 && ExportFormatOf(name.toStdString(), named))
    edit->setText(name.left(dot + 1) + ExtensionOf(format));
}

void TExport::FormatClick(ExportFormat format) { FollowFormat(format); }

// The signal's path is ignored; the name comes from the chooser. When ExportFormatOf recognises
// the picked name, its radio is checked and the others cleared; otherwise the radios stay.
void TExport::FileListBox1Click(const QString&) {
  auto* edit = Control<QLineEdit>("Edit1");
  edit->setText(chooser()->selectedFileName());
  Control<QWidget>("BitBtn2")->setEnabled(true);
  // A picked file's extension chooses its format.
  ExportFormat format;
  if (ExportFormatOf(edit->text().toStdString(), format))
    for (const FormatButton& b : kFormats) Control<QToolButton>(b.name)->setChecked(b.format == format);
}

// Replaces the base open dialog with a save dialog filtered by the checked format's mask. The
// chosen folder becomes the chooser's and only the file name goes into the edit.
void TExport::Browse() {
  const QString mask = QStringLiteral("*.") + ExtensionOf(CheckedFormat());
  const QString chosen = QFileDialog::getSaveFileName(
      this, windowTitle(), chooser()->directory(), QStringLiteral("%1 (%1);;All files (*)").arg(mask), nullptr,
      QFileDialog::DontConfirmOverwrite);  // "Export" asks, once
  // An empty result means the user cancelled: nothing changes.
  if (chosen.isEmpty()) return;
  const QFileInfo info(chosen);
  chooser()->setDirectory(info.absolutePath());
  Control<QLineEdit>("Edit1")->setText(info.fileName());
  Control<QWidget>("BitBtn2")->setEnabled(true);
  ShowError(QString());
}

bool TExport::ReadOptions(ExportOptions& options) {
  // Starts from defaults, so the object stays unset unless "Current" is checked.
  options = ExportOptions{};
  options.format = CheckedFormat();
  if (Control<QToolButton>("Objects_Current")->isChecked()) options.object = editor().objects().current_object;
  options.all_frames = Control<QToolButton>("Frames_All")->isChecked();
  // Either decimal sign is taken, whatever the system's language.
  QString text = Control<QLineEdit>("Edit_Scale")->text().trimmed();
  // With the comma turned to a point and the C locale parsing, "0,5" and "0.5" both give 0.5. The
  // !(scale > 0) form also rejects zero, negatives and NaN.
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double scale = QLocale::c().toDouble(text, &ok);
  if (!ok || !(scale > 0) || scale > kMaxExportScale) {
    ShowError(QStringLiteral("Type a scale above 0 and at most %1 in metres per unit, for example 0.01.")
                  .arg(kMaxExportScale, 0, 'f', 0));
    return false;
  }
  options.scale = scale;
  // The view is read from the object menu at the moment of export.
  options.view = editor().menuObject->ReadViewControls();
  return true;
}

QString TExport::resultText() const {
  const QLabel* label = Control<QLabel>("Label_Result");
  // A hidden label counts as no result.
  return label->isHidden() ? QString() : label->text();
}

void TExport::ShowResult(const QString& text) {
  auto* label = Control<QLabel>("Label_Result");
  label->setText(text);
  label->setToolTip(text);
  // Empty text hides the label, so the result area takes no room before an export.
  label->setVisible(!text.isEmpty());
}

void TExport::BitBtn2Click() {
  // WriteTarget returns empty after showing a reason, or after opening a folder typed as the name;
  // either way nothing is exported.
  QString path = WriteTarget(Control<QLineEdit>("Edit1"));
  if (path.isEmpty()) return;
  ExportOptions options;
  if (!ReadOptions(options)) return;
  ExportFormat named;
  // Example: "ship.gltf" with glTF binary checked exports glTF and checks its radio. "ship" with
  // OBJ checked becomes "ship.obj". An unrecognised extension is kept, so "ship.txt" becomes
  // "ship.txt.glb" when glTF binary is checked.
  if (ExportFormatOf(path.toStdString(), named)) {
    // The name's extension chooses the format.
    options.format = named;
    for (const FormatButton& b : kFormats) Control<QToolButton>(b.name)->setChecked(b.format == named);
  } else {
    path += QStringLiteral(".") + ExtensionOf(options.format);
  }
  // Built after the extension is added, so the replace question and the remembered file both use
  // the final name.
  const QFileInfo target(path);
  if (!MayReplace(path)) return;
  auto* bar = Control<QProgressBar>("ProgressBar1");
  bar->setValue(0);
  ShowResult(QString());
  ExportResult result;
  std::string error;
  // std::max keeps the bar's maximum at 1 or more when the callback reports a total of 0; a
  // QProgressBar whose maximum and minimum are both 0 shows a busy indicator.
  const bool ok = ExportProject(path.toStdString(), editor().maps(), editor().objects(), options, result, error,
                                [bar](int done, int total) {
                                  bar->setMaximum(std::max(total, 1));
                                  bar->setValue(done);
                                });
  if (!ok) {
    bar->setValue(0);
    ShowError(QString::fromStdString(error));
    return;
  }
  // The bar is shown full on success whatever the last callback reported.
  bar->setMaximum(1);
  bar->setValue(1);
  ShowError(QString());
  ShowResult(QString::fromStdString(result.Summary()));
  // Kept for the next showing, which offers this name again with Export enabled.
  last_file_ = target.absoluteFilePath();
  ShareFolder(target.absolutePath());
  chooser()->setDirectory(target.absolutePath());  // the written files show in the list
  Control<QLineEdit>("Edit1")->setText(target.fileName());
  // After a successful export the dialog has nothing left to cancel.
  Control<QPushButton>("BitBtn1")->setText(QStringLiteral("Close"));
}

void TExport::BitBtn1Click() { CloseDialog(); }

}  // namespace kyr::ui
