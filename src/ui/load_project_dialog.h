#pragma once
// The load project dialog (Tl_pro, "Load project"): picks a .kyr file and reads it into the
// Project. A file that cannot be read is refused with the reason shown in the dialog, and the
// open project stays as it was. "Open" is enabled while a file is picked; Enter presses it, Esc
// presses "Cancel".

#include "ui/file_dialog.h"

namespace kyr::ui {

class Tl_pro : public FileDialog {
  Q_OBJECT
 public:
  explicit Tl_pro(Editor& editor);

  const QString& loadFileName() const { return load_file_name_; }

  void FileListBox1Change(const QString& path);
  void FileListBox1Click(const QString& path);
  void BitBtn1Click();  // "Open"
  void BitBtn2Click();  // "Cancel"

 private:
  QString load_file_name_;
};

}  // namespace kyr::ui
