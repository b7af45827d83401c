#pragma once
// The information window (TForm19): the project's figures and the about page.

#include "ui/kyr_form.h"

namespace kyr::ui {

class TForm19 : public KyrForm {
  Q_OBJECT
 public:
  explicit TForm19(Editor& editor);
};

}  // namespace kyr::ui
