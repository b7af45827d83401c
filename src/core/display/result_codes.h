#pragma once
// Result codes of the presentation layer. They keep the meaning and the values of the DirectDraw
// codes whose names DisplayErrorText gives back: 0 is success, everything else a named failure.

#include <cstdint>

namespace kyr {

using SurfaceResult = uint32_t;

constexpr SurfaceResult kSurfaceOk = 0;
constexpr SurfaceResult DDErr(uint32_t n) { return 0x88760000u + n; }

constexpr SurfaceResult DDERR_INVALIDOBJECT = DDErr(130);
constexpr SurfaceResult DDERR_INVALIDRECT = DDErr(150);
constexpr SurfaceResult DDERR_SURFACEBUSY = DDErr(430);
constexpr SurfaceResult DDERR_SURFACELOST = DDErr(450);
constexpr SurfaceResult DDERR_WASSTILLDRAWING = DDErr(540);
constexpr SurfaceResult DDERR_NOHWND = DDErr(569);
constexpr SurfaceResult DDERR_NOTLOCKED = DDErr(584);
constexpr SurfaceResult DDERR_UNSUPPORTED = 0x80004001u;
constexpr SurfaceResult DDERR_GENERIC = 0x80004005u;
constexpr SurfaceResult DDERR_NOTINITIALIZED = 0x800401F0u;
constexpr SurfaceResult DDERR_OUTOFMEMORY = 0x8007000Eu;
constexpr SurfaceResult DDERR_INVALIDPARAMS = 0x80070057u;

// The text of a result code: "OKKKKKKK!!!!!!!!" for 0, the code's own name for a named code,
// "Unknown Error" for anything else. The returned text is static.
const char* DisplayErrorText(SurfaceResult code);

}  // namespace kyr
