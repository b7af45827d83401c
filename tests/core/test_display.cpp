/*
 * Drives the display surface layer against a recording presentation target. It covers creation and
 * lock rules, error names, copying the 400×400 frame buffer into a pitched plane, and presenting
 * the object and material views. It also tests filling the material view in texture, mask and
 * render modes, and the line drawers. Every plane access goes through the surface's pitch, three
 * bytes per pixel, because rows are padded.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display/display_surface.h"
#include "model/limits.h"

using namespace kyr;

namespace {

// Recorder implements PresentationTarget. It keeps the latest client size, every size asked for in
// order, a count of presents and the last source rectangle. Present always returns kSurfaceOk, so
// any failure a test sees comes from the surface code itself.
struct Recorder : PresentationTarget {
  int client_w = 0, client_h = 0, presents = 0;
  SurfaceRect src{};
  std::vector<std::pair<int, int>> sizes;
  void SetClientSize(int w, int h) override {
    client_w = w;
    client_h = h;
    sizes.push_back({w, h});
  }
  // The pixel pointer and sizes are ignored; only the source rectangle is checked by the tests.
  SurfaceResult Present(const uint8_t*, int, int, int, SurfaceRect r) override {
    ++presents;
    src = r;
    return kSurfaceOk;
  }
};

// Row y starts at y × pitch and pixel x at 3 × x within it. Using 3 × width instead of the pitch
// would drift by the padding on every row.
const uint8_t* Pixel(const DisplaySurface& s, int x, int y) { return &s.plane[y * s.pitch + 3 * x]; }

}  // namespace

// Listed codes map to their names. Any other value, including 1 and a code one above a listed one,
// gives "Unknown Error".
TEST(DisplayErrorText, Names) {
  EXPECT_STREQ(DisplayErrorText(0), "OKKKKKKK!!!!!!!!");
  EXPECT_STREQ(DisplayErrorText(0x88760005u), "DDERR_ALREADYINITIALIZED");
  EXPECT_STREQ(DisplayErrorText(0x887602A8u), "DDERR_NOTPAGELOCKED");
  EXPECT_STREQ(DisplayErrorText(0x8876021Cu), "DDERR_WASSTILLDRAWING");
  EXPECT_STREQ(DisplayErrorText(0x80070057u), "DDERR_INVALIDPARAMS");
  EXPECT_STREQ(DisplayErrorText(0x800401F0u), "DDERR_NOTINITIALIZED");
  EXPECT_STREQ(DisplayErrorText(1), "Unknown Error");
  EXPECT_STREQ(DisplayErrorText(0x88760006u), "Unknown Error");
}

// A null target gives DDERR_NOHWND and leaves no plane. Size 300 is refused while 400 (and 256
// elsewhere) are accepted. A second lock reports DDERR_SURFACEBUSY, a second unlock
// DDERR_NOTLOCKED.
TEST(DisplaySurface, CreationAndLockDiscipline) {
  Recorder win;
  DisplaySurface s;
  EXPECT_EQ(CreateDisplaySurface(s, nullptr, 400), DDERR_NOHWND);
  EXPECT_FALSE(s.HasPlane());
  EXPECT_EQ(CreateDisplaySurface(s, &win, 300), DDERR_INVALIDPARAMS);
  ASSERT_EQ(CreateDisplaySurface(s, &win, 400), kSurfaceOk);
  EXPECT_GT(s.pitch, 1200);  // rows are padded: writers must use the pitch
  PlaneLock lock;
  ASSERT_EQ(LockPlane(s, lock), kSurfaceOk);
  EXPECT_EQ(LockPlane(s, lock), DDERR_SURFACEBUSY);
  EXPECT_EQ(UnlockPlane(s), kSurfaceOk);
  EXPECT_EQ(UnlockPlane(s), DDERR_NOTLOCKED);
  // The lost flag is set by hand; both locking and presenting must then fail with
  // DDERR_SURFACELOST.
  s.lost = true;
  EXPECT_EQ(LockPlane(s, lock), DDERR_SURFACELOST);
  EXPECT_EQ(PresentObjectView(s), DDERR_SURFACELOST);
}

// A default surface has neither plane nor target. The drawing calls report DDERR_NOTINITIALIZED,
// while presenting reports DDERR_NOHWND.
TEST(DisplaySurface, SurfaceWithoutPlaneDrawsNothing) {
  DisplaySurface s;
  std::vector<uint8_t> fb(kFrameBufferBytes, 7);
  EXPECT_EQ(CopyFrameBufferToSurface(s, fb.data()), DDERR_NOTINITIALIZED);
  EXPECT_EQ(DrawSurfaceHLine(s, 0, 10, 5, 1, 2, 3), DDERR_NOTINITIALIZED);
  EXPECT_EQ(PresentObjectView(s), DDERR_NOHWND);
  std::vector<uint8_t> px(12, 1);
  EXPECT_EQ(FillMaterialView(s, {kFillTexture, px.data(), nullptr, 2, 2}), DDERR_NOTINITIALIZED);
}

TEST(DisplaySurface, CopyFrameBufferUsesThePitch) {
  Recorder win;
  DisplaySurface s;
  ASSERT_EQ(CreateDisplaySurface(s, &win, 400), kSurfaceOk);
  std::vector<uint8_t> fb(kFrameBufferBytes);
  // The i / 1200 term adds the row number to each byte, so rows differ. A copy that ignored the
  // pitch would shift later rows and fail the comparisons below.
  for (size_t i = 0; i < fb.size(); ++i) fb[i] = static_cast<uint8_t>(i * 7 + i / 1200);
  ASSERT_EQ(CopyFrameBufferToSurface(s, fb.data()), kSurfaceOk);
  // 1200 bytes is one 400-pixel row of the frame buffer; the first, second, a middle and the last
  // row are compared.
  for (int r : {0, 1, 199, 399})
    EXPECT_EQ(std::memcmp(&s.plane[r * s.pitch], &fb[r * 1200], 1200), 0) << "row " << r;
  // A failed lock leaves the plane as it was.
  s.locked = true;
  // With the surface marked locked the copy fails, and plane byte 0 still holds the first buffer's
  // value, not 9.
  std::vector<uint8_t> other(kFrameBufferBytes, 9);
  EXPECT_EQ(CopyFrameBufferToSurface(s, other.data()), DDERR_SURFACEBUSY);
  EXPECT_EQ(s.plane[0], fb[0]);
}

// The object view presents a 400-square source whose right and bottom are 399. The material view's
// rectangle is one short of its size in each direction.
TEST(DisplaySurface, PresentRectangles) {
  Recorder win;
  DisplaySurface obj, mat;
  ASSERT_EQ(CreateDisplaySurface(obj, &win, 400), kSurfaceOk);
  EXPECT_EQ(PresentObjectView(obj), kSurfaceOk);
  EXPECT_EQ(win.src.right, 399);
  EXPECT_EQ(win.src.bottom, 399);

  ASSERT_EQ(CreateDisplaySurface(mat, &win, 256), kSurfaceOk);
  EXPECT_EQ(PresentMaterialView(mat, 256, 256, false), kSurfaceOk);
  EXPECT_EQ(win.src.width(), 255);  // the last column and row are not presented
  EXPECT_EQ(win.src.height(), 255);
  EXPECT_EQ(win.client_w, 256);
  // The last argument doubles the client size: 64×32 becomes 128×64, while the source rectangle
  // still follows the texture's 64×32.
  EXPECT_EQ(PresentMaterialView(mat, 64, 32, true), kSurfaceOk);
  EXPECT_EQ(win.client_w, 128);
  EXPECT_EQ(win.client_h, 64);
  EXPECT_EQ(win.src.width(), 63);
  EXPECT_EQ(win.src.height(), 31);
}

TEST(FillMaterialView, TextureModeScrollsAndWraps) {
  Recorder win;
  DisplaySurface s;
  ASSERT_EQ(CreateDisplaySurface(s, &win, 256), kSurfaceOk);
  const int w = 3, h = 2;
  std::vector<uint8_t> px(w * h * 3);
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i);
  // Fields in order are mode, pixels, mask, width, height, horizontal and vertical scroll, and
  // pattern. Scrolling by 2 texels is 6 bytes, hence c + 6. Example: r = 0, c = 0 reads texture
  // row 1, byte 6, which is px[15]. r = 1, c = 3 reads px[0].
  MaterialFill f{kFillTexture, px.data(), nullptr, w, h, w - 1, h - 1, nullptr};
  ASSERT_EQ(FillMaterialView(s, f), kSurfaceOk);
  // Byte (r, c) = pixels[((r + 1) mod 2) × 9 + (c + 6) mod 9].
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < 3 * w; ++c)
      EXPECT_EQ(s.plane[r * s.pitch + c], px[((r + h - 1) % h) * 9 + (c + 6) % 9]) << r << "," << c;
  // Plane byte 9 of row 0 lies just past the texture's 3 × 3 bytes and stays 0.
  EXPECT_EQ(s.plane[3 * w], 0);  // nothing beyond the texture's columns
}

// In mask mode a mask byte of 255 keeps the texel and 0 makes it black. Render mode scales each
// texel by mask / 256. Where the mask is 0, a given pattern's byte shows through, scaled by 255 /
// 256 the same way.
TEST(FillMaterialView, MaskAndRenderModes) {
  Recorder win;
  DisplaySurface s;
  ASSERT_EQ(CreateDisplaySurface(s, &win, 256), kSurfaceOk);
  std::vector<uint8_t> px = {255, 255, 255, 100, 100, 100};
  std::vector<uint8_t> mask = {255, 0};
  std::vector<uint8_t> pattern(kPatternBytes, 200);
  ASSERT_EQ(FillMaterialView(s, {kFillMask, px.data(), mask.data(), 2, 1}), kSurfaceOk);
  EXPECT_EQ(Pixel(s, 0, 0)[2], 255);
  EXPECT_EQ(Pixel(s, 1, 0)[0], 0);

  ASSERT_EQ(FillMaterialView(s, {kFillRender, px.data(), mask.data(), 2, 1}), kSurfaceOk);
  EXPECT_EQ(Pixel(s, 0, 0)[0], 254);  // 255 × 255 div 256
  EXPECT_EQ(Pixel(s, 1, 0)[0], 0);    // black background
  MaterialFill with_pattern{kFillRender, px.data(), mask.data(), 2, 1, 0, 0, pattern.data()};
  ASSERT_EQ(FillMaterialView(s, with_pattern), kSurfaceOk);
  EXPECT_EQ(Pixel(s, 0, 0)[0], 254);
  EXPECT_EQ(Pixel(s, 1, 0)[1], 199);  // 200 × 255 div 256

  // Mask mode without a mask, and an unknown mode value 4, are both refused before anything is
  // drawn.
  EXPECT_EQ(FillMaterialView(s, {kFillMask, px.data(), nullptr, 2, 1}), DDERR_INVALIDPARAMS);
  EXPECT_EQ(FillMaterialView(s, {4, px.data(), mask.data(), 2, 1}), DDERR_INVALIDPARAMS);
}

// The pattern is addressed with the texture's row length. For a 2-texel-wide texture a row is 6
// bytes, so pattern byte 6 lands on texel (0, 1). Its 128 gives 128 × 255 div 256 = 127.
TEST(FillMaterialView, RenderReadsPatternWithTextureRows) {
  Recorder win;
  DisplaySurface s;
  ASSERT_EQ(CreateDisplaySurface(s, &win, 256), kSurfaceOk);
  std::vector<uint8_t> px(2 * 2 * 3, 0), mask(4, 0), pattern(kPatternBytes, 0);
  pattern[6] = 128;  // byte 6 = row 1, byte 0 of a 2-texel-wide texture
  ASSERT_EQ(FillMaterialView(s, {kFillRender, px.data(), mask.data(), 2, 2, 0, 0, pattern.data()}), kSurfaceOk);
  EXPECT_EQ(Pixel(s, 0, 1)[0], 127);
}

namespace {
// The FrameBuffer as ASCII rows: '#' where the blue byte is set.
std::string Rows(const std::vector<uint8_t>& fb, int x0, int y0, int w, int h) {
  // Frame buffer rows are 1200 bytes (400 pixels × 3); only the first byte of each pixel is
  // tested.
  std::string out;
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) out += fb[y * 1200 + 3 * x] ? '#' : '.';
    out += '\n';
  }
  return out;
}
}  // namespace

// A zero-length line plots nothing. Pixel 3 is reached only through the width around point 2, and
// its bytes hold the colour arguments in their given order.
TEST(DrawLine, Examples) {
  std::vector<uint8_t> fb(kFrameBufferBytes, 0);
  DrawLine(fb.data(), 10, 10, 10, 10, 9, 9, 9);
  EXPECT_EQ(std::count(fb.begin(), fb.end(), 9), 0);
  // (0, 5) to (3, 5): fx = 0 is skipped and the end is not plotted: px = 1 and 2, three wide.
  DrawLine(fb.data(), 0, 5, 3, 5, 1, 2, 3);
  EXPECT_EQ(Rows(fb, 0, 4, 6, 3), "......\n####..\n......\n");
  EXPECT_EQ(fb[5 * 1200 + 3 * 3 + 1], 2);
  EXPECT_EQ(fb[5 * 1200 + 3 * 3 + 2], 3);
}

// From (4, 1) to (1, 4), points (4, 1), (3, 2) and (2, 3) are plotted three wide, and the end (1,
// 4) is not. A line on column 399 paints only 398 and 399.
TEST(DrawLine, DiagonalAndEdges) {
  std::vector<uint8_t> fb(kFrameBufferBytes, 0);
  DrawLine(fb.data(), 4, 1, 1, 4, 1, 1, 1);  // steps of -256 and +256
  EXPECT_EQ(Rows(fb, 0, 0, 7, 5), ".......\n...###.\n..###..\n.###...\n.......\n");
  std::vector<uint8_t> edge(kFrameBufferBytes, 0);
  DrawLine(edge.data(), 399, 1, 399, 3, 1, 1, 1);  // the right neighbour lies outside
  EXPECT_EQ(Rows(edge, 396, 0, 4, 4), "....\n..##\n..##\n....\n");
  std::vector<uint8_t> out(kFrameBufferBytes, 0);
  DrawLine(out.data(), 500, 500, 600, 600, 1, 1, 1);  // wholly outside: nothing
  EXPECT_EQ(std::count(out.begin(), out.end(), 1), 0);
}

// HLine(s, 5, 2, 7, …) covers pixels 2 to 4 of row 7, so the end is excluded. VLine takes its
// column as a byte offset, 3 × 9 for pixel 9, and covers rows 3 to 5.
TEST(SurfaceLines, CoverHalfOpenRanges) {
  Recorder win;
  DisplaySurface s;
  ASSERT_EQ(CreateDisplaySurface(s, &win, 400), kSurfaceOk);
  ASSERT_EQ(DrawSurfaceHLine(s, 5, 2, 7, 10, 20, 30), kSurfaceOk);
  EXPECT_EQ(Pixel(s, 1, 7)[0], 0);
  EXPECT_EQ(Pixel(s, 2, 7)[0], 10);
  EXPECT_EQ(Pixel(s, 4, 7)[2], 30);
  EXPECT_EQ(Pixel(s, 5, 7)[0], 0);
  ASSERT_EQ(DrawSurfaceVLine(s, 3, 6, 3 * 9, 1, 2, 3), kSurfaceOk);
  EXPECT_EQ(Pixel(s, 9, 2)[0], 0);
  EXPECT_EQ(Pixel(s, 9, 3)[1], 2);
  EXPECT_EQ(Pixel(s, 9, 5)[2], 3);
  EXPECT_EQ(Pixel(s, 9, 6)[0], 0);
  // Out-of-plane parts are clipped instead of written past the plane.
  EXPECT_EQ(DrawSurfaceHLine(s, -5, 1000, 399, 1, 1, 1), kSurfaceOk);
  EXPECT_EQ(Pixel(s, 399, 399)[0], 1);
  EXPECT_EQ(DrawSurfaceVLine(s, -10, 1000, 3 * 400, 1, 1, 1), kSurfaceOk);
  // The clipped draws return kSurfaceOk and leave the surface unlocked, so later locks still
  // succeed.
  EXPECT_FALSE(s.locked);
}
