#pragma once
// The bitmap dialog (TForm5, "Load BMP file"): picks a BMP file for the image (purpose 1) or the
// transparency mask (purpose 2) of the current texture slot, with a preview, the picture's size
// and depth, and "OK" enabled only for a file the slot can take. "None" empties the slot's image.
// The preview, the labels and "OK" follow the picked file however it was picked; Enter presses
// "OK", Esc "Cancel".

#include <QString>

#include "ui/file_dialog.h"

namespace kyr::ui {

class TForm5 : public FileDialog {
  Q_OBJECT
 public:
  explicit TForm5(Editor& editor);

  // Sets the purpose and shows the dialog with the five windows disabled.
  void Open(int purpose);

  void FileListBox1Click(const QString& path);
  void BitBtn1Click();  // "OK"
  void BitBtn2Click();  // "Cancel"
  void BitBtn3Click();  // "None"

 private:
  void PickGone(const QString& path);

  QString picked_path_;
};

}  // namespace kyr::ui
