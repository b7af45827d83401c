#pragma once
// The save project dialog (Ts_pro).

#include "ui/kyr_form.h"

namespace kyr::ui {

class Ts_pro : public KyrForm {
  Q_OBJECT
 public:
  explicit Ts_pro(Editor& editor);
  // The save progress bar back to 0.
  void ResetProgress();
};

}  // namespace kyr::ui
