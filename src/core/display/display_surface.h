#pragma once
// The presentation layer of the two previews. A DisplaySurface is bound to a window (the
// PresentationTarget the user interface provides) and owns an off-screen plane of 24-bit pixels,
// blue, green, red, whose rows are `pitch` bytes apart (the pitch is larger than 3 × width, so
// every writer must step rows by the pitch). Pictures are written into the plane under a lock and
// then presented: the window shows a source rectangle of the plane stretched over its client area.

#include <cstdint>
#include <vector>

#include "display/result_codes.h"
#include "model/limits.h"

namespace kyr {

// A rectangle whose right and bottom edges are excluded: (0, 0, 255, 255) covers 255 by 255 pixels.
struct SurfaceRect {
  int left, top, right, bottom;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

// The window side of a surface. The user interface implements it with a widget; tests with a
// recorder. Present must take its own copy of the pixels it shows: the plane may change as soon as
// Present returns.
class PresentationTarget {
 public:
  virtual ~PresentationTarget() = default;
  // Makes the window's client area w by h pixels.
  virtual void SetClientSize(int w, int h) = 0;
  // Shows `src` of a plane of `plane_w` by `plane_h` pixels, rows `pitch` bytes apart, stretched
  // over the whole client area. Returns kSurfaceOk or a failure code.
  virtual SurfaceResult Present(const uint8_t* plane, int pitch, int plane_w, int plane_h,
                                SurfaceRect src) = 0;
};

struct DisplaySurface {
  PresentationTarget* window = nullptr;  // null until created: nothing is presented
  int width = 0;                         // plane width and height in pixels; 0 = no plane
  int height = 0;
  int pitch = 0;                         // bytes from one plane row to the next
  std::vector<uint8_t> plane;            // height rows of pitch bytes
  bool locked = false;
  bool lost = false;  // set by a test or the platform: locks and presentation then fail

  bool HasPlane() const { return width > 0 && height > 0 && !plane.empty(); }
};

// Access to the plane between LockPlane and UnlockPlane.
struct PlaneLock {
  uint8_t* pixels = nullptr;  // first byte of row 0
  int pitch = 0;
  int width = 0;
  int height = 0;
};

// Binds `surface` to `window` with a new black plane of `size` by `size` pixels (256 for the
// material view, 400 for the object view), replacing whatever it had. Failures: DDERR_NOHWND
// (no window), DDERR_INVALIDPARAMS (size not 256 or 400); the surface is then left without a
// plane and draws nothing.
SurfaceResult CreateDisplaySurface(DisplaySurface& surface, PresentationTarget* window, int size);

// Gives a created surface a new black plane of width × height pixels (the object view at any
// size, kMinViewSize … kMaxViewSize each way); a plane of that size already is kept as it is.
// Failures, which change nothing: DDERR_NOHWND (never created), DDERR_INVALIDPARAMS (a size out
// of range), DDERR_SURFACEBUSY (locked).
SurfaceResult ResizeDisplayPlane(DisplaySurface& surface, int width, int height);

// Locks the whole plane. Failures: DDERR_NOTINITIALIZED (no plane), DDERR_SURFACELOST,
// DDERR_SURFACEBUSY (already locked). Only a successful lock must be unlocked.
SurfaceResult LockPlane(DisplaySurface& surface, PlaneLock& lock);
SurfaceResult UnlockPlane(DisplaySurface& surface);

// Copies the `height` rows of 3 × `width` bytes of `frame_buffer` (400 by 400: the classic
// picture) into the object view plane, row r at r × pitch. Returns the lock's code; a failed lock
// leaves the plane as it was.
SurfaceResult CopyFrameBufferToSurface(DisplaySurface& object_view, const uint8_t* frame_buffer,
                                       int width = kObjectViewSize, int height = kObjectViewSize);

// The two halves of CopyFrameBufferToSurface, for a copy made piece by piece: the lock (as
// LockPlane, and DDERR_INVALIDPARAMS for a plane that is not width by height), and the copy of
// rows first … end − 1 of a FrameBuffer of the locked plane's size into it.
SurfaceResult LockFrameBufferPlane(DisplaySurface& object_view, PlaneLock& lock,
                                   int width = kObjectViewSize, int height = kObjectViewSize);
void CopyFrameBufferRows(const PlaneLock& lock, const uint8_t* frame_buffer, int first, int end);

enum MaterialFillMode : int { kFillTexture = 1, kFillMask = 2, kFillRender = 3 };

// What FillMaterialView reads: a texture's pixel data (rows of 3 × width bytes), its mask (rows
// of width bytes; only modes 2 and 3 read it), the scroll positions of mode 1 and, for mode 3, the
// pattern (null when the pattern button is up: a black background).
struct MaterialFill {
  int mode = kFillTexture;
  const uint8_t* pixels = nullptr;
  const uint8_t* mask = nullptr;
  int width = 0;
  int height = 0;
  int scroll_x = 0;  // 0 … width − 1
  int scroll_y = 0;  // 0 … height − 1
  const uint8_t* pattern = nullptr;  // 196 608 bytes; read with the texture's row length
};

// Fills rows 0 … height − 1, byte columns 0 … 3 × width − 1 of the material view plane. Returns
// the lock's code. Nothing is written when a block that the mode reads is missing, the size does
// not fit the plane, or the mode is unknown; the result is then DDERR_INVALIDPARAMS.
SurfaceResult FillMaterialView(DisplaySurface& material_view, const MaterialFill& fill);

// A line three pixels wide into the 400 by 400 FrameBuffer, colour bytes in FrameBuffer order.
// An 8.8 fixed-point DDA: the end point is not plotted and points on row or column 0 are skipped.
void DrawLine(uint8_t* frame_buffer, int x0, int y0, int x1, int y1, uint8_t b0, uint8_t b1,
              uint8_t b2);
// The same, writing only its points on rows first_row … end_row − 1: drawn over bands of rows
// that cover the FrameBuffer, a line gives the pixels it gives when drawn whole.
void DrawLine(uint8_t* frame_buffer, int x0, int y0, int x1, int y1, uint8_t b0, uint8_t b1,
              uint8_t b2, int first_row, int end_row);
// The same into a FrameBuffer of width × height pixels (points inside it, off row and column 0).
// Coordinates are 16-bit screen positions: the 8.8 values stay inside 32 bits.
void DrawPictureLine(uint8_t* frame_buffer, int width, int height, int x0, int y0, int x1, int y1,
                     uint8_t b0, uint8_t b1, uint8_t b2, int first_row, int end_row);

// Lines straight into the object view plane under a lock of their own. The horizontal line covers
// columns min(x1, x2) up to but not including max(x1, x2) of row y; the vertical line rows
// min(y1, y2) up to but not including max(y1, y2) at byte column xb (3 × the pixel column).
// Pixels outside the plane are not written. Return the lock's code.
SurfaceResult DrawSurfaceHLine(DisplaySurface& surface, int x1, int x2, int y, uint8_t b0,
                               uint8_t b1, uint8_t b2);
SurfaceResult DrawSurfaceVLine(DisplaySurface& surface, int y1, int y2, int xb, uint8_t b0,
                               uint8_t b1, uint8_t b2);

// Presents the object view: the classic plane of 400 by 400 with the source rectangle
// (0, 0, 399, 399), as the classic view always has; a plane of any other size whole, (0, 0, width,
// height), so that shown pixel for pixel it stays sharp.
SurfaceResult PresentObjectView(DisplaySurface& object_view);

// Sizes the material view window to the texture (client width × scale by height × scale, scale 2
// while zoomed) and presents the source rectangle (0, 0, width − 1, height − 1).
SurfaceResult PresentMaterialView(DisplaySurface& material_view, int width, int height,
                                  bool zoomed);

}  // namespace kyr
