#pragma once
// The 3DS dialog (TForm8, "Load 3DS file"): picks a 3DS file; "Ok" runs the converter on it and
// fills the current frame of the current object from the converter's output, showing the steps in
// the import progress window.

#include <QString>

#include "ui/file_dialog.h"

namespace kyr::ui {

class TForm8 : public FileDialog {
  Q_OBJECT
 public:
  explicit TForm8(Editor& editor);

  // The converter to run; empty: conv.exe in the start directory, then beside the editor.
  void setConverter(const QString& path) { converter_ = path; }

  // Shows the dialog with the five windows disabled.
  void Open();
  void BitBtn1Click();  // "Ok"
  void BitBtn3Click();  // "Cancel"

 private:
  QString converter_;
};

}  // namespace kyr::ui
