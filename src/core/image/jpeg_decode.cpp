// JPEG through libjpeg-turbo's TurboJPEG API, which keeps libjpeg's error exits to itself. Any
// warning (a file cut short, damaged scan data) refuses the file rather than showing grey bands.
#include <turbojpeg.h>

#include "image/image_decoders.h"
#include "io/message.h"

namespace kyr::image_detail {
namespace {

struct TjHandle {
  tjhandle handle = tjInitDecompress();
  ~TjHandle() {
    if (handle) tjDestroy(handle);
  }
};

std::string TjReason(tjhandle handle) { return Say("damaged JPEG data (", tjGetErrorStr2(handle), ")"); }

}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, uint64_t max_pixels, RgbaImage& image, std::string& reason) {
  TjHandle tj;
  if (!tj.handle) {
    reason = "out of memory for the JPEG reader";
    return false;
  }
  int width = 0, height = 0, subsampling = 0, colour_space = 0;
  if (tjDecompressHeader3(tj.handle, data, static_cast<unsigned long>(size), &width, &height, &subsampling,
                          &colour_space) != 0) {
    reason = TjReason(tj.handle);
    return false;
  }
  if (width <= 0 || height <= 0) {
    reason = "damaged JPEG data (no picture header)";
    return false;
  }
  reason = SizeRefusal(width, height, max_pixels);
  if (!reason.empty()) return false;
  if (colour_space == TJCS_CMYK || colour_space == TJCS_YCCK) {
    reason = "CMYK JPEG is not supported";
    return false;
  }
  RgbaImage decoded;
  decoded.format = ImageFormat::Jpeg;
  decoded.width = width;
  decoded.height = height;
  decoded.stored_bits = colour_space == TJCS_GRAY ? 8 : 24;
  decoded.rgba.resize(size_t(width) * size_t(height) * 4);
  // LIMITSCANS: a progressive file of thousands of tiny scans would take minutes to decode.
  if (tjDecompress2(tj.handle, data, static_cast<unsigned long>(size), decoded.rgba.data(), width, 0, height,
                    TJPF_RGBA, TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) != 0) {
    reason = TjReason(tj.handle);
    return false;
  }
  image = std::move(decoded);
  return true;
}

}  // namespace kyr::image_detail
