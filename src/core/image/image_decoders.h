#pragma once
// The decoders behind DecodeImage, one per format, each on its library. Each takes the whole file's
// bytes, refuses a picture over the limits before allocating it, and returns false with a reason
// (no file name) and `image` untouched on any failure.

#include <cstddef>
#include <cstdint>
#include <string>

#include "image/image_decode.h"

namespace kyr::image_detail {

// Why a picture of `width` × `height` pixels is not decoded (0 in either direction, over
// kMaxImageSide, over `max_pixels`); empty when it may be.
std::string SizeRefusal(int64_t width, int64_t height, uint64_t max_pixels);

bool DecodePng(const uint8_t* data, size_t size, uint64_t max_pixels, RgbaImage& image, std::string& reason);
bool DecodeJpeg(const uint8_t* data, size_t size, uint64_t max_pixels, RgbaImage& image, std::string& reason);
bool DecodeGif(const uint8_t* data, size_t size, uint64_t max_pixels, RgbaImage& image, std::string& reason);
bool DecodeBmp(const uint8_t* data, size_t size, uint64_t max_pixels, RgbaImage& image, std::string& reason);
// How much of a BMP file of `file_size` bytes, which starts with the `size` bytes at `head`, its
// decoding uses: `size` when the headers are refused for the picture's size (or cannot be read
// from the head), the end of the last pixel row of an uncompressed picture, else the whole file.
uint64_t BmpBytesUsed(const uint8_t* head, size_t size, uint64_t file_size);
bool DecodeTga(const uint8_t* data, size_t size, uint64_t max_pixels, RgbaImage& image, std::string& reason);
// True when the first 18 bytes are a TGA header stb_image can read.
bool LooksLikeTga(const uint8_t* data, size_t size);

}  // namespace kyr::image_detail
