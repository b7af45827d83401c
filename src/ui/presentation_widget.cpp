#include "ui/presentation_widget.h"

#include <QPainter>

namespace kyr::ui {

PresentationWidget::PresentationWidget(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setObjectName(QStringLiteral("PresentationWidget"));
}

void PresentationWidget::SetClientSize(int w, int h) {
  // The view that holds the plane takes its size, whether it is a window of its own or a panel
  // inside the main window.
  QWidget* top = parentWidget() ? parentWidget() : this;
  if (w <= 0 || h <= 0 || size_free_) return;
  top->setFixedSize(w, h);
  setGeometry(0, 0, w, h);
}

SurfaceResult PresentationWidget::Present(const uint8_t* plane, int pitch, int plane_w,
                                          int plane_h, SurfaceRect src) {
  if (src.left < 0 || src.top < 0 || src.right > plane_w || src.bottom > plane_h ||
      src.width() <= 0 || src.height() <= 0)
    return DDERR_INVALIDRECT;
  // Take a copy: the plane is rewritten by the next render while this picture is still shown.
  const QImage view(plane + src.top * pitch + 3 * src.left, src.width(), src.height(), pitch,
                    QImage::Format_BGR888);
  picture_ = view.copy();
  ++presents_;
  if (!in_paint_) update();
  return kSurfaceOk;
}

void PresentationWidget::paintEvent(QPaintEvent*) {
  in_paint_ = true;
  if (onPaint) onPaint();
  in_paint_ = false;
  QPainter p(this);
  if (picture_.isNull())
    p.fillRect(rect(), Qt::black);
  else
    p.drawImage(rect(), picture_);
}

}  // namespace kyr::ui
