#pragma once
// The splash (TForm15): on top of everything until "Continue", which enables the toolbar.

#include "ui/kyr_form.h"

namespace kyr::ui {

class TForm15 : public KyrForm {
  Q_OBJECT
 public:
  explicit TForm15(Editor& editor);
  void Button1Click();
};

}  // namespace kyr::ui
