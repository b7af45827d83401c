#include "ui/load_project_dialog.h"

#include <QLabel>
#include <QPushButton>

#include "project/project_file.h"
#include "ui/controls.h"
#include "ui/editor.h"
#include "ui/file_chooser.h"
#include "ui/change_hub.h"

namespace kyr::ui {

Tl_pro::Tl_pro(Editor& editor)
    : FileDialog(editor, "Tl_pro", QStringLiteral("Load project"), QSize(297, 183)) {
  InstallChooser(this, {QStringLiteral("*.kyr"), QRect(8, 8, 140, 22), QRect(8, 34, 140, 110),
                        QRect(152, 8, 137, 136), QRect(8, 146, 140, 34)});
  BuildControls(this, {
                          {"BitBtn1", Ctl::BitBtn, "Open", nullptr, 152, 150, 66, 26, kDisabled},
                          {"BitBtn2", Ctl::BitBtn, "Cancel", nullptr, 223, 150, 66, 26},
                      });
  connect(chooser(), &FileChooser::fileSelectionChanged, this, &Tl_pro::FileListBox1Change);
  connect(chooser(), &FileChooser::fileClicked, this, &Tl_pro::FileListBox1Click);
  connect(Control<QPushButton>("BitBtn1"), &QPushButton::clicked, this, &Tl_pro::BitBtn1Click);
  connect(Control<QPushButton>("BitBtn2"), &QPushButton::clicked, this, &Tl_pro::BitBtn2Click);
  CentreOnScreen();
}

void Tl_pro::FileListBox1Change(const QString& path) { load_file_name_ = path; }

void Tl_pro::FileListBox1Click(const QString& path) {
  Control<QWidget>("BitBtn1")->setEnabled(true);
  load_file_name_ = path;
}

void Tl_pro::BitBtn1Click() {
  std::string error;
  if (load_file_name_.isEmpty()) {
    ShowError(QStringLiteral("Pick a project file in the list."));
    return;
  }
  if (!ReadProjectFile(load_file_name_.toStdString(), editor().maps(), editor().objects(), error)) {
    ShowError(QString::fromStdString(error));
    return;
  }
  ShowError(QString());
  editor().SetFiveWindowsEnabled(true);
  hide();
  editor().hub()->MarkClean();
  emit editor().hub()->projectReplaced();
}

void Tl_pro::BitBtn2Click() { CloseDialog(); }

}  // namespace kyr::ui
