#pragma once
// The insert-frames dialog (TForm9): how many frames to add to the current object.

#include "ui/kyr_form.h"

namespace kyr::ui {

class TForm9 : public KyrForm {
  Q_OBJECT
 public:
  explicit TForm9(Editor& editor);
};

}  // namespace kyr::ui
