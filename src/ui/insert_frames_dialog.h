#pragma once
// The insert-frames dialog (TForm9, "Insert frames"): how many frames to add to the current
// object, 1 to 100, after its last frame ("Add") or before its current frame ("Insert"). It keeps
// its last number between uses.

#include "ui/kyr_form.h"

namespace kyr::ui {

class TForm9 : public KyrForm {
  Q_OBJECT
 public:
  explicit TForm9(Editor& editor);

  // Where "OK" puts the new, undefined frames.
  enum class Where { AfterLast, BeforeCurrent };

  // Shows the dialog with the five windows disabled. "OK" adds the number of frames to the
  // current object where `where` says, as one undo step, or says why it cannot.
  void Open(Where where = Where::AfterLast);
  void UpDown1Click(int position);
  void BitBtn1Click();  // "OK"
  void BitBtn2Click();  // "Cancel"

 private:
  Where where_ = Where::AfterLast;
};

}  // namespace kyr::ui
