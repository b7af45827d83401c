#include "ui/object_view.h"

#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>

#include "edit/selection.h"
#include "ui/editor.h"

namespace kyr::ui {

TObj_Render::TObj_Render(Editor& editor)
    : KyrForm(editor, "TObj_Render", QStringLiteral("Obj_Render"), QSize(398, 398), FormFrame::View),
      view_(new PresentationWidget(this)),
      menu_(new QMenu(this)) {
  view_->setGeometry(0, 0, 398, 398);
  view_->installEventFilter(this);
  menu_->setObjectName(QStringLiteral("ObjectViewMenu"));
  struct Item {
    const char* name;
    const char* caption;
  };
  const Item items[] = {
      {"MenuBoxMapping", "Box mapping"},
      {nullptr, nullptr},
      {"MenuRotateClockwise", "Rotate mapping 90\u00b0 clockwise"},
      {"MenuRotateCounterClockwise", "Rotate mapping 90\u00b0 counter-clockwise"},
      {"MenuMirrorU", "Mirror U"},
      {"MenuMirrorV", "Mirror V"},
      {nullptr, nullptr},
      {"MenuCopyMapping", "Copy mapping of the last selected face"},
  };
  for (const Item& item : items) {
    if (item.name == nullptr) {
      menu_->addSeparator();
      continue;
    }
    QAction* a = menu_->addAction(QString::fromUtf8(item.caption));
    a->setObjectName(QString::fromLatin1(item.name));
  }
  // The tools work on the selected faces: with none they have nothing to do.
  connect(menu_, &QMenu::aboutToShow, this, [this] {
    const bool selected = this->editor().objects().SelectedFaceCount > 0;
    for (QAction* a : menu_->actions()) a->setEnabled(selected);
  });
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
  if (!shown_before_ && isWindow()) {
    shown_before_ = true;
    CentreOnScreen();
  }
  KyrForm::showEvent(event);
}

bool TObj_Render::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // Every button picks; the right one with Ctrl held opens the mapping tools' menu instead.
      if (mouse->button() == Qt::RightButton && mouse->modifiers() & Qt::ControlModifier) {
        if (type == QEvent::MouseButtonPress) menu_->popup(mouse->globalPosition().toPoint());
        return true;
      }
      const QPoint at = mouse->position().toPoint();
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
