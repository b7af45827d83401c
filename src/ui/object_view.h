#pragma once
// The object view (TObj_Render, "Obj_Render"): shows the 400 by 400 picture of the renderer,
// stretched over its 398 by 398 client area, and passes the mouse on in plane pixels (any
// button), for face picking and box selection. The right button with Ctrl held opens the view's
// menu of mapping tools ("ObjectViewMenu") for the selected faces instead.

#include "ui/kyr_form.h"
#include "ui/presentation_widget.h"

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

 signals:
  // Mouse down, move (while a button is held) and up, at plane pixel (x, y). A position outside
  // the picture (a drag that left the window) maps outside 0 … 399.
  void planeMouseDown(int x, int y);
  void planeMouseMove(int x, int y);
  void planeMouseUp(int x, int y);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  PresentationWidget* view_;
  QMenu* menu_;
  bool shown_before_ = false;
};

}  // namespace kyr::ui
