#pragma once
// The object menu (TMenu_Object): objects, frames, the view controls and the face operations.

#include "ui/kyr_form.h"

namespace kyr::ui {

class TMenu_Object : public KyrForm {
  Q_OBJECT
 public:
  explicit TMenu_Object(Editor& editor);
};

}  // namespace kyr::ui
