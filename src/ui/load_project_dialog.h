#pragma once
// The load project dialog (Tl_pro, "Load project"): picks a .kyr file and reads it into the
// Project. A file that cannot be read is refused with the reason shown in the dialog, and the
// open project stays as it was.

#include "ui/kyr_form.h"

namespace kyr::ui {

class FileChooser;

class Tl_pro : public KyrForm {
  Q_OBJECT
 public:
  explicit Tl_pro(Editor& editor);

  FileChooser* chooser() const { return chooser_; }
  const QString& loadFileName() const { return load_file_name_; }

  void FileListBox1Change(const QString& path);
  void FileListBox1Click(const QString& path);
  void BitBtn1Click();  // "Open"
  void BitBtn2Click();  // "Cancel"

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  FileChooser* chooser_;
  QString load_file_name_;
};

}  // namespace kyr::ui
