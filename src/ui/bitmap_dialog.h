#pragma once
// The bitmap dialog (TForm5, "Load BMP file"): picks a BMP, PNG, JPEG, TGA or GIF file for the
// image (purpose 1) or the transparency mask (purpose 2) of the current texture slot, with a
// preview, the picture's size and depth, and "OK" enabled only for a file the slot can take. A
// picture larger than 256 by 256 is loaded only after "OK" asked to scale it to fit, and a BMP
// the classic reader does not take (8 bits as an image, 32 bits, RLE, …) only after "OK" asked
// to convert it ("pal8.bmp has 8 bits per pixel. Load it as a 24-bit picture?"); "Yes" is the
// default. A picture with alpha loaded as the image fills the mask too (the reason box says so
// when it is clicked). A file that cannot be read shows the reason, and the figures of an earlier
// pick are cleared. "None" empties the slot's image.
// The preview, the labels and "OK" follow the picked file however it was picked; Enter presses
// "OK", Esc "Cancel".

#include <QString>

#include "image/image_slot.h"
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
  // Asks whether the picked picture may be scaled to fit ("FitQuestion") or converted (and
  // scaled: "ConvertQuestion"), "Yes" the default; true when it needs neither or the answer is
  // "Yes".
  bool MayLoad();
  // The size and depth labels show nothing (no picture was read).
  void ClearFigures();

  QString picked_path_;
  TextureFileVerdict picked_;  // what the picked file needs: scaling, converting
};

}  // namespace kyr::ui
