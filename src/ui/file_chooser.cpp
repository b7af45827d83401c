#include "ui/file_chooser.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QStorageInfo>

namespace kyr::ui {
namespace {
constexpr int kPathRole = Qt::UserRole;
}

FileChooser::FileChooser(QWidget* parent, const QString& mask, QRect drives, QRect folders, QRect files)
    : QObject(parent), mask_(mask), drives_(new QComboBox(parent)), folders_(new QListWidget(parent)),
      files_(new QListWidget(parent)) {
  drives_->setObjectName(QStringLiteral("DriveComboBox1"));
  folders_->setObjectName(QStringLiteral("DirectoryListBox1"));
  files_->setObjectName(QStringLiteral("FileListBox1"));
  drives_->setGeometry(drives);
  folders_->setGeometry(folders);
  files_->setGeometry(files);
  files_->setSelectionMode(QAbstractItemView::SingleSelection);

  QStringList roots;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
    if (volume.isValid() && volume.isReady()) roots << volume.rootPath();
  roots << QDir::homePath();
  roots.removeDuplicates();
  roots.sort();
  for (const QString& root : roots) drives_->addItem(root, root);

  connect(drives_, &QComboBox::activated, this, [this](int index) {
    setDirectory(drives_->itemData(index).toString());
  });
  connect(folders_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    setDirectory(item->data(kPathRole).toString());
  });
  connect(files_, &QListWidget::itemClicked, this, [this](QListWidgetItem*) {
    emit fileClicked(selectedFilePath());
  });
  connect(files_, &QListWidget::itemSelectionChanged, this, [this] {
    emit fileSelectionChanged(selectedFilePath());
  });
  setDirectory(QDir::currentPath());
}

void FileChooser::setDirectory(const QString& path) {
  const QFileInfo info(path);
  if (!info.isDir()) return;
  directory_ = QDir::cleanPath(info.absoluteFilePath());
  // The volume that holds the folder: the longest root that is a prefix of it.
  int best = -1, best_len = -1;
  for (int i = 0; i < drives_->count(); ++i) {
    const QString root = drives_->itemData(i).toString();
    const bool under = directory_ == root || directory_.startsWith(root.endsWith('/') ? root : root + '/');
    if (under && root.size() > best_len) {
      best = i;
      best_len = int(root.size());
    }
  }
  if (best >= 0) drives_->setCurrentIndex(best);
  refresh();
  emit directoryChanged(directory_);
}

void FileChooser::refresh() {
  FillFolders();
  FillFiles();
}

void FileChooser::FillFolders() {
  folders_->clear();
  QStringList chain;
  for (QDir d(directory_);; ) {
    chain.prepend(d.absolutePath());
    if (!d.cdUp()) break;
  }
  int depth = 0;
  for (const QString& folder : chain) {
    const QString name = depth == 0 ? folder : QFileInfo(folder).fileName();
    auto* item = new QListWidgetItem(QString(depth * 2, ' ') + name, folders_);
    item->setData(kPathRole, folder);
    ++depth;
  }
  folders_->setCurrentRow(folders_->count() - 1);
  const QDir here(directory_);
  for (const QFileInfo& sub : here.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
    auto* item = new QListWidgetItem(QString(depth * 2, ' ') + sub.fileName(), folders_);
    item->setData(kPathRole, sub.absoluteFilePath());
  }
}

void FileChooser::FillFiles() {
  files_->clear();
  const QDir here(directory_);
  for (const QFileInfo& f : here.entryInfoList({mask_}, QDir::Files, QDir::Name | QDir::IgnoreCase))
    files_->addItem(f.fileName());
}

QString FileChooser::selectedFileName() const {
  const QList<QListWidgetItem*> picked = files_->selectedItems();
  return picked.isEmpty() ? QString() : picked.first()->text();
}

QString FileChooser::selectedFilePath() const {
  const QString name = selectedFileName();
  return name.isEmpty() ? QString() : QDir(directory_).filePath(name);
}

bool FileChooser::clickFile(const QString& name) {
  const QList<QListWidgetItem*> found = files_->findItems(name, Qt::MatchExactly);
  if (found.isEmpty()) return false;
  files_->setCurrentItem(found.first());
  emit files_->itemClicked(found.first());
  return true;
}

}  // namespace kyr::ui
