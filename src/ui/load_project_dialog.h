#pragma once
// The load project dialog (Tl_pro).

#include "ui/kyr_form.h"

namespace kyr::ui {

class Tl_pro : public KyrForm {
  Q_OBJECT
 public:
  explicit Tl_pro(Editor& editor);
};

}  // namespace kyr::ui
