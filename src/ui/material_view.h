#pragma once
// The material view (TMap_Render, "Material"): the picture of a texture, sized to it, and while
// the object menu's "Adjust" is down the three texture-coordinate handles of the adjusted face
// with the line from handle 1 to handle 2. Dragging a handle moves its corner's texture
// coordinate by the distance dragged.

#include <vector>

#include "ui/kyr_form.h"
#include "ui/presentation_widget.h"

namespace kyr::ui {

class TMap_Render : public KyrForm {
  Q_OBJECT
 public:
  explicit TMap_Render(Editor& editor);
  PresentationWidget* presentation() const { return view_; }
  // The three texture-coordinate handles (Shape1 … Shape3) hidden and disabled.
  void HideHandles();

  // Slots of the change route.
  void OnPresented(bool zoomed) { zoomed_ = zoomed; }
  void OnAdjustChanged(bool down, int) { adjusting_ = down; }
  // Places the handles on the corners of the face being adjusted and shows them.
  void PlaceHandles();

  // The handles' mouse (any button), in the handle's own pixels.
  void HandleMouseDown(int handle, QPoint at);
  void HandleMouseUp(int handle, QPoint at);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Opened, the window goes beside the object view, clear of the toolbar and the menus; grown by
  // "Zoom" over one of those, it moves again.
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* Handle(int k) const;
  // The frames of the windows this one must not cover.
  std::vector<QRect> KeepFree() const;
  void PlaceWindow();

  PresentationWidget* view_;
  QWidget* line_;  // the line between handles 1 and 2, over the picture
  bool zoomed_ = false;
  bool adjusting_ = false;
  int dragged_ = 0;  // the handle being dragged, 0 for none
  QPoint pressed_at_;
};

}  // namespace kyr::ui
