#pragma once
// The paint colours and the gradient keys as text, the way kyr-tool takes them and the editor
// remembers them between runs: "R,G,B R,G,B R,G,B" and "0:R,G,B P1:R,G,B P2:R,G,B 255:R,G,B",
// whole numbers 0 … 255 separated by single spaces.

#include <array>
#include <string>

#include "model/project_model.h"

namespace kyr {

// The three paint colours; false (and `colours` unchanged) unless the text is exactly three
// R,G,B triples of whole numbers 0 … 255.
bool ParsePaintColours(const std::string& text, std::array<RGB, 3>& colours);
std::string PaintColoursText(const std::array<RGB, 3>& colours);

// The four gradient keys; false (and `keys` unchanged) unless the text is four P:R,G,B words
// with positions as the gradient editor keeps them: key 0 at 0, key 3 at 255, 0 < P1 < P2 < 255.
bool ParseGradientKeys(const std::string& text, std::array<GradientKey, 4>& keys);
std::string GradientKeysText(const std::array<GradientKey, 4>& keys);

}  // namespace kyr
