#pragma once
// The colour definition dialog (TForm14): the three paint colours.

#include "ui/kyr_form.h"

namespace kyr::ui {

class TForm14 : public KyrForm {
  Q_OBJECT
 public:
  explicit TForm14(Editor& editor);
};

}  // namespace kyr::ui
