#pragma once
// Where a preview window goes when it opens: beside the window it belongs with, inside the screen,
// never over the windows it must leave free (the toolbar and the menus).

#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

namespace kyr::ui {

// The top-left corner for a window whose frame is `size` on the screen area `screen`. It is never
// over any of `keep_free` where the screen has room for that; among those places, one not over
// `beside` (touching it on its left or right where there is room) comes first, then the one that
// covers least of `beside` and lies nearest to it.
QPoint PlaceBeside(QSize size, const QRect& beside, const std::vector<QRect>& keep_free, const QRect& screen);

}  // namespace kyr::ui
