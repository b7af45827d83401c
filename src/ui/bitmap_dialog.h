#pragma once
// The bitmap dialog (TForm5, "Load BMP file"): picks a BMP, PNG, JPEG, TGA or GIF file for the
// image (purpose 1) or the transparency mask (purpose 2) of the current texture slot, with a
// preview, the picture's size and depth, and "OK" enabled only for a file the slot can take. A
// picture larger than 256 by 256 is loaded only after "OK" asked to scale it to fit; a picture
// with alpha loaded as the image fills the mask too (the reason box says so when it is clicked).
// "None" empties the slot's image.
// The preview, the labels and "OK" follow the picked file however it was picked; Enter presses
// "OK", Esc "Cancel".

#include <QString>

#include "image/image_fit.h"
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
  // Asks whether the picked picture may be scaled to fit ("FitQuestion", "Yes" the default);
  // true when it needs no fitting or the answer is "Yes".
  bool MayFit();

  QString picked_path_;
  FitSize picked_fit_;  // scaled: the picked picture is larger than 256 by 256
};

}  // namespace kyr::ui
