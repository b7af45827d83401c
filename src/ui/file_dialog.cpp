#include "ui/file_dialog.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <array>

#include "ui/change_hub.h"
#include "ui/dialog_support.h"
#include "ui/editor.h"
#include "ui/file_chooser.h"

namespace kyr::ui {
namespace {

// The current folder of each kind of file and the project file last read or saved, kept with the
// editor's change route so that they live and die with the editor.
class FileMemory : public QObject {
 public:
  explicit FileMemory(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("FileMemory")); }
  struct Folder {
    QString path;
    int serial = 0;  // grows with each change
  };
  std::array<Folder, 4> folders;  // by FileKind
  QString project_file;

  Folder& Of(FileKind kind) { return folders[static_cast<size_t>(kind)]; }
  void Share(FileKind kind, const QString& path) {
    Folder& f = Of(kind);
    if (f.path == path) return;
    f.path = path;
    ++f.serial;
  }
};

FileMemory* Memory(Editor& editor) {
  QObject* hub = editor.hub();
  for (QObject* child : hub->children())
    if (auto* memory = dynamic_cast<FileMemory*>(child)) return memory;
  return new FileMemory(hub);
}

}  // namespace

QString LastProjectFile(Editor& editor) { return Memory(editor)->project_file; }

void RememberProjectFile(Editor& editor, const QString& path) {
  const QFileInfo info(path);
  FileMemory* memory = Memory(editor);
  memory->project_file = info.absoluteFilePath();
  memory->Share(FileKind::Projects, info.absolutePath());
  emit editor.hub()->projectFileChanged(memory->project_file);
}

void ForgetProjectFile(Editor& editor) {
  Memory(editor)->project_file.clear();
  emit editor.hub()->projectFileChanged(QString());
}

FileDialog::FileDialog(Editor& editor, const char* form_name, const QString& caption, QSize client, FileKind kind)
    : KyrForm(editor, form_name, caption, client, FormFrame::Dialog), kind_(kind) {}

void FileDialog::ShareFolder(const QString& folder) {
  FileMemory* memory = Memory(editor());
  memory->Share(kind_, folder);
  folder_seen_ = memory->Of(kind_).serial;
}

QString FileDialog::WriteTarget(QLineEdit* edit) {
  QString name = edit->text().trimmed();
  if (name.isEmpty() || name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'))) {
    ShowError(QStringLiteral("Type a file name (without * or ?)."));
    return QString();
  }
  if (name == QLatin1String("~") || name.startsWith(QLatin1String("~/"))) name = QDir::homePath() + name.mid(1);
  const QString path = QDir::cleanPath(QFileInfo(name).isAbsolute() ? name : QDir(chooser_->directory()).filePath(name));
  if (QFileInfo(path).isDir()) {
    // A folder typed as the name: open it, as the folder list would.
    chooser_->setDirectory(path);
    edit->clear();
    ShowError(QString());
    return QString();
  }
  return path;
}

bool FileDialog::MayReplace(const QString& target) {
  const QFileInfo info(target);
  if (!info.isFile()) return true;
  const auto answer = QMessageBox::question(this, windowTitle(),
                                            QStringLiteral("%1 exists already. Replace it?").arg(info.fileName()),
                                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  return answer == QMessageBox::Yes;
}

void FileDialog::PlaceNameRow(QLabel* caption, QLineEdit* edit, int y, int right) {
  const int caption_w = TextWidth(caption, caption->text());
  caption->setGeometry(8, y + 2, caption_w, 16);
  edit->setGeometry(8 + caption_w + 2, y, right - (8 + caption_w + 2), 22);
}

void FileDialog::InstallChooser(QWidget* page, const ChooserPlace& place) {
  chooser_ = new FileChooser(page, place.mask, place.drives, place.folders, place.files);
  error_ = MakeReasonLabel(page, "Label_Error", place.error);
  if (!place.name.isNull()) {
    name_ = new QLineEdit(page);
    name_->setObjectName(QStringLiteral("Edit_Name"));
    name_->setGeometry(place.name);
    name_->setPlaceholderText(QStringLiteral("File name or path"));
    name_->installEventFilter(this);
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
  // A name left from another folder would be picked there by the next Enter.
  connect(chooser_, &FileChooser::fileSelectionChanged, this, [this](const QString& path) {
    if (name_ && path.isEmpty()) name_->clear();
  });
}

void FileDialog::InstallKeys(std::function<QAbstractButton*()> accept, std::function<QAbstractButton*()> cancel) {
  InstallDialogKeys(this, std::move(accept), std::move(cancel));
}

bool FileDialog::NameTyped() {
  // A picked file is looked at by the dialog's own handler, which may show why it cannot be used:
  // the reason box is cleared before, not after.
  ShowError(QString());
  QString error;
  const bool found = chooser_->PickPath(name_->text(), error);
  if (!found) ShowError(error);
  return found;
}

bool FileDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == name_ && name_ && IsEnterKey(event)) {
    // The key reaches the dialog's Enter (its accepting button) only after a file was picked, and
    // only where the dialog wants that.
    const bool picked = NameTyped() && !chooser_->selectedFilePath().isEmpty();
    return !(picked && NameEnterAccepts());
  }
  return KyrForm::eventFilter(watched, event);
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

void FileDialog::ShowError(const QString& text) {
  error_->setStyleSheet(QStringLiteral("color: #b00000;"));
  ShowReason(error_, text, ShownFolders());
}

void FileDialog::ShowStatement(const QString& text) {
  error_->setStyleSheet(QStringLiteral("color: #b00000;"));
  ShowReason(error_, text, {}, ReasonKind::Statement);
}

void FileDialog::ShowNote(const QString& text) {
  error_->setStyleSheet(QString());
  ShowReason(error_, text, ShownFolders());
}

void FileDialog::showEvent(QShowEvent* event) {
  if (chooser_) {
    const FileMemory::Folder& shared = Memory(editor())->Of(kind_);
    const bool follow = shared.serial != folder_seen_ && !shared.path.isEmpty();
    folder_seen_ = shared.serial;
    if (follow && shared.path != chooser_->directory())
      chooser_->setDirectory(shared.path);
    else
      chooser_->refresh();
    // What was typed and left at the last closing is not the pick.
    if (name_) name_->setText(chooser_->selectedFileName());
  }
  ShowError(QString());
  KyrForm::showEvent(event);
}

}  // namespace kyr::ui
