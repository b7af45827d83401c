#pragma once
// The material menu (TMenu_Map): texture slots and the material view's controls.

#include "ui/kyr_form.h"

namespace kyr::ui {

class TMenu_Map : public KyrForm {
  Q_OBJECT
 public:
  explicit TMenu_Map(Editor& editor);
};

}  // namespace kyr::ui
