#include "ui/window_places.h"

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <limits>

namespace kyr::ui {
namespace {

int64_t Overlap(const QRect& a, const QRect& b) {
  const QRect both = a.intersected(b);
  return both.isEmpty() ? 0 : int64_t(both.width()) * both.height();
}

int64_t Steps(QPoint a, QPoint b) { return int64_t(std::abs(a.x() - b.x())) + std::abs(a.y() - b.y()); }

}  // namespace

QPoint PlaceBeside(QSize size, const QRect& beside, const std::vector<QRect>& keep_free, const QRect& screen) {
  constexpr int kGap = 8;
  constexpr int kStep = 4;
  const int left = screen.left(), top = screen.top();
  const int right = std::max(left, screen.right() + 1 - size.width());
  const int bottom = std::max(top, screen.bottom() + 1 - size.height());
  auto inside = [&](QPoint p) { return QPoint(std::clamp(p.x(), left, right), std::clamp(p.y(), top, bottom)); };

  // Beside the window on its left or its right, tops level: the places wanted most; then every
  // place on a grid over the screen, the nearer to those the better.
  const QPoint wanted[2] = {inside({beside.left() - kGap - size.width(), beside.top()}),
                            inside({beside.right() + 1 + kGap, beside.top()})};
  std::vector<QPoint> places = {wanted[0], wanted[1]};
  for (int y = top; y <= bottom; y += kStep)
    for (int x = left; x <= right; x += kStep) places.emplace_back(x, y);
  places.emplace_back(right, bottom);

  // Covering a window that must stay free outweighs covering `beside`, which outweighs distance.
  constexpr int64_t kFreeWeight = int64_t(1) << 36;
  constexpr int64_t kBesideWeight = int64_t(1) << 16;
  QPoint best = places.front();
  int64_t best_cost = std::numeric_limits<int64_t>::max();
  for (const QPoint& p : places) {
    const QRect r(p, size);
    int64_t cost = kBesideWeight * Overlap(r, beside) + std::min(Steps(p, wanted[0]), Steps(p, wanted[1]));
    for (const QRect& f : keep_free) cost += kFreeWeight * Overlap(r, f.adjusted(-kGap / 2, -kGap / 2, kGap / 2, kGap / 2));
    if (cost < best_cost) {
      best_cost = cost;
      best = p;
    }
  }
  return best;
}

}  // namespace kyr::ui
