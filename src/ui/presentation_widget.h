#pragma once
// The window side of a display surface: keeps a copy of the last presented rectangle of the plane
// and draws it stretched over its whole client area.

#include <QImage>
#include <QWidget>
#include <functional>

#include "display/display_surface.h"

namespace kyr::ui {

class PresentationWidget : public QWidget, public PresentationTarget {
  Q_OBJECT
 public:
  explicit PresentationWidget(QWidget* parent = nullptr);

  void SetClientSize(int w, int h) override;
  // True: the view's size is its own (it follows its host) and the plane takes it; a new plane
  // then leaves the view's size as it is.
  void setSizeFree(bool free) { size_free_ = free; }
  SurfaceResult Present(const uint8_t* plane, int pitch, int plane_w, int plane_h,
                        SurfaceRect src) override;

  // The last presented picture (the source rectangle, unstretched); null before the first.
  const QImage& picture() const { return picture_; }
  int presentCount() const { return presents_; }
  // Called on paint before drawing, e.g. to present again; may be empty.
  std::function<void()> onPaint;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
  int presents_ = 0;
  bool in_paint_ = false;
  bool size_free_ = false;
};

}  // namespace kyr::ui
