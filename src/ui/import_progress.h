#pragma once
// The import progress window (TForm11).

#include "ui/kyr_form.h"

namespace kyr::ui {

class TForm11 : public KyrForm {
  Q_OBJECT
 public:
  explicit TForm11(Editor& editor);
};

}  // namespace kyr::ui
