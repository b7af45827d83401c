#pragma once
// The material view (TMap_Render, "Material"): the picture of a texture, sized to it.

#include "ui/kyr_form.h"
#include "ui/presentation_widget.h"

namespace kyr::ui {

class TMap_Render : public KyrForm {
  Q_OBJECT
 public:
  explicit TMap_Render(Editor& editor);
  PresentationWidget* presentation() const { return view_; }
  // The three texture-coordinate handles (Shape1 … Shape3) hidden and disabled.
  void HideHandles();

 private:
  PresentationWidget* view_;
};

}  // namespace kyr::ui
