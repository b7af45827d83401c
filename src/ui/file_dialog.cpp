#include "ui/file_dialog.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/change_hub.h"
#include "ui/dialog_support.h"
#include "ui/editor.h"
#include "ui/file_chooser.h"

namespace kyr::ui {
namespace {

// The folder the file dialogs of one editor share, kept with the editor's change route so that
// it lives and dies with the editor.
class SharedFolderMemory : public QObject {
 public:
  explicit SharedFolderMemory(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("SharedFileFolder"));
  }
  QString folder;
  int serial = 0;  // grows with each change
};

SharedFolderMemory* Memory(Editor& editor) {
  QObject* hub = editor.hub();
  for (QObject* child : hub->children())
    if (auto* memory = dynamic_cast<SharedFolderMemory*>(child)) return memory;
  return new SharedFolderMemory(hub);
}

}  // namespace

FileDialog::FileDialog(Editor& editor, const char* form_name, const QString& caption, QSize client)
    : KyrForm(editor, form_name, caption, client, FormFrame::Dialog) {}

void FileDialog::ShareFolder(const QString& folder) {
  SharedFolderMemory* memory = Memory(editor());
  if (memory->folder != folder) {
    memory->folder = folder;
    ++memory->serial;
  }
  shared_seen_ = memory->serial;
}

void FileDialog::InstallChooser(QWidget* page, const ChooserPlace& place) {
  chooser_ = new FileChooser(page, place.mask, place.drives, place.folders, place.files);
  error_ = MakeReasonLabel(page, "Label_Error", place.error);
  if (!place.name.isNull()) {
    name_ = new QLineEdit(page);
    name_->setObjectName(QStringLiteral("Edit_Name"));
    name_->setGeometry(place.name);
    name_->setPlaceholderText(QStringLiteral("File name or path"));
    connect(name_, &QLineEdit::returnPressed, this, &FileDialog::NameTyped);
  }
  auto* browse = new QPushButton(QStringLiteral("Browse..."), page);
  browse->setObjectName(QStringLiteral("BitBtn_Browse"));
  browse->setToolTip(QStringLiteral("Choose the file in the desktop's file dialog"));
  browse->setGeometry(place.browse);
  connect(browse, &QPushButton::clicked, this, &FileDialog::Browse);
  connect(chooser_, &FileChooser::fileClicked, this, [this](const QString&) {
    ShareFolder(chooser_->directory());
    if (name_) name_->setText(chooser_->selectedFileName());
  });
}

void FileDialog::InstallKeys(std::function<QAbstractButton*()> accept, std::function<QAbstractButton*()> cancel) {
  InstallDialogKeys(this, std::move(accept), std::move(cancel));
}

void FileDialog::NameTyped() {
  QString error;
  ShowError(chooser_->PickPath(name_->text(), error) ? QString() : error);
}

void FileDialog::Browse() {
  const QString mask = chooser_->mask();
  const QString path = QFileDialog::getOpenFileName(
      this, windowTitle(), chooser_->directory(),
      QStringLiteral("%1 (%1);;All files (*)").arg(mask));
  if (path.isEmpty()) return;
  QString error;
  ShowError(chooser_->PickPath(path, error) ? QString() : error);
}

QStringList FileDialog::ShownFolders() const { return {chooser_->directory()}; }

void FileDialog::ShowError(const QString& text) { ShowReason(error_, text, ShownFolders()); }

void FileDialog::showEvent(QShowEvent* event) {
  if (chooser_) {
    SharedFolderMemory* memory = Memory(editor());
    const bool follow = memory->serial != shared_seen_ && !memory->folder.isEmpty();
    shared_seen_ = memory->serial;
    if (follow && memory->folder != chooser_->directory())
      chooser_->setDirectory(memory->folder);
    else
      chooser_->refresh();
  }
  ShowError(QString());
  KyrForm::showEvent(event);
}

}  // namespace kyr::ui
