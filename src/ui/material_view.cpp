/*
 * Shows the current texture slot as a picture and, while the object menu's adjust mode is on,
 * three draggable 5×5 handles for a face's texture corners plus a line from handle 1 to handle 2.
 * PlaceHandles asks kyr::PlaceHandles where the handles go for the current slot's size and zoom.
 * The form filters the handles' own presses and releases. A press starts a drag only while
 * adjusting_ is set by OnAdjustChanged, and the release records the move through the change hub.
 * Showing the window places it beside the object view, clear of the toolbar and menus; a later
 * resize that leaves the screen or covers one of them places it again.
 */
#include "ui/material_view.h"

#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QMouseEvent>
#include <QPainter>

#include "edit/handles.h"
#include "ui/change_hub.h"
#include "ui/editor.h"
#include "ui/main_toolbar.h"
#include "ui/material_menu.h"
#include "ui/object_menu.h"
#include "ui/object_view.h"
#include "ui/window_places.h"

namespace kyr::ui {
namespace {

// A transparent layer over the picture that draws one black line.
class HandleLine : public QWidget {
 public:
  // The layer spans the whole picture, so it must let the mouse through to the picture and handles
  // beneath it.
  explicit HandleLine(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("HandleLine"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  // Both ends are in the layer's own pixels; nothing changes on screen until the repaint that
  // update() schedules.
  void SetLine(QPoint from, QPoint to) {
    from_ = from;
    to_ = to;
    update();
  }
  QPoint from() const { return from_; }
  QPoint to() const { return to_; }

 protected:
  // Only the segment is drawn and the widget paints no background of its own, so the picture stays
  // visible around the line.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(from_, to_);
  }

 private:
  QPoint from_, to_;
};

}  // namespace

TMap_Render::TMap_Render(Editor& editor)
    : KyrForm(editor, "TMap_Render", QStringLiteral("Material"), QSize(256, 256), FormFrame::View),
      view_(new PresentationWidget(this)),
      line_(new HandleLine(view_)) {
  view_->setGeometry(0, 0, 256, 256);
  // A repaint shows the current slot again at its size; the plane is not refilled.
  view_->onPaint = [this] {
    mapping_lib& m = this->editor().maps();
    const int t = m.current_texture;
    if (t >= 0 && t < kMaxTextures && m.texture_width[t] > 0 && m.texture_height[t] > 0)
      PresentMaterialView(m.material_view, m.texture_width[t], m.texture_height[t], zoomed_);
  };
  // The layer is twice the largest texture on each side, so it still covers the picture when it is
  // shown larger.
  line_->setGeometry(0, 0, 2 * kMaxTextureSize, 2 * kMaxTextureSize);
  line_->hide();
  const char* hints[] = {"Move", "move", "MOVE"};
  // Handle(k) finds these frames again only by the names Shape1 to Shape3, so the names must stay.
  // Each starts hidden and disabled until PlaceHandles, and its mouse events come to this form's
  // eventFilter.
  for (int k = 0; k < 3; ++k) {
    auto* handle = new QFrame(view_);
    handle->setObjectName(QStringLiteral("Shape%1").arg(k + 1));
    handle->setToolTip(QString::fromLatin1(hints[k]));
    handle->setStyleSheet(QStringLiteral("border: 1px solid navy; background: white;"));
    handle->setGeometry(0, 0, 5, 5);
    handle->hide();
    handle->setEnabled(false);
    handle->installEventFilter(this);
  }
}

std::vector<QRect> TMap_Render::KeepFree() const {
  const Editor& ed = editor();
  return {ed.main->frameGeometry(), ed.menuMap->frameGeometry(), ed.menuObject->frameGeometry()};
}

void TMap_Render::PlaceWindow() {
  // A window not yet on a screen uses the primary one; with no screen at all the position is left
  // alone.
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  // The frame the window system adds is the one the menus have (not yet known for a window that
  // is only now being shown).
  const QWidget* like = editor().menuMap;
  // Each margin is the distance between the menu's inner geometry and its frame, for example an
  // inner left of 108 against a frame left of 100 gives 8.
  const QMargins frame(like->geometry().left() - like->frameGeometry().left(),
                       like->geometry().top() - like->frameGeometry().top(),
                       like->frameGeometry().right() - like->geometry().right(),
                       like->frameGeometry().bottom() - like->geometry().bottom());
  // The whole window's size, e.g. 256×256 with margins 8, 30, 8, 8 gives 272×294, is what
  // PlaceBeside must fit.
  const QSize outer = size().grownBy(frame);
  move(PlaceBeside(outer, editor().objRender->ExpectedFrame(), KeepFree(), screen->availableGeometry()));
}

void TMap_Render::showEvent(QShowEvent* event) {
  // Only shows the program asks for place a top-level window, so the window system restoring it
  // leaves the user's place.
  if (!event->spontaneous() && isWindow()) PlaceWindow();
  KyrForm::showEvent(event);
}

void TMap_Render::resizeEvent(QResizeEvent* event) {
  KyrForm::resizeEvent(event);
  if (!isVisible()) return;
  // A place the user chose stays while the larger window still leaves the others free.
  const QRect at = frameGeometry();
  const QScreen* screen = this->screen();
  // With no screen the window counts as fitting. Otherwise it must lie wholly in the free screen
  // area and touch none of the KeepFree frames, or it is placed anew.
  bool clear = screen == nullptr || screen->availableGeometry().contains(at);
  for (const QRect& r : KeepFree()) clear = clear && !r.intersects(at);
  if (!clear) PlaceWindow();
}

QWidget* TMap_Render::Handle(int k) const {
  // findChild searches the view's descendants by name. Any k outside 1 to 3 gives null.
  return view_->findChild<QWidget*>(QStringLiteral("Shape%1").arg(k));
}

void TMap_Render::HideHandles() {
  for (int k = 1; k <= 3; ++k) {
    Handle(k)->hide();
    Handle(k)->setEnabled(false);
  }
  line_->hide();
}

void TMap_Render::PlaceHandles() {
  const mapping_lib& m = editor().maps();
  const int t = m.current_texture;
  // When place.shown is false the handles and line are left as they were, not hidden.
  const HandlePlacement place = kyr::PlaceHandles(editor().objects(), m.texture_width[t], m.texture_height[t], zoomed_);
  if (!place.shown) return;
  const QPoint from(place.centre[0].x, place.centre[0].y), to(place.centre[1].x, place.centre[1].y);
  // The cast holds because the constructor always makes line_ a HandleLine.
  static_cast<HandleLine*>(line_)->SetLine(from, to);
  line_->show();
  // The line is raised first and each handle after it, so the handles end up above the line.
  line_->raise();
  for (int k = 0; k < 3; ++k) {
    QWidget* handle = Handle(k + 1);
    handle->move(place.top_left[k].x, place.top_left[k].y);
    handle->show();
    handle->setEnabled(true);
    handle->raise();
  }
}

void TMap_Render::HandleMouseDown(int handle, QPoint at) {
  // Every press clears the drag first, so a press while not adjusting leaves nothing for the
  // release to apply.
  dragged_ = 0;
  if (!adjusting_) return;
  dragged_ = handle;
  pressed_at_ = at;
}

void TMap_Render::HandleMouseUp(int handle, QPoint at) {
  // Handle 3 refreshes both views on every release; handles 1 and 2 only after their own drag.
  if (dragged_ != handle && handle != 3) return;
  if (dragged_ == handle) {
    // Press and release are in the same handle's pixels, so their difference is the pointer's
    // movement, e.g. (2,2) to (12,-3) gives (10,-5).
    const QPoint d = at - pressed_at_;
    object_lib& objects = editor().objects();
    const EditResult r = editor().hub()->Record(Scope::Faces(objects.current_object),
                                                DragHandleStepName(handle, objects.LastSelectedFace),
                                                [&] { return DragHandle(objects, handle, d.x(), d.y(), zoomed_); });
    // Views reload the faces only when DragHandle reports a change.
    if (r.changed) emit editor().hub()->facesChanged(editor().objects().current_object);
  }
  dragged_ = 0;
  emit editor().hub()->materialHandleReleased();
}

bool TMap_Render::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) {
    for (int k = 1; k <= 3; ++k) {
      if (watched != Handle(k)) continue;
      // The pressed handle keeps the mouse until release, so both positions are in its pixels.
      const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
      if (type == QEvent::MouseButtonPress)
        HandleMouseDown(k, at);
      else
        HandleMouseUp(k, at);
      // Returning true keeps the handle frame from also handling the press or release.
      return true;
    }
  }
  return KyrForm::eventFilter(watched, event);
}

}  // namespace kyr::ui
