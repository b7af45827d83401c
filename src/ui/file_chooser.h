#pragma once
// The file chooser shared by every file dialog: a volume box (`DriveComboBox1`), a folder list
// (`DirectoryListBox1`: the folders from the root down to the current one, then its sub-folders;
// activating one opens it) and a file list (`FileListBox1`) filtered by a mask such as "*.kyr".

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

  QString directory() const { return directory_; }
  // Opens `path` (an existing folder); the lists are filled anew.
  void setDirectory(const QString& path);
  // Fills the lists again from the disk (files may have come or gone).
  void refresh();

  // The file selected in the list, joined with the folder; empty when none is selected.
  QString selectedFilePath() const;
  QString selectedFileName() const;
  // Selects the file `name` of the current folder as a click would; false when it is not listed.
  bool clickFile(const QString& name);

  QComboBox* drives() const { return drives_; }
  QListWidget* folders() const { return folders_; }
  QListWidget* files() const { return files_; }

 signals:
  void fileClicked(const QString& path);
  void fileSelectionChanged(const QString& path);
  void directoryChanged(const QString& path);

 private:
  void FillFolders();
  void FillFiles();

  QString mask_;
  QString directory_;
  QComboBox* drives_;
  QListWidget* folders_;
  QListWidget* files_;
};

}  // namespace kyr::ui
