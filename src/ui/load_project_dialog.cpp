/*
 * Builds the load project dialog on FileDialog: a file chooser limited to *.kyr files, plus "Open"
 * and "Cancel". The chooser's signals keep load_file_name_ current. A click enables "Open", and a
 * selection change that arrives with an empty path disables it. "Open" hands the stored path to
 * the editor's ReadProject and hides the dialog only when the read succeeds.
 */
#include "ui/load_project_dialog.h"

#include <QLabel>
#include <QPushButton>

#include "project/project_file.h"
#include "ui/change_hub.h"
#include "ui/controls.h"
#include "ui/editor.h"
#include "ui/file_chooser.h"

namespace kyr::ui {

Tl_pro::Tl_pro(Editor& editor)
    : FileDialog(editor, "Tl_pro", QStringLiteral("Load project"), QSize(297, 183), FileKind::Projects) {
  // The chooser's filter and its areas inside the 297 by 183 dialog, all passed in one brace list.
  InstallChooser(this, {QStringLiteral("*.kyr"), QRect(8, 8, 140, 22), QRect(8, 34, 140, 82),
                        QRect(152, 8, 137, 108), QRect(8, 146, 140, 34), QRect(8, 120, 212, 22),
                        QRect(224, 120, 65, 22)});
  BuildControls(this, {
                          {"BitBtn1", Ctl::BitBtn, "Open", nullptr, 152, 150, 66, 26, kDisabled},
                          {"BitBtn2", Ctl::BitBtn, "Cancel", nullptr, 223, 150, 66, 26},
                      });
  Control<QPushButton>("BitBtn1")->setDefault(true);
  connect(chooser(), &FileChooser::fileSelectionChanged, this, &Tl_pro::FileListBox1Change);
  connect(chooser(), &FileChooser::fileClicked, this, &Tl_pro::FileListBox1Click);
  connect(Control<QPushButton>("BitBtn1"), &QPushButton::clicked, this, &Tl_pro::BitBtn1Click);
  connect(Control<QPushButton>("BitBtn2"), &QPushButton::clicked, this, &Tl_pro::BitBtn2Click);
  InstallKeys([this] { return Control<QPushButton>("BitBtn1"); }, [this] { return Control<QPushButton>("BitBtn2"); });
  CentreOnScreen();
}

void Tl_pro::FileListBox1Change(const QString& path) {
  load_file_name_ = path;
  // Without a picked file (it is gone, or another folder is open) there is nothing to open.
  if (path.isEmpty()) Control<QWidget>("BitBtn1")->setEnabled(false);
}

// A click always enables "Open", even when a later selection change clears the path again.
void Tl_pro::FileListBox1Click(const QString& path) {
  Control<QWidget>("BitBtn1")->setEnabled(true);
  load_file_name_ = path;
}

void Tl_pro::BitBtn1Click() {
  std::string error;
  // Checked before reading, so an empty path never reaches ReadProject.
  if (load_file_name_.isEmpty()) {
    ShowError(QStringLiteral("Pick a project file in the list."));
    return;
  }
  // ReadProject fills error only when it fails, and its text is shown unchanged.
  if (!editor().ReadProject(load_file_name_, error)) {
    ShowError(QString::fromStdString(error));
    return;
  }
  // An empty message clears the last refusal, so a reopened dialog does not show it.
  ShowError(QString());
  // Only a successful read turns the five windows on, and a failed one leaves them as they were.
  editor().SetFiveWindowsEnabled(true);
  hide();
}

void Tl_pro::BitBtn2Click() { CloseDialog(); }

}  // namespace kyr::ui
