#pragma once
// Texture slots as PNG files, encoded by libpng.

#include <cstdint>
#include <string>
#include <vector>

#include "model/project_model.h"

namespace kyr {

// The PNG of texture slot `slot`: RGB, or RGBA with the mask as alpha for a slot with a mask
// (kind 2 with its whole mask), rows top to bottom as the slot holds them. False with `error`
// saying why when the slot holds no drawable picture or the encoder fails.
bool EncodeSlotPng(const mapping_lib& maps, int slot, std::vector<uint8_t>& png, std::string& error);

}  // namespace kyr
