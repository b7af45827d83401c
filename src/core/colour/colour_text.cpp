/*
 * Reads and writes the paint-colour and gradient-key texts. Words splits the text and demands an
 * exact word count, and ParseBytes checks each word against a fixed separator pattern and the
 * range 0 … 255. Only a fully valid text replaces the caller's array. The printers write the same
 * word forms, one space apart.
 */
#include "colour/colour_text.h"

#include <sstream>
#include <vector>

namespace kyr {
namespace {

// `count` whole numbers 0 … 255 in `word`, separated by the characters of `separators` in turn
// (one between each two numbers), nothing else.
bool ParseBytes(const std::string& word, const std::string& separators, int count, std::vector<int>& out) {
  out.clear();
  size_t at = 0;
  for (int i = 0; i < count; ++i) {
    if (i > 0) {
      // separators[i − 1] is the character expected before number i: with ":,," the word
      // "88:255,0,16" needs ':' after the position and ',' between the colour bytes.
      if (at >= word.size() || word[at] != separators[i - 1]) return false;
      ++at;
    }
    int value = 0, digits = 0;
    // Reading stops after four digits, so `value` cannot overflow. A leading-zero "0255" still
    // gives 255, and a fifth digit is left for the final test to reject.
    while (at < word.size() && word[at] >= '0' && word[at] <= '9' && digits < 4) {
      value = 10 * value + (word[at] - '0');
      ++at;
      ++digits;
    }
    // "256" fails on its value; an empty number, as in "1,,3", fails on its digit count.
    if (digits == 0 || value > 255) return false;
    out.push_back(value);
  }
  // Anything left over, such as the trailing comma of "1,2,3,", makes the word invalid.
  return at == word.size();
}

// The words of `text` when there are exactly `count` of them.
bool Words(const std::string& text, size_t count, std::vector<std::string>& words) {
  std::istringstream in(text);
  words.clear();
  // Any run of whitespace separates words, and leading or trailing whitespace is ignored.
  for (std::string w; in >> w;) words.push_back(w);
  return words.size() == count;
}

}  // namespace

bool ParsePaintColours(const std::string& text, std::array<RGB, 3>& colours) {
  std::vector<std::string> words;
  if (!Words(text, 3, words)) return false;
  // Parsing into a local array leaves `colours` untouched when a later word fails.
  std::array<RGB, 3> parsed{};
  std::vector<int> v;
  for (int k = 0; k < 3; ++k) {
    if (!ParseBytes(words[k], ",,", 3, v)) return false;
    parsed[k] = RGB{uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2])};
  }
  colours = parsed;
  return true;
}

std::string PaintColoursText(const std::array<RGB, 3>& colours) {
  std::string text;
  for (const RGB& c : colours) {
    if (!text.empty()) text += ' ';
    text += std::to_string(c.r) + ',' + std::to_string(c.g) + ',' + std::to_string(c.b);
  }
  return text;
}

bool ParseGradientKeys(const std::string& text, std::array<GradientKey, 4>& keys) {
  std::vector<std::string> words;
  if (!Words(text, 4, words)) return false;
  std::array<GradientKey, 4> parsed{};
  std::vector<int> v;
  for (int k = 0; k < 4; ++k) {
    if (!ParseBytes(words[k], ":,,", 4, v)) return false;
    parsed[k] = GradientKey{uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2]), uint8_t(v[3])};
  }
  // "0:… 1:… 254:… 255:…" passes. P1 = 0, P2 = P1 or P2 = 255 fails.
  if (parsed[0].position != 0 || parsed[3].position != 255 || parsed[1].position < 1 ||
      parsed[2].position <= parsed[1].position || parsed[2].position > 254)
    return false;
  keys = parsed;
  return true;
}

std::string GradientKeysText(const std::array<GradientKey, 4>& keys) {
  std::string text;
  for (const GradientKey& k : keys) {
    if (!text.empty()) text += ' ';
    text += std::to_string(k.position) + ':' + std::to_string(k.r) + ',' + std::to_string(k.g) + ',' +
            std::to_string(k.b);
  }
  return text;
}

}  // namespace kyr
