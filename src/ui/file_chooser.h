#pragma once
// The file chooser shared by every file dialog: a volume box (`DriveComboBox1`), a folder list
// (`DirectoryListBox1`: the folders from the root down to the current one, then its sub-folders;
// Enter or a double click opens one, typing finds one by its first letters) and a file list
// (`FileListBox1`) filtered by a mask such as "*.kyr".
//
// The pick is the file the dialog works on: the file highlighted in the list, however it got
// there (a click, the arrow keys, typing its first letters), or a file named by a typed path that
// the list does not show. Listing the folder again keeps the pick while its file is there.

#include <QObject>
#include <QRect>
#include <QString>

class QComboBox;
class QListWidget;
class QWidget;

namespace kyr::ui {

class FileChooser : public QObject {
  Q_OBJECT
 public:
  FileChooser(QWidget* parent, const QString& mask, QRect drives, QRect folders, QRect files);

  const QString& mask() const { return mask_; }
  // Another mask ("*.3ds *.obj"): the file list is filled anew.
  void setMask(const QString& mask);
  QString directory() const { return directory_; }
  // Opens `path` (an existing folder); the lists are filled anew. Another folder ends the pick.
  void setDirectory(const QString& path);
  // Fills the lists again from the disk (files may have come or gone), keeping the pick and its
  // highlight while its file is there; a pick whose file is gone ends (pickChanged with "").
  void refresh();

  // The picked file's full path and its name; empty when nothing is picked.
  QString selectedFilePath() const;
  QString selectedFileName() const;
  // Picks the file `name` of the current folder as a click would; false when it is not listed.
  bool clickFile(const QString& name);

  // A path typed or chosen elsewhere, absolute or relative to the current folder. A folder is
  // opened (no pick); a file makes its folder current and becomes the pick (highlighted when the
  // list shows it). False with `error` for a path that names nothing.
  bool PickPath(const QString& path, QString& error);

  QComboBox* drives() const { return drives_; }
  QListWidget* folders() const { return folders_; }
  QListWidget* files() const { return files_; }

 signals:
  // A file became the pick, or the picked file was clicked again: the dialog looks at it (anew).
  void fileClicked(const QString& path);
  // The pick changed: its path, or "" when there is none.
  void fileSelectionChanged(const QString& path);
  void directoryChanged(const QString& path);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillFolders();
  void FillFiles();
  void OnListSelection();

  QString mask_;
  QString directory_;
  QString typed_path_;       // a picked file the list does not show
  QString last_pick_;        // the pick last reported
  bool press_changed_pick_ = false;
  QComboBox* drives_;
  QListWidget* folders_;
  QListWidget* files_;
};

}  // namespace kyr::ui
