#include "ui/save_project_dialog.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "project/project_file.h"
#include "ui/change_hub.h"
#include "ui/controls.h"
#include "ui/dialog_support.h"
#include "ui/editor.h"
#include "ui/file_chooser.h"

namespace kyr::ui {

Ts_pro::Ts_pro(Editor& editor)
    : FileDialog(editor, "Ts_pro", QStringLiteral("Save project"), QSize(301, 243), FileKind::Projects) {
  InstallChooser(this, {QStringLiteral("*.kyr"), QRect(8, 8, 140, 22), QRect(8, 34, 140, 110),
                        QRect(152, 8, 141, 136), QRect(8, 176, 140, 36), QRect(), QRect(232, 150, 61, 22)});
  BuildControls(this, {
                          {"Label1", Ctl::Label, "File name :", nullptr, 8, 152, 70, 16},
                          {"Edit1", Ctl::Edit, "*.kyr", nullptr, 80, 150, 148, 22},
                          {"BitBtn2", Ctl::BitBtn, "Save", nullptr, 152, 178, 66, 26, kDisabled},
                          {"BitBtn1", Ctl::BitBtn, "Cancel", nullptr, 227, 178, 66, 26},
                          {"ProgressBar1", Ctl::Progress, "", nullptr, 8, 216, 285, 16},
                      });
  // "File name :" as wide as its text, the edit from there to "Browse...".
  PlaceNameRow(Control<QLabel>("Label1"), Control<QLineEdit>("Edit1"), 150, 228);

  auto* edit = Control<QLineEdit>("Edit1");
  edit->installEventFilter(this);
  // A name typed (a keyboard user never clicks the edit) is as good as a click.
  connect(edit, &QLineEdit::textEdited, this, [this] { Edit1Click(); });
  Control<QPushButton>("BitBtn2")->setDefault(true);
  connect(chooser(), &FileChooser::fileClicked, this, &Ts_pro::FileListBox1Click);
  connect(Control<QPushButton>("BitBtn2"), &QPushButton::clicked, this, &Ts_pro::BitBtn2Click);
  connect(Control<QPushButton>("BitBtn1"), &QPushButton::clicked, this, &Ts_pro::BitBtn1Click);
  InstallKeys([this] { return Control<QPushButton>("BitBtn2"); }, [this] { return Control<QPushButton>("BitBtn1"); });
  CentreOnScreen();
}

bool Ts_pro::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && watched == Control<QLineEdit>("Edit1")) Edit1Click();
  return FileDialog::eventFilter(watched, event);
}

void Ts_pro::showEvent(QShowEvent* event) {
  FileDialog::showEvent(event);
  // The name of the project last read or saved is offered, for the folder the dialog shows (its
  // own, unless a project was picked elsewhere since); a name typed and left is not kept.
  const QString last = LastProjectFile(editor());
  auto* edit = Control<QLineEdit>("Edit1");
  if (last.isEmpty()) {
    edit->setText(QStringLiteral("*.kyr"));
    return;
  }
  edit->setText(QFileInfo(last).fileName());
  Edit1Click();
}

void Ts_pro::ResetProgress() { Control<QProgressBar>("ProgressBar1")->setValue(0); }

void Ts_pro::FileListBox1Click(const QString&) {
  // Picking a file puts its name into the edit.
  Control<QLineEdit>("Edit1")->setText(chooser()->selectedFileName());
  Control<QWidget>("BitBtn2")->setEnabled(true);
  save_file_name_ = Control<QLineEdit>("Edit1")->text();
}

void Ts_pro::Edit1Click() {
  Control<QWidget>("BitBtn2")->setEnabled(true);
  save_file_name_ = Control<QLineEdit>("Edit1")->text();
}

void Ts_pro::Browse() {
  const QString chosen = QFileDialog::getSaveFileName(
      this, windowTitle(), chooser()->directory(), QStringLiteral("*.kyr (*.kyr);;All files (*)"), nullptr,
      QFileDialog::DontConfirmOverwrite);  // "Save" asks, once
  if (chosen.isEmpty()) return;
  const QFileInfo info(chosen);
  chooser()->setDirectory(info.absolutePath());
  Control<QLineEdit>("Edit1")->setText(info.fileName());
  Edit1Click();
  ShowError(QString());
}

void Ts_pro::BitBtn2Click() {
  save_file_name_ = Control<QLineEdit>("Edit1")->text();
  QString path = WriteTarget(Control<QLineEdit>("Edit1"));
  if (path.isEmpty()) return;
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".kyr");
  const QFileInfo target(path);
  if (!MayReplace(path)) return;
  QString error;
  if (!WriteProject(path, error)) {
    ShowError(error);
    return;
  }
  ShowError(QString());
  chooser()->setDirectory(target.absolutePath());  // the saved file shows in the list
  saved_ = true;
  CloseDialog();
}

bool Ts_pro::WriteProject(const QString& path, QString& error) {
  auto* bar = Control<QProgressBar>("ProgressBar1");
  bar->setValue(0);
  std::string why;
  const bool ok = WriteProjectFile(path.toStdString(), editor().maps(), editor().objects(), why,
                                   [bar](int position, int maximum) {
                                     // An empty project has nothing to count: the bar shows full.
                                     bar->setMaximum(std::max(maximum, 1));
                                     bar->setValue(maximum == 0 ? 1 : position);
                                   });
  if (!ok) {
    bar->setValue(0);  // nothing was saved
    error = QString::fromStdString(why);
    return false;
  }
  RememberProjectFile(editor(), QFileInfo(path).absoluteFilePath());
  editor().hub()->MarkClean();
  return true;
}

void Ts_pro::hideEvent(QHideEvent* event) {
  FileDialog::hideEvent(event);
  if (event->spontaneous()) return;  // minimised by the window manager, not closed
  const bool saved = saved_;
  saved_ = false;
  emit editor().hub()->saveFinished(saved);
}

void Ts_pro::BitBtn1Click() { CloseDialog(); }

}  // namespace kyr::ui
