#pragma once
// Uncompressed 24-bit BMP output: 54-byte headers, bottom-up rows padded to 4 bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace kyr {

// The file bytes of a width × height picture whose rows (top to bottom) are `pitch` bytes apart,
// each pixel blue, green, red.
std::vector<uint8_t> EncodeBmp24(const uint8_t* pixels, int width, int height, int pitch);

// Writes the picture all or nothing; false with `error` naming the file and the reason.
bool WriteBmp24(const std::string& path, const uint8_t* pixels, int width, int height, int pitch,
                std::string& error);

}  // namespace kyr
