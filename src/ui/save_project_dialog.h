#pragma once
// The save project dialog (Ts_pro, "Save project"): a file name, typed or picked, and the
// project written to it with a progress bar. A name without a folder goes into the folder chosen
// in the dialog; a name without an extension gets ".kyr"; a name that is a folder opens it. A
// name with wildcard characters ("*.kyr", the edit's first text) is no name.
//
// Before writing, the dialog asks when the file exists already (the file holds every frame of
// every object, so nothing else needs asking). A failed save leaves the progress bar at 0. Enter
// presses "Save", Esc "Cancel".
//
// Each opening offers the name of the project file last read or saved, with "Save" enabled;
// before any was, the edit shows "*.kyr".

#include "ui/file_dialog.h"

namespace kyr::ui {

class Ts_pro : public FileDialog {
  Q_OBJECT
 public:
  explicit Ts_pro(Editor& editor);

  const QString& saveFileName() const { return save_file_name_; }
  // The save progress bar back to 0.
  void ResetProgress();
  // Writes the project to `path` with the progress bar following; the file is then the project's
  // own and the project unmodified. False, with `error` saying why, when nothing was saved.
  bool WriteProject(const QString& path, QString& error);

  void FileListBox1Click(const QString& path);
  void Edit1Click();
  void BitBtn2Click();  // "Save"
  void BitBtn1Click();  // "Cancel"

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // Tells the change route whether this opening wrote the project.
  void hideEvent(QHideEvent* event) override;
  // "Browse...": the desktop's dialog chooses the name to save under.
  void Browse() override;

 private:
  QString save_file_name_;
  bool saved_ = false;
};

}  // namespace kyr::ui
