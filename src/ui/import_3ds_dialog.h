#pragma once
// The 3DS dialog (TForm8): picks a 3DS file for the converter.

#include "ui/kyr_form.h"

namespace kyr::ui {

class TForm8 : public KyrForm {
  Q_OBJECT
 public:
  explicit TForm8(Editor& editor);
};

}  // namespace kyr::ui
