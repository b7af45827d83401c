#pragma once
// The bitmap dialog (TForm5): picks a BMP file for the image or the mask of the current slot.

#include "ui/kyr_form.h"

namespace kyr::ui {

class TForm5 : public KyrForm {
  Q_OBJECT
 public:
  explicit TForm5(Editor& editor);
};

}  // namespace kyr::ui
