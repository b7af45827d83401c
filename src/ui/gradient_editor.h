#pragma once
// The gradient editor (Tgrad): the four gradient keys and the colour ramp.

#include "ui/kyr_form.h"

namespace kyr::ui {

class Tgrad : public KyrForm {
  Q_OBJECT
 public:
  explicit Tgrad(Editor& editor);
};

}  // namespace kyr::ui
