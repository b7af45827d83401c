/*
 * Keeps each view's picture as an RGB byte plane in memory, with lock and lost state, draws into
 * it and hands it to the window's Present. Creating or resizing a surface sets its width, height
 * and 64-byte-aligned pitch. Every writer must take LockPlane, which refuses a missing, lost or
 * already locked plane, and must release it with UnlockPlane; WithLock does this pairing for the
 * fill and line helpers. Line drawing writes instead into a packed frame buffer (3 × width bytes a
 * row), which CopyFrameBufferToSurface then copies row by row into a plane of the same size.
 */
#include "display/display_surface.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "model/limits.h"

namespace kyr {
namespace {

// Plane rows are aligned to 64 bytes, so the 400-pixel plane has a pitch of 1216, not 1200:
// writers that forget the pitch show up at once.
int PitchFor(int size) { return (size * 3 + 63) / 64 * 64; }

// Locks, runs `write` with the lock, unlocks; the lock's code is the result.
template <typename Write>
SurfaceResult WithLock(DisplaySurface& surface, Write write) {
  PlaneLock lock;
  SurfaceResult r = LockPlane(surface, lock);
  if (r != kSurfaceOk) return r;
  // The write runs only after a successful lock, so a refused lock is never unlocked. A lambda
  // that returns early still reaches the unlock.
  write(lock);
  UnlockPlane(surface);
  return r;
}

}  // namespace

SurfaceResult CreateDisplaySurface(DisplaySurface& surface, PresentationTarget* window, int size) {
  // Reset first, so a refused creation leaves an empty surface with no window.
  surface = DisplaySurface{};
  if (window == nullptr) return DDERR_NOHWND;
  if (size != kMaterialViewSize && size != kObjectViewSize) return DDERR_INVALIDPARAMS;
  surface.window = window;
  surface.width = surface.height = size;
  // Example: size 100 gives 300 bytes of pixels, rounded up to a pitch of 320.
  surface.pitch = PitchFor(size);
  surface.plane.assign(static_cast<size_t>(surface.pitch) * size, 0);
  return kSurfaceOk;
}

SurfaceResult ResizeDisplayPlane(DisplaySurface& surface, int width, int height) {
  if (surface.window == nullptr) return DDERR_NOHWND;
  if (width < kMinViewSize || width > kMaxViewSize || height < kMinViewSize ||
      height > kMaxViewSize)
    return DDERR_INVALIDPARAMS;
  if (surface.locked) return DDERR_SURFACEBUSY;
  // An unchanged size keeps the plane and its pixels; any other size gets a zeroed plane.
  if (surface.HasPlane() && surface.width == width && surface.height == height) return kSurfaceOk;
  surface.width = width;
  surface.height = height;
  surface.pitch = PitchFor(width);
  // Swapping in a fresh vector replaces the storage, so a lock's pixel pointer would dangle. The
  // busy check above refuses to resize while locked for that reason.
  std::vector<uint8_t>(static_cast<size_t>(surface.pitch) * height, 0).swap(surface.plane);
  return kSurfaceOk;
}

SurfaceResult LockPlane(DisplaySurface& surface, PlaneLock& lock) {
  if (!surface.HasPlane()) return DDERR_NOTINITIALIZED;
  if (surface.lost) return DDERR_SURFACELOST;
  if (surface.locked) return DDERR_SURFACEBUSY;
  surface.locked = true;
  // The lock's pointer and sizes stay valid until the plane is resized or the surface is created
  // again.
  lock.pixels = surface.plane.data();
  lock.pitch = surface.pitch;
  lock.width = surface.width;
  lock.height = surface.height;
  return kSurfaceOk;
}

SurfaceResult UnlockPlane(DisplaySurface& surface) {
  if (!surface.locked) return DDERR_NOTLOCKED;
  surface.locked = false;
  return kSurfaceOk;
}

SurfaceResult LockFrameBufferPlane(DisplaySurface& object_view, PlaneLock& lock, int width,
                                   int height) {
  // A surface without a plane passes this test, and LockPlane then refuses it.
  if (object_view.HasPlane() && (object_view.width != width || object_view.height != height))
    return DDERR_INVALIDPARAMS;
  return LockPlane(object_view, lock);
}

void CopyFrameBufferRows(const PlaneLock& lock, const uint8_t* frame_buffer, int first, int end) {
  const size_t row_bytes = 3 * static_cast<size_t>(lock.width);
  // Source rows lie 3 × width bytes apart, destination rows `pitch` apart. Rows first … end − 1
  // are copied, and the caller keeps them within the lock's height.
  for (int r = first; r < end; ++r)
    std::memcpy(lock.pixels + static_cast<ptrdiff_t>(r) * lock.pitch,
                frame_buffer + static_cast<ptrdiff_t>(r) * row_bytes, row_bytes);
}

SurfaceResult CopyFrameBufferToSurface(DisplaySurface& object_view, const uint8_t* frame_buffer,
                                       int width, int height) {
  PlaneLock lock;
  const SurfaceResult r = LockFrameBufferPlane(object_view, lock, width, height);
  if (r != kSurfaceOk) return r;
  CopyFrameBufferRows(lock, frame_buffer, 0, lock.height);
  UnlockPlane(object_view);
  return r;
}

SurfaceResult FillMaterialView(DisplaySurface& material_view, const MaterialFill& f) {
  // The mask mode reads no pixels; the mask and render modes both need a mask.
  const bool needs_mask = f.mode == kFillMask || f.mode == kFillRender;
  if (f.mode < kFillTexture || f.mode > kFillRender || f.width <= 0 || f.height <= 0 ||
      (f.pixels == nullptr && f.mode != kFillMask) || (needs_mask && f.mask == nullptr))
    return DDERR_INVALIDPARAMS;
  // Without a plane the size is not checked here, and the lock refuses the fill.
  if (material_view.HasPlane() &&
      (f.width > material_view.width || f.height > material_view.height))
    return DDERR_INVALIDPARAMS;

  const int row_bytes = 3 * f.width;
  return WithLock(material_view, [&](const PlaneLock& lock) {
    for (int r = 0; r < f.height; ++r) {
      uint8_t* out = lock.pixels + r * lock.pitch;
      switch (f.mode) {
        case kFillTexture: {
          // The picture scrolls and wraps in both directions.
          const int sy = ((r + f.scroll_y) % f.height + f.height) % f.height;
          const uint8_t* row = f.pixels + sy * row_bytes;
          // c0 is a byte offset. Example: width 10 (30 bytes) and scroll_x 4 give c0 = 12, so
          // bytes 12 … 29 come first and then 0 … 11.
          int c0 = ((3 * f.scroll_x) % row_bytes + row_bytes) % row_bytes;
          const int first = row_bytes - c0;  // bytes before the wrap
          std::memcpy(out, row + c0, first);
          std::memcpy(out + first, row, c0);
          break;
        }
        case kFillMask: {
          const uint8_t* m = f.mask + r * f.width;
          // Each mask byte fills all three channels of its pixel, giving grey.
          for (int c = 0; c < row_bytes; ++c) out[c] = m[c / 3];
          break;
        }
        case kFillRender: {
          // The pattern is read with the texture's row length, so narrow textures show it sheared.
          const uint8_t* t = f.pixels + r * row_bytes;
          const uint8_t* m = f.mask + r * f.width;
          const uint8_t* p = f.pattern ? f.pattern + r * row_bytes : nullptr;
          for (int c = 0; c < row_bytes; ++c) {
            const int mv = m[c / 3];
            const int pv = p ? p[c] : 0;
            // Dividing by 256 rather than 255 darkens slightly. t = 200 with a full mask (255) and
            // no pattern gives 51000 / 256 = 199.
            out[c] = static_cast<uint8_t>((t[c] * mv + (255 - mv) * pv) / 256);
          }
          break;
        }
      }
    }
  });
}

void DrawLine(uint8_t* fb, int x0, int y0, int x1, int y1, uint8_t b0, uint8_t b1, uint8_t b2) {
  // This overload draws over the whole object view, rows 0 … kObjectViewSize.
  DrawLine(fb, x0, y0, x1, y1, b0, b1, b2, 0, kObjectViewSize);
}

void DrawLine(uint8_t* fb, int x0, int y0, int x1, int y1, uint8_t b0, uint8_t b1, uint8_t b2,
              int first_row, int end_row) {
  DrawPictureLine(fb, kObjectViewSize, kObjectViewSize, x0, y0, x1, y1, b0, b1, b2, first_row,
                  end_row);
}

void DrawPictureLine(uint8_t* fb, int width, int height, int x0, int y0, int x1, int y1,
                     uint8_t b0, uint8_t b1, uint8_t b2, int first_row, int end_row) {
  // The longer axis sets the step count n. Equal end points draw nothing, and the end point itself
  // is never plotted, because i stops at n − 1.
  const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  if (n < 1) return;
  // 8.8 fixed point; the steps are divided with truncation toward zero.
  const int sx = ((x1 - x0) * 256) / n;
  const int sy = ((y1 - y0) * 256) / n;
  int fx = x0 * 256;
  int fy = y0 * 256;
  const int x_limit = width * 256;
  // Points are plotted on rows 1 … height − 1 only; the band narrows that. A point's row is
  // fy / 256, so the test on fy is the test on its row.
  const int low = std::max(0, first_row * 256 - 1);
  const int high = std::min(height * 256, end_row * 256);
  const size_t pitch = 3 * static_cast<size_t>(width);
  for (int i = 0; i < n; ++i) {
    // fx > 0 keeps px at 0 or more, and fx < width × 256 keeps it below width.
    if (fx > 0 && fx < x_limit && fy > low && fy < high) {
      const int px = fx / 256;  // positive here, so division and floor agree
      const int py = fy / 256;
      // Each point is three pixels wide, and the neighbours are clipped at the picture's sides.
      for (int x = px - 1; x <= px + 1; ++x) {
        if (x < 0 || x >= width) continue;
        uint8_t* p = fb + py * pitch + 3 * static_cast<size_t>(x);
        p[0] = b0;
        p[1] = b1;
        p[2] = b2;
      }
    }
    fx += sx;
    fy += sy;
  }
}

SurfaceResult DrawSurfaceHLine(DisplaySurface& surface, int x1, int x2, int y, uint8_t b0,
                               uint8_t b1, uint8_t b2) {
  return WithLock(surface, [&](const PlaneLock& lock) {
    // An out-of-range row draws nothing, but the call still reports success.
    if (y < 0 || y >= lock.height) return;
    const int from = std::max(std::min(x1, x2), 0);
    // The larger end is exclusive. Example: x1 = 10, x2 = 5 fills columns 5 … 9.
    const int to = std::min(std::max(x1, x2), lock.width);
    uint8_t* row = lock.pixels + y * lock.pitch;
    for (int x = from; x < to; ++x) {
      row[3 * x] = b0;
      row[3 * x + 1] = b1;
      row[3 * x + 2] = b2;
    }
  });
}

SurfaceResult DrawSurfaceVLine(DisplaySurface& surface, int y1, int y2, int xb, uint8_t b0,
                               uint8_t b1, uint8_t b2) {
  return WithLock(surface, [&](const PlaneLock& lock) {
    // xb is a byte offset, not a column, and all three bytes must lie inside the row.
    if (xb < 0 || xb + 2 >= 3 * lock.width) return;
    const int from = std::max(std::min(y1, y2), 0);
    const int to = std::min(std::max(y1, y2), lock.height);
    for (int y = from; y < to; ++y) {
      uint8_t* p = lock.pixels + y * lock.pitch + xb;
      p[0] = b0;
      p[1] = b1;
      p[2] = b2;
    }
  });
}

SurfaceResult PresentObjectView(DisplaySurface& view) {
  if (view.window == nullptr) return DDERR_NOHWND;
  if (!view.HasPlane()) return DDERR_NOTINITIALIZED;
  if (view.lost) return DDERR_SURFACELOST;
  // The fixed object-view size is presented without its last column and row; any other size
  // presents the whole plane.
  const bool classic = view.width == kObjectViewSize && view.height == kObjectViewSize;
  const SurfaceRect src = classic ? SurfaceRect{0, 0, kObjectViewSize - 1, kObjectViewSize - 1}
                                  : SurfaceRect{0, 0, view.width, view.height};
  return view.window->Present(view.plane.data(), view.pitch, view.width, view.height, src);
}

SurfaceResult PresentMaterialView(DisplaySurface& view, int width, int height, bool zoomed) {
  if (view.window == nullptr) return DDERR_NOHWND;
  const int scale = zoomed ? 2 : 1;
  // The window is resized before the plane checks, so a missing or lost plane still resizes it;
  // zooming doubles the client size.
  view.window->SetClientSize(width * scale, height * scale);
  if (!view.HasPlane()) return DDERR_NOTINITIALIZED;
  if (view.lost) return DDERR_SURFACELOST;
  // Right and bottom edges are excluded: the last column and row of the picture are not shown.
  SurfaceRect src{0, 0, std::min(width, view.width) - 1, std::min(height, view.height) - 1};
  // A picture 1 pixel wide or high leaves an empty source rectangle and is refused.
  if (src.width() <= 0 || src.height() <= 0) return DDERR_INVALIDRECT;
  return view.window->Present(view.plane.data(), view.pitch, view.width, view.height, src);
}

}  // namespace kyr
