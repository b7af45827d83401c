#pragma once
// The object view (TObj_Render, "Obj_Render"): shows the 400 by 400 picture of the renderer,
// stretched over its 398 by 398 client area, and passes the mouse on in plane pixels. What a
// button does follows the navigation preset (view_gestures.h): the picking button's presses,
// drags and releases go on for face picking and box selection; the turning, moving and zooming
// drags and the wheel go on as view moves; the right button with Ctrl held opens the menu of
// mapping tools ("ObjectViewMenu") for the selected faces, the right button alone the view's
// menu ("ObjectViewNavigationMenu"). Keys (the number pad's views, Home, ".", the arrows) go on
// as they are.

#include "ui/kyr_form.h"
#include "ui/presentation_widget.h"
#include "ui/view_gestures.h"

class QMenu;

namespace kyr::ui {

class TObj_Render : public KyrForm {
  Q_OBJECT
 public:
  explicit TObj_Render(Editor& editor);
  PresentationWidget* presentation() const { return view_; }
  // Where the window's frame is, or will be when it first shows (centred on the screen).
  QRect ExpectedFrame() const;
  // The mapping tools' menu; its actions are named "MenuBoxMapping", "MenuRotateClockwise",
  // "MenuRotateCounterClockwise", "MenuMirrorU", "MenuMirrorV" and "MenuCopyMapping", and are
  // enabled while faces are selected.
  QMenu* mappingMenu() const { return menu_; }
  // The view's menu: standard views, perspective, framing, preferences (each action sends the
  // key it is listed with, through viewKey).
  QMenu* navigationMenu() const { return view_menu_; }

  const NavigationChoice& navigation() const { return navigation_; }
  void setNavigation(const NavigationChoice& choice) { navigation_ = choice; }

  // The view's own zoom (1: the classic scale), set by the wheel and the zoom drags.
  double zoom() const { return zoom_; }
  void setZoom(double zoom) { zoom_ = zoom; }
  // The view aids' actions (checkable, in the view's menu): "MenuWireframe" (Z),
  // "MenuGrid", "MenuPerspectiveCorrect".
  QAction* aid(const char* name) const;

  // Free: the view takes the size its host gives it (the main window's centre), drawing a
  // picture of that size in device pixels; not free: the classic 398 by 398 window.
  void setSizeFree(bool free);
  bool sizeFree() const { return size_free_; }
  // The picture's size in device pixels for the view's current size.
  QSize pictureSize() const;

 signals:
  // Mouse down, move (while a button is held) and up, at plane pixel (x, y). A position outside
  // the picture (a drag that left the window) maps outside 0 … 399.
  void planeMouseDown(int x, int y);
  void planeMouseMove(int x, int y);
  void planeMouseUp(int x, int y);
  // A turning, moving or zooming drag began; then it moved by (dx, dy) plane pixels from where it
  // began, and is now at (x, y).
  void viewDragStarted(kyr::ui::ViewGesture gesture);
  void viewDrag(kyr::ui::ViewGesture gesture, int dx, int dy, int x, int y);
  // The wheel turned by `steps` notches (positive: away from the user) over plane pixel (x, y).
  void viewWheel(double steps, int x, int y);
  // A key of the view (or the view menu's action for it).
  void viewKey(int key, Qt::KeyboardModifiers modifiers);
  // The view menu's "Preferences…".
  void preferencesWanted();
  // A free view changed size: its picture is now w × h device pixels.
  void pictureResized(int w, int h);
  // A view aid was turned on or off.
  void aidsChanged();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  PresentationWidget* view_;
  QMenu* menu_;
  QMenu* view_menu_;
  NavigationChoice navigation_;
  double zoom_ = 1.0;
  bool size_free_ = false;
  ViewGesture drag_ = ViewGesture::kNone;  // the gesture of the button held
  int start_x_ = 0, start_y_ = 0;          // where the drag began, plane pixels
  int last_x_ = 0, last_y_ = 0;            // where it was last
  bool shown_before_ = false;
};

}  // namespace kyr::ui
