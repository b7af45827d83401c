#pragma once
// The 3DS dialog (TForm8, "Load 3DS file"): picks a 3DS file and a scale; "Ok" runs the converter
// on it (which scales before it rounds to whole units) and fills the current frame of the current
// object from the converter's output, showing the steps in the import progress window. Enter
// presses "Ok", Esc "Cancel".

#include <QString>

#include "ui/file_dialog.h"

namespace kyr::ui {

class TForm8 : public FileDialog {
  Q_OBJECT
 public:
  explicit TForm8(Editor& editor);

  // The converter to run; empty: conv.exe in the start directory, then beside the editor.
  void setConverter(const QString& path) { converter_ = path; }
  // The scale the buttons "x 100" … "x 0.01" chose ("x 1" at first).
  double scale() const { return scale_; }

  // Shows the dialog with the five windows disabled.
  void Open();
  void BitBtn1Click();  // "Ok"
  void BitBtn3Click();  // "Cancel"

 protected:
  QStringList ShownFolders() const override;

 private:
  QString converter_;
  QString converter_folder_;  // of the converter run last
  double scale_ = 1.0;
};

}  // namespace kyr::ui
