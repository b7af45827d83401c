/*
 * Shows the renderer's picture in a PresentationWidget and turns the user's mouse, wheel and keys
 * into the form's signals. An event filter on that widget maps each pointer position to plane
 * pixels with PlanePoint. GestureFor classifies each press by the navigation preset. Picking
 * presses go on as planeMouseDown, Move and Up, turning, moving and zooming presses as
 * viewDragStarted and viewDrag, and the Ctrl-right and right presses open the two popup menus.
 * drag_, start_x_/start_y_ and last_x_/last_y_ carry one drag from press to final release. Keys
 * and the view menu's entries both end in viewKey, and a free-sized view reports its picture size
 * through pictureResized.
 */
#include "ui/object_view.h"

#include <QGuiApplication>
#include <QMenu>
#include <QKeyEvent>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QScreen>

#include "edit/selection.h"
#include "model/limits.h"
#include "ui/editor.h"

namespace kyr::ui {

TObj_Render::TObj_Render(Editor& editor)
    : KyrForm(editor, "TObj_Render", QStringLiteral("Obj_Render"), QSize(398, 398), FormFrame::View),
      view_(new PresentationWidget(this)),
      menu_(new QMenu(this)),
      view_menu_(new QMenu(this)) {
  // The view takes keys once clicked (or tabbed to).
  setFocusPolicy(Qt::StrongFocus);
  // Starts at the classic fixed client area; setSizeFree later fits it to rect().
  view_->setGeometry(0, 0, 398, 398);
  // The form receives the widget's mouse and wheel events first; eventFilter returns true for
  // them, so the widget itself never handles them.
  view_->installEventFilter(this);
  menu_->setObjectName(QStringLiteral("ObjectViewMenu"));
  struct Item {
    const char* name;
    const char* caption;
  };
  // A null entry stands for a separator, and the loop below turns it into one.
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
    // Actions are identified by object name, not by caption.
    a->setObjectName(QString::fromLatin1(item.name));
  }
  view_menu_->setObjectName(QStringLiteral("ObjectViewNavigationMenu"));
  const struct {
    const char* name;
    const char* caption;
    int key;
    Qt::KeyboardModifiers modifiers;
  } views[] = {
      {"MenuViewFront", "Front", Qt::Key_1, Qt::KeypadModifier},
      {"MenuViewBack", "Back", Qt::Key_1, Qt::KeypadModifier | Qt::ControlModifier},
      {"MenuViewRight", "Right", Qt::Key_3, Qt::KeypadModifier},
      {"MenuViewLeft", "Left", Qt::Key_3, Qt::KeypadModifier | Qt::ControlModifier},
      {"MenuViewTop", "Top", Qt::Key_7, Qt::KeypadModifier},
      {"MenuViewBottom", "Bottom", Qt::Key_7, Qt::KeypadModifier | Qt::ControlModifier},
      {nullptr, nullptr, 0, {}},
      {"MenuViewPerspective", "Perspective on/off", Qt::Key_5, Qt::KeypadModifier},
      {"MenuFrameObject", "Frame the object", Qt::Key_Home, {}},
      {"MenuFrameSelection", "Frame the selection", Qt::Key_Period, {}},
  };
  for (const auto& v : views) {
    if (v.name == nullptr) {
      view_menu_->addSeparator();
      continue;
    }
    QAction* a = view_menu_->addAction(QString::fromLatin1(v.caption));
    a->setObjectName(QString::fromLatin1(v.name));
    // Shown as the key, taken by the view's own key handling (not a shortcut of its own).
    a->setShortcut(QKeySequence(v.key | v.modifiers));
    a->setShortcutContext(Qt::WidgetShortcut);
    // Copied into locals so the lambda keeps the values and not a reference into the array, which
    // ends with the constructor.
    const int key = v.key;
    const Qt::KeyboardModifiers modifiers = v.modifiers;
    // A menu entry emits exactly what keyPressEvent emits for its key, so the menu and the
    // keyboard take the same route.
    connect(a, &QAction::triggered, this, [this, key, modifiers] { emit viewKey(key, modifiers); });
  }
  view_menu_->addSeparator();
  const struct {
    const char* name;
    const char* caption;
  } aids[] = {{"MenuWireframe", "Wireframe"},
              {"MenuGrid", "Ground grid and axes"},
              {"MenuPerspectiveCorrect", "Perspective-correct textures"}};
  for (const auto& a : aids) {
    QAction* action = view_menu_->addAction(QString::fromLatin1(a.caption));
    action->setObjectName(QString::fromLatin1(a.name));
    action->setCheckable(true);
    // aidsChanged carries no state; receivers read each aid's checked state through aid().
    connect(action, &QAction::toggled, this, &TObj_Render::aidsChanged);
  }
  // aid() searches view_menu_'s children by name, so it works only after the loop above has added
  // the actions.
  aid("MenuWireframe")->setShortcut(QKeySequence(Qt::Key_Z));
  aid("MenuWireframe")->setShortcutContext(Qt::WidgetShortcut);
  view_menu_->addSeparator();
  QAction* preferences = view_menu_->addAction(QStringLiteral("Preferences…"));
  preferences->setObjectName(QStringLiteral("MenuPreferences"));
  connect(preferences, &QAction::triggered, this, &TObj_Render::preferencesWanted);
  // The tools work on the selected faces: with none they have nothing to do.
  connect(menu_, &QMenu::aboutToShow, this, [this] {
    // Checked each time the menu is about to open, so the tools' enabled state follows the
    // selection at that moment.
    const bool selected = this->editor().objects().SelectedFaceCount > 0;
    for (QAction* a : menu_->actions()) a->setEnabled(selected);
  });
}

// Before the first show, returns a rectangle of the form's size centred in the primary screen's
// available area; for example, 398 by 398 on an area of 1920 by 1040 at (0, 0) puts its top-left
// at (761, 321).
QRect TObj_Render::ExpectedFrame() const {
  if (shown_before_) return frameGeometry();
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return frameGeometry();
  QRect r(QPoint(0, 0), size());
  r.moveCenter(screen->availableGeometry().center());
  return r;
}

void TObj_Render::showEvent(QShowEvent* event) {
  // Centres only once, and only as a top-level window; embedded as a panel it keeps its place.
  if (!shown_before_ && isWindow()) {
    shown_before_ = true;
    CentreOnScreen();
  }
  KyrForm::showEvent(event);
}

bool TObj_Render::eventFilter(QObject* watched, QEvent* event) {
  // Events of other watched objects take the base class's route.
  if (watched != view_) return KyrForm::eventFilter(watched, event);
  const QEvent::Type type = event->type();
  if (type == QEvent::Wheel) {
    const auto* wheel = static_cast<QWheelEvent*>(event);
    const QPoint at = wheel->position().toPoint();
    const object_lib& o = editor().objects();
    const PlanePos p = PlanePoint(at.x(), at.y(), view_->width(), view_->height(), o.frame_width, o.frame_height);
    // One notch is 120 in angleDelta, so a notch gives 1.0 step and a finer wheel sending 60 gives
    // 0.5; purely horizontal scrolling is swallowed without a signal.
    if (wheel->angleDelta().y() != 0) emit viewWheel(wheel->angleDelta().y() / 120.0, p.x, p.y);
    return true;
  }
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
    return KyrForm::eventFilter(watched, event);
  const auto* mouse = static_cast<QMouseEvent*>(event);
  const QPoint at = mouse->position().toPoint();
  // The picture is stretched over the widget: the pixel under the pointer is the plane's.
  const object_lib& o = editor().objects();
  const PlanePos p = PlanePoint(at.x(), at.y(), view_->width(), view_->height(), o.frame_width, o.frame_height);
  if (type == QEvent::MouseButtonPress) {
    // The drag keeps the gesture of the first button, and the extra press is swallowed.
    if (drag_ != ViewGesture::kNone) return true;  // a second button during a drag
    const ViewGesture gesture = GestureFor(navigation_.preset, mouse->button(), mouse->modifiers());
    switch (gesture) {
      case ViewGesture::kMappingMenu:
        menu_->popup(mouse->globalPosition().toPoint());
        return true;
      case ViewGesture::kViewMenu:
        view_menu_->popup(mouse->globalPosition().toPoint());
        return true;
      case ViewGesture::kNone:
        return true;
      // Picking records no start point and takes no focus; the position goes straight to the pick
      // handlers.
      case ViewGesture::kPick:
        drag_ = gesture;
        emit planeMouseDown(p.x, p.y);
        return true;
      default:
        // Turning, moving and zooming keep their start point, and they take focus so that keys
        // reach keyPressEvent during and after the drag.
        drag_ = gesture;
        start_x_ = last_x_ = p.x;
        start_y_ = last_y_ = p.y;
        setFocus(Qt::MouseFocusReason);
        emit viewDragStarted(gesture);
        return true;
    }
  }
  if (drag_ == ViewGesture::kPick) {
    if (type == QEvent::MouseMove) {
      emit planeMouseMove(p.x, p.y);
    } else if (mouse->buttons() == Qt::NoButton) {
      drag_ = ViewGesture::kNone;
      emit planeMouseUp(p.x, p.y);
    }
    return true;
  }
  if (drag_ != ViewGesture::kNone) {
    // Offsets are from the start, not from the last event: starting at (100, 100) and now at (130,
    // 90) gives dx 30 and dy -10. Nothing is sent while the plane pixel stays the same, as happens
    // when several widget pixels stretch onto one.
    if (p.x != last_x_ || p.y != last_y_) emit viewDrag(drag_, p.x - start_x_, p.y - start_y_, p.x, p.y);
    last_x_ = p.x;
    last_y_ = p.y;
    // The release's own position may still produce a viewDrag above before the drag ends.
    if (type == QEvent::MouseButtonRelease && mouse->buttons() == Qt::NoButton) drag_ = ViewGesture::kNone;
  }
  return true;
}

QAction* TObj_Render::aid(const char* name) const {
  // Finds only the view menu's actions, so the mapping menu's names give nullptr.
  return view_menu_->findChild<QAction*>(QString::fromLatin1(name));
}

void TObj_Render::setSizeFree(bool free) {
  size_free_ = free;
  view_->setSizeFree(free);
  if (free) {
    // Free: any size from 16 by 16 up, growing with the host's layout.
    setMinimumSize(16, 16);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  } else {
    setFixedSize(398, 398);
  }
  // In both modes the presentation widget covers the whole form.
  view_->setGeometry(rect());
}

QSize TObj_Render::pictureSize() const {
  const double dpr = view_->devicePixelRatioF();
  // Widget size times device pixel ratio, rounded, then clamped to kMinViewSize … kMaxViewSize:
  // 500 by 300 at ratio 1.5 gives 750 by 450 before clamping.
  return QSize(std::clamp(static_cast<int>(std::lround(width() * dpr)), kMinViewSize, kMaxViewSize),
               std::clamp(static_cast<int>(std::lround(height() * dpr)), kMinViewSize, kMaxViewSize));
}

void TObj_Render::resizeEvent(QResizeEvent* event) {
  KyrForm::resizeEvent(event);
  // A fixed view has its size set in setSizeFree, so nothing more happens here.
  if (!size_free_) return;
  view_->setGeometry(rect());
  const QSize picture = pictureSize();
  emit pictureResized(picture.width(), picture.height());
}

void TObj_Render::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Z && event->modifiers() == Qt::NoModifier) {
    // Toggling the action emits toggled and so aidsChanged, the same as checking it in the menu.
    aid("MenuWireframe")->toggle();
    return;
  }
  // The number keys count only from the keypad; the top-row digits go on to the base class. The
  // arrows are view keys although the menu lists none.
  const bool view_key = key == Qt::Key_Home || key == Qt::Key_Period || key == Qt::Key_Left ||
                        key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down ||
                        ((event->modifiers() & Qt::KeypadModifier) &&
                         (key == Qt::Key_1 || key == Qt::Key_3 || key == Qt::Key_5 || key == Qt::Key_7));
  if (!view_key) {
    KyrForm::keyPressEvent(event);
    return;
  }
  // The modifiers go on as received, KeypadModifier included, which matches the menu entries' key
  // and modifiers.
  emit viewKey(key, event->modifiers());
}

}  // namespace kyr::ui
