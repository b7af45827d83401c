#pragma once
// The material view's background, "patern.bmp": a 256 by 256 24-bit BMP read as raw pixel bytes
// after its 54-byte headers, rows reversed so that row 0 is the top row.

#include <cstdint>
#include <string>
#include <vector>

namespace kyr {

// Fills `pattern` (196 608 bytes, resized if needed). A missing, unreadable or short file leaves
// the pattern black and returns false with `error` naming the file and the reason.
bool LoadPatternImage(const std::string& path, std::vector<uint8_t>& pattern, std::string& error);

}  // namespace kyr
