/*
 * Builds a volume box, a folder list and a mask-filtered file list on the parent, and tracks the
 * current folder and the pick. setDirectory drops the pick when the folder changes, then runs
 * refresh, which refills both lists and reselects the previous pick by name. The pick is the
 * highlighted item or, failing that, typed_path_; last_pick_ holds the pick last reported, so
 * fileSelectionChanged fires only when it changes. fileClicked fires when a file becomes the pick
 * or the picked file is clicked again; press_changed_pick_ tells these two cases apart across one
 * mouse press.
 */
#include "ui/file_chooser.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QStyledItemDelegate>

#include "ui/dialog_support.h"

namespace kyr::ui {
namespace {

// Folder items keep their full path and their depth here, so the shown text can be the bare folder
// name.
constexpr int kPathRole = Qt::UserRole;
constexpr int kDepthRole = Qt::UserRole + 1;

// Indents the folder list's lines by their depth in the painting only, so that the lines' texts
// are the folder names themselves and typing finds them by their first letters.
class IndentDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem indented(option);
    indented.rect.adjust(Indent(index), 0, 0, 0);
    QStyledItemDelegate::paint(painter, indented, index);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.rwidth() += Indent(index);
    return size;
  }

 private:
  // 8 pixels per level: a folder at depth 3 is drawn 24 pixels in.
  static int Indent(const QModelIndex& index) { return 8 * index.data(kDepthRole).toInt(); }
};

}  // namespace

// The widgets are children of the parent widget, so they show in the dialog's page.
FileChooser::FileChooser(QWidget* parent, const QString& mask, QRect drives, QRect folders, QRect files)
    : QObject(parent), mask_(mask), drives_(new QComboBox(parent)), folders_(new QListWidget(parent)),
      files_(new QListWidget(parent)) {
  drives_->setObjectName(QStringLiteral("DriveComboBox1"));
  folders_->setObjectName(QStringLiteral("DirectoryListBox1"));
  files_->setObjectName(QStringLiteral("FileListBox1"));
  drives_->setGeometry(drives);
  folders_->setGeometry(folders);
  files_->setGeometry(files);
  folders_->setItemDelegate(new IndentDelegate(folders_));
  files_->setSelectionMode(QAbstractItemView::SingleSelection);

  // Mounted ready volumes plus the home folder, without duplicates and sorted; each item's data is
  // its root path.
  QStringList roots;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
    if (volume.isValid() && volume.isReady()) roots << volume.rootPath();
  roots << QDir::homePath();
  roots.removeDuplicates();
  roots.sort();
  for (const QString& root : roots) drives_->addItem(root, root);

  // activated fires only for a user's choice, not for setCurrentIndex in setDirectory, so the two
  // do not call each other.
  connect(drives_, &QComboBox::activated, this, [this](int index) {
    setDirectory(drives_->itemData(index).toString());
  });
  connect(folders_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    setDirectory(item->data(kPathRole).toString());
  });
  folders_->installEventFilter(this);
  // Mouse presses reach the list's viewport, not the list itself.
  files_->viewport()->installEventFilter(this);
  connect(files_, &QListWidget::itemSelectionChanged, this, &FileChooser::OnListSelection);
  // Order for one click: the press clears the flag; a changed selection runs OnListSelection,
  // which sets the flag and emits; itemClicked then stays quiet. On a re-click the selection does
  // not change, so only this handler emits.
  connect(files_, &QListWidget::itemClicked, this, [this](QListWidgetItem*) {
    // A click on the file already picked looks at it again (it may have changed on the disk).
    if (!press_changed_pick_ && !selectedFilePath().isEmpty()) emit fileClicked(selectedFilePath());
  });
  // The first folder is the process's current directory.
  setDirectory(QDir::currentPath());
}

bool FileChooser::eventFilter(QObject* watched, QEvent* event) {
  if (watched == folders_ && IsEnterKey(event)) {
    // Enter opens the highlighted folder and goes no further (it is not the dialog's Enter).
    if (QListWidgetItem* item = folders_->currentItem()) setDirectory(item->data(kPathRole).toString());
    // Enter is always consumed here, even when no folder is highlighted.
    return true;
  }
  if (watched == files_->viewport() && event->type() == QEvent::MouseButtonPress) press_changed_pick_ = false;
  return QObject::eventFilter(watched, event);
}

void FileChooser::setDirectory(const QString& path) {
  const QFileInfo info(path);
  // A path that is not an existing folder, the empty path included, is ignored.
  if (!info.isDir()) return;
  const QString folder = QDir::cleanPath(info.absoluteFilePath());
  if (folder != directory_) {
    // The pick belongs to the folder it was made in.
    const QSignalBlocker quiet(files_);
    files_->clear();
    typed_path_.clear();
  }
  directory_ = folder;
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
  // With no matching root the box keeps its entry.
  if (best >= 0) drives_->setCurrentIndex(best);
  refresh();
  emit directoryChanged(directory_);
}

void FileChooser::refresh() {
  FillFolders();
  // The picked name is read before the list is rebuilt, then found again by exact text.
  const QList<QListWidgetItem*> picked = files_->selectedItems();
  const QString keep = picked.isEmpty() ? QString() : picked.first()->text();
  {
    // Signals stay blocked during the refill and reselection; the one change report follows below.
    const QSignalBlocker quiet(files_);
    FillFiles();
    const QList<QListWidgetItem*> found = keep.isEmpty() ? QList<QListWidgetItem*>()
                                                         : files_->findItems(keep, Qt::MatchExactly);
    if (!found.isEmpty()) {
      files_->setCurrentItem(found.first());
      files_->scrollToItem(found.first());
    }
  }
  // A typed pick whose file has gone is dropped.
  if (!typed_path_.isEmpty() && !QFileInfo(typed_path_).isFile()) typed_path_.clear();
  const QString now = selectedFilePath();
  if (now != last_pick_) {
    last_pick_ = now;
    emit fileSelectionChanged(now);
  }
}

void FileChooser::FillFolders() {
  folders_->clear();
  QStringList chain;
  // Example: "/a/b" gives the chain "/", "/a", "/a/b"; cdUp fails at the root and ends the walk.
  for (QDir d(directory_);;) {
    chain.prepend(d.absolutePath());
    if (!d.cdUp()) break;
  }
  int depth = 0;
  for (const QString& folder : chain) {
    // The root line shows its full path, the rest only their names, at depths 0, 1, 2 and so on.
    auto* item = new QListWidgetItem(depth == 0 ? folder : QFileInfo(folder).fileName(), folders_);
    item->setData(kPathRole, folder);
    item->setData(kDepthRole, depth);
    ++depth;
  }
  // The current folder is the last line of the chain; its sub-folders follow one level deeper, at
  // depth 3 for "/a/b".
  folders_->setCurrentRow(folders_->count() - 1);
  const QDir here(directory_);
  for (const QFileInfo& sub : here.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
    auto* item = new QListWidgetItem(sub.fileName(), folders_);
    item->setData(kPathRole, sub.absoluteFilePath());
    item->setData(kDepthRole, depth);
  }
}

void FileChooser::setMask(const QString& mask) {
  // The same mask again refills nothing.
  if (mask == mask_) return;
  mask_ = mask;
  refresh();
}

void FileChooser::FillFiles() {
  files_->clear();
  const QDir here(directory_);
  // A mask may hold several patterns ("*.glb *.gltf *.obj").
  for (const QFileInfo& f : here.entryInfoList(mask_.split(QLatin1Char(' '), Qt::SkipEmptyParts), QDir::Files,
                                                QDir::Name | QDir::IgnoreCase))
    files_->addItem(f.fileName());
}

void FileChooser::OnListSelection() {
  // Tells the itemClicked handler that this press already changed the pick and was reported.
  press_changed_pick_ = true;
  // A highlighted item replaces a typed pick.
  if (!files_->selectedItems().isEmpty()) typed_path_.clear();
  const QString now = selectedFilePath();
  if (now == last_pick_) return;
  last_pick_ = now;
  emit fileSelectionChanged(now);
  // A deselection reports only fileSelectionChanged("").
  if (!now.isEmpty()) emit fileClicked(now);
}

QString FileChooser::selectedFileName() const {
  const QList<QListWidgetItem*> picked = files_->selectedItems();
  // The highlighted item wins over a typed path.
  if (!picked.isEmpty()) return picked.first()->text();
  return typed_path_.isEmpty() ? QString() : QFileInfo(typed_path_).fileName();
}

QString FileChooser::selectedFilePath() const {
  const QList<QListWidgetItem*> picked = files_->selectedItems();
  if (!picked.isEmpty()) return QDir(directory_).filePath(picked.first()->text());
  return typed_path_;
}

bool FileChooser::clickFile(const QString& name) {
  const QList<QListWidgetItem*> found = files_->findItems(name, Qt::MatchExactly);
  if (found.isEmpty()) return false;
  // setCurrentItem runs OnListSelection at once when the selection changes, which sets the flag
  // and emits. If the file was already the pick, the flag stays false and the click is reported
  // here instead.
  press_changed_pick_ = false;
  files_->setCurrentItem(found.first());
  if (!press_changed_pick_) emit fileClicked(selectedFilePath());  // it was the pick already
  return true;
}

bool FileChooser::PickPath(const QString& path, QString& error) {
  QString text = path.trimmed();
  if (text.isEmpty()) {
    error = QStringLiteral("Type the name of a file or folder.");
    return false;
  }
  // "~/x" becomes the home folder followed by "/x".
  if (text == QLatin1String("~") || text.startsWith(QLatin1String("~/"))) text = QDir::homePath() + text.mid(1);
  // A relative path is resolved against the current folder; an absolute one stands as it is.
  const QFileInfo info(QDir(directory_), text);
  const QString full = QDir::cleanPath(info.absoluteFilePath());
  // A folder is opened and no file is picked.
  if (info.isDir()) {
    setDirectory(full);
    return true;
  }
  if (!info.exists()) {
    error = full + QStringLiteral(": no such file or folder");
    return false;
  }
  if (!info.isFile()) {
    error = full + QStringLiteral(": not a file");
    return false;
  }
  // The file's folder becomes current; if the mask lists the file, clickFile picks it as a click
  // would.
  setDirectory(info.absolutePath());
  if (clickFile(info.fileName())) return true;
  // A file the mask does not show: picked all the same, without a highlight.
  {
    // The highlight is cleared without signals, so no empty pick is reported in between.
    const QSignalBlocker quiet(files_);
    files_->clearSelection();
  }
  // The typed pick is stored and reported directly, as both a change and a click.
  typed_path_ = full;
  last_pick_ = full;
  emit fileSelectionChanged(full);
  emit fileClicked(full);
  return true;
}

}  // namespace kyr::ui
