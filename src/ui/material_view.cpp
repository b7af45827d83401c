#include "ui/material_view.h"

#include <QFrame>


namespace kyr::ui {

TMap_Render::TMap_Render(Editor& editor)
    : KyrForm(editor, "TMap_Render", QStringLiteral("Material"), QSize(256, 256), FormFrame::Fixed),
      view_(new PresentationWidget(this)) {
  move(203, 235);
  view_->setGeometry(0, 0, 256, 256);
  // A repaint shows the last presented picture again; the plane is not refilled.
  const char* hints[] = {"Move", "move", "MOVE"};
  for (int k = 0; k < 3; ++k) {
    auto* handle = new QFrame(view_);
    handle->setObjectName(QStringLiteral("Shape%1").arg(k + 1));
    handle->setToolTip(QString::fromLatin1(hints[k]));
    handle->setStyleSheet(QStringLiteral("border: 1px solid navy; background: white;"));
    handle->setGeometry(0, 0, 5, 5);
    handle->hide();
    handle->setEnabled(false);
  }
}

void TMap_Render::HideHandles() {
  for (int k = 1; k <= 3; ++k) {
    QWidget* handle = view_->findChild<QWidget*>(QStringLiteral("Shape%1").arg(k));
    handle->hide();
    handle->setEnabled(false);
  }
}

}  // namespace kyr::ui
