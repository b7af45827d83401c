/*
 * Fail formats a message for the line Next read last; ReadWhole takes only a text that is one
 * whole number within lo … hi.
 */
#include "io/text_lines.h"

#include <charconv>

#include "io/message.h"

namespace kyr {

bool TextLines::Fail(const std::string& what, std::string& error) const {
  error = Say(name_, ": line ", number_, ": ", what);
  return false;
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

bool ReadWhole(const std::string& text, long long lo, long long hi, long long& v) {
  const char* end = text.data() + text.size();
  const std::from_chars_result r = std::from_chars(text.data(), end, v);
  // Leading space, a plus sign or trailing text fails; v is written whenever the text parses, even
  // if the range check then fails.
  return !text.empty() && r.ec == std::errc() && r.ptr == end && v >= lo && v <= hi;
}

}  // namespace kyr
