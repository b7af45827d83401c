/*
 * Draws the editor's pictures with QPainter instead of loading image files. ToolbarIcon paints a
 * 16 by 16 transparent, antialiased pixmap with a dark one-pixel outline and chooses its shapes by
 * the button's name. SplashPicture fills a vertical gradient and lays a gem of four shaded
 * triangles over its right side.
 */
#include "ui/icons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace kyr::ui {

QIcon ToolbarIcon(const QString& button) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QPen outline(QColor(40, 40, 40), 1);
  // Edges at half-pixel coordinates such as 1.5 put the one-pixel pen on pixel centres, so
  // antialiased outlines stay one pixel sharp.
  p.setPen(outline);
  if (button == QLatin1String("Load")) {  // an open folder
    p.setBrush(QColor(230, 190, 80));
    p.drawRect(QRectF(1.5, 4.5, 12, 9));
    p.setBrush(QColor(250, 215, 110));
    p.drawPolygon(QPolygonF({{3.5, 7.5}, {15.5, 7.5}, {13.5, 13.5}, {1.5, 13.5}}));
  } else if (button == QLatin1String("Save")) {  // a disk
    p.setBrush(QColor(60, 90, 170));
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(3.5, 9.5, 9, 5));
  } else if (button == QLatin1String("Export")) {  // a cube with an arrow leaving it
    p.setBrush(QColor(120, 170, 230));
    p.drawPolygon(QPolygonF({{1.5, 6.5}, {7.5, 6.5}, {7.5, 14.5}, {1.5, 14.5}}));
    p.setBrush(QColor(170, 210, 250));
    p.drawPolygon(QPolygonF({{1.5, 6.5}, {4.5, 3.5}, {10.5, 3.5}, {7.5, 6.5}}));
    p.setBrush(QColor(70, 120, 190));
    p.drawPolygon(QPolygonF({{7.5, 6.5}, {10.5, 3.5}, {10.5, 11.5}, {7.5, 14.5}}));
    // The arrow is a 2-pixel green stroke: a shaft from x 9 to 15 at y 9, and two strokes meeting
    // at its tip (15, 9).
    p.setPen(QPen(QColor(30, 150, 50), 2));
    p.drawLine(QPointF(9, 9), QPointF(15, 9));
    p.drawLine(QPointF(12, 6), QPointF(15, 9));
    p.drawLine(QPointF(12, 12), QPointF(15, 9));
  } else if (button == QLatin1String("View_Map")) {  // a checkered texture
    // Four by four cells of 3.5 pixels from 1 to 15; (x + y) % 2 alternates the colours, so cell
    // (0, 0) is light and cell (1, 0) is red.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        p.fillRect(QRectF(1 + 3.5 * x, 1 + 3.5 * y, 3.5, 3.5),
                   (x + y) % 2 ? QColor(200, 60, 40) : QColor(250, 230, 160));
    // Outline only, drawn over the cells.
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, 15, 15));
  } else if (button == QLatin1String("View_Obj")) {  // a cube
    p.setBrush(QColor(120, 170, 230));
    p.drawPolygon(QPolygonF({{2, 5}, {9, 5}, {9, 14}, {2, 14}}));
    p.setBrush(QColor(170, 210, 250));
    p.drawPolygon(QPolygonF({{2, 5}, {6, 1}, {14, 1}, {9, 5}}));
    p.setBrush(QColor(70, 120, 190));
    p.drawPolygon(QPolygonF({{9, 5}, {14, 1}, {14, 10}, {9, 14}}));
  } else if (button == QLatin1String("Statut")) {  // an "i" in a circle
    p.setBrush(QColor(50, 110, 200));
    p.drawEllipse(QRectF(1, 1, 14, 14));
    // The dot and stem of the "i" are filled white with no outline.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(7, 3.5, 2, 2));
    p.drawRect(QRectF(7, 7, 2, 6));
  } else {  // "Quit": a door with an arrow
    p.setBrush(QColor(150, 90, 50));
    p.drawRect(QRectF(2.5, 1.5, 7, 13));
    p.setPen(QPen(QColor(200, 30, 30), 2));
    p.drawLine(QPointF(8, 8), QPointF(15, 8));
    p.drawLine(QPointF(12, 5), QPointF(15, 8));
    p.drawLine(QPointF(12, 11), QPointF(15, 8));
  }
  return QIcon(pm);
}

QPixmap SplashPicture(int w, int h) {
  QPixmap pm(w, h);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // The sky goes from dark blue at the top to purple at the bottom and fills the whole pixmap, so
  // no pixel is left unset.
  QLinearGradient sky(0, 0, 0, h);
  sky.setColorAt(0, QColor(20, 30, 70));
  sky.setColorAt(1, QColor(90, 40, 110));
  p.fillRect(pm.rect(), sky);
  // A faceted gem: a few flat-shaded triangles, the kind of object the editor prepares.
  const QPointF c(w * 0.78, h * 0.5);
  const double r = h * 0.36;
  const QPointF top(c.x(), c.y() - r), bottom(c.x(), c.y() + r);
  // Four points lie r from the centre; the front point sits a little left of and below the centre,
  // so the four faces meeting there get different shapes. E.g. h = 200: r = 72, top at y 28,
  // bottom at y 172.
  const QPointF left(c.x() - r, c.y()), right(c.x() + r, c.y()), front(c.x() - r * 0.2, c.y() + r * 0.15);
  const struct {
    QPointF a, b, d;
    QColor colour;
  } faces[] = {
      {top, left, front, QColor(80, 200, 230)},   {top, front, right, QColor(40, 150, 210)},
      {bottom, front, left, QColor(30, 110, 170)}, {bottom, right, front, QColor(20, 80, 140)},
  };
  // Light, partly transparent edges (alpha 160) outline each face.
  p.setPen(QPen(QColor(230, 240, 255, 160), 1));
  for (const auto& f : faces) {
    p.setBrush(f.colour);
    p.drawPolygon(QPolygonF({f.a, f.b, f.d}));
  }
  return pm;
}

}  // namespace kyr::ui
