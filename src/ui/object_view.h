#pragma once
// The object view (TObj_Render, "Obj_Render"): shows the 400 by 400 picture of the renderer,
// stretched over its 398 by 398 client area.

#include "ui/kyr_form.h"
#include "ui/presentation_widget.h"

namespace kyr::ui {

class TObj_Render : public KyrForm {
  Q_OBJECT
 public:
  explicit TObj_Render(Editor& editor);
  PresentationWidget* presentation() const { return view_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  PresentationWidget* view_;
  bool shown_before_ = false;
};

}  // namespace kyr::ui
