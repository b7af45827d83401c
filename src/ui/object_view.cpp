#include "ui/object_view.h"

namespace kyr::ui {

TObj_Render::TObj_Render(Editor& editor)
    : KyrForm(editor, "TObj_Render", QStringLiteral("Obj_Render"), QSize(398, 398), FormFrame::Fixed),
      view_(new PresentationWidget(this)) {
  view_->setGeometry(0, 0, 398, 398);
}

void TObj_Render::showEvent(QShowEvent* event) {
  if (!shown_before_) {
    shown_before_ = true;
    CentreOnScreen();
  }
  KyrForm::showEvent(event);
}

}  // namespace kyr::ui
