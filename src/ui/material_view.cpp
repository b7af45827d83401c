#include "ui/material_view.h"

namespace kyr::ui {

TMap_Render::TMap_Render(Editor& editor)
    : KyrForm(editor, "TMap_Render", QStringLiteral("Material"), QSize(256, 256), FormFrame::Fixed),
      view_(new PresentationWidget(this)) {
  move(203, 235);
  view_->setGeometry(0, 0, 256, 256);
}

}  // namespace kyr::ui
