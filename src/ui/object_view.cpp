#include "ui/object_view.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

#include "edit/selection.h"

namespace kyr::ui {

TObj_Render::TObj_Render(Editor& editor)
    : KyrForm(editor, "TObj_Render", QStringLiteral("Obj_Render"), QSize(398, 398), FormFrame::View),
      view_(new PresentationWidget(this)) {
  view_->setGeometry(0, 0, 398, 398);
  view_->installEventFilter(this);
}

QRect TObj_Render::ExpectedFrame() const {
  if (shown_before_) return frameGeometry();
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return frameGeometry();
  QRect r(QPoint(0, 0), size());
  r.moveCenter(screen->availableGeometry().center());
  return r;
}

void TObj_Render::showEvent(QShowEvent* event) {
  if (!shown_before_) {
    shown_before_ = true;
    CentreOnScreen();
  }
  KyrForm::showEvent(event);
}

bool TObj_Render::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease) {
      const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
      // The picture is stretched over the widget: the pixel under the pointer is the plane's.
      const PlanePos p = PlanePoint(at.x(), at.y(), view_->width(), view_->height());
      if (type == QEvent::MouseButtonPress)
        emit planeMouseDown(p.x, p.y);
      else if (type == QEvent::MouseMove)
        emit planeMouseMove(p.x, p.y);
      else
        emit planeMouseUp(p.x, p.y);
      return true;
    }
  }
  return KyrForm::eventFilter(watched, event);
}

}  // namespace kyr::ui
