#include "ui/save_project_dialog.h"

#include <QDir>
#include <algorithm>
#include <QEvent>
#include <QHideEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "project/project_file.h"
#include "ui/change_hub.h"
#include "ui/controls.h"
#include "ui/editor.h"
#include "ui/file_chooser.h"

namespace kyr::ui {

Ts_pro::Ts_pro(Editor& editor)
    : FileDialog(editor, "Ts_pro", QStringLiteral("Save project"), QSize(301, 243)) {
  InstallChooser(this, {QStringLiteral("*.kyr"), QRect(8, 8, 140, 22), QRect(8, 34, 140, 110),
                        QRect(152, 8, 141, 136), QRect(8, 176, 140, 32)});
  BuildControls(this, {
                          {"Label1", Ctl::Label, "File name :", nullptr, 8, 152, 70, 16},
                          {"Edit1", Ctl::Edit, "*.kyr", nullptr, 80, 150, 213, 22},
                          {"BitBtn2", Ctl::BitBtn, "Save", nullptr, 152, 178, 66, 26, kDisabled},
                          {"BitBtn1", Ctl::BitBtn, "Cancel", nullptr, 227, 178, 66, 26},
                          {"ProgressBar1", Ctl::Progress, "", nullptr, 8, 216, 285, 16},
                      });
  Control<QLineEdit>("Edit1")->installEventFilter(this);
  connect(chooser(), &FileChooser::fileClicked, this, &Ts_pro::FileListBox1Click);
  connect(Control<QPushButton>("BitBtn2"), &QPushButton::clicked, this, &Ts_pro::BitBtn2Click);
  connect(Control<QPushButton>("BitBtn1"), &QPushButton::clicked, this, &Ts_pro::BitBtn1Click);
  CentreOnScreen();
}

bool Ts_pro::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && watched == Control<QLineEdit>("Edit1")) Edit1Click();
  return KyrForm::eventFilter(watched, event);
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

void Ts_pro::BitBtn2Click() {
  save_file_name_ = Control<QLineEdit>("Edit1")->text();
  const QString name = save_file_name_.trimmed();
  if (name.isEmpty() || name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'))) {
    ShowError(QStringLiteral("Type a file name (without * or ?)."));
    return;
  }
  const QString path = QFileInfo(name).isAbsolute() ? name : QDir(chooser()->directory()).filePath(name);
  auto* bar = Control<QProgressBar>("ProgressBar1");
  std::string error;
  const bool ok = WriteProjectFile(path.toStdString(), editor().maps(), editor().objects(), error,
                                   [bar](int position, int maximum) {
                                     // An empty project has nothing to count: the bar shows full.
                                     bar->setMaximum(std::max(maximum, 1));
                                     bar->setValue(maximum == 0 ? 1 : position);
                                   });
  if (!ok) {
    ShowError(QString::fromStdString(error));
    return;
  }
  ShowError(QString());
  chooser()->refresh();
  editor().hub()->MarkClean();
  saved_ = true;
  CloseDialog();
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
