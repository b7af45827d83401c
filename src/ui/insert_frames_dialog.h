#pragma once
// The insert-frames dialog (TForm9, "Insert frames"): how many frames to add to the current
// object, 1 to 100. It keeps its last number between uses.

#include "ui/kyr_form.h"

namespace kyr::ui {

class TForm9 : public KyrForm {
  Q_OBJECT
 public:
  explicit TForm9(Editor& editor);

  // Shows the dialog with the five windows disabled. "OK" adds the number of frames to the
  // current object, or says why it cannot.
  void Open();
  void UpDown1Click(int position);
  void BitBtn1Click();  // "OK"
  void BitBtn2Click();  // "Cancel"
};

}  // namespace kyr::ui
