#pragma once
// What the readers of the converter's text hand-overs share: the text line by line with the line's
// number for messages, its words, and whole numbers within a range.

#include <sstream>
#include <string>
#include <vector>

namespace kyr {

class TextLines {
 public:
  TextLines(const std::string& text, const std::string& name) : in_(text), name_(name) {}

  // The next line into line(); false at the end of the text.
  bool Next() {
    ++number_;
    return static_cast<bool>(std::getline(in_, line_));
  }
  const std::string& line() const { return line_; }

  // `error` = "<name>: line N: <what>" for the line read last; always false.
  bool Fail(const std::string& what, std::string& error) const;

 private:
  std::istringstream in_;
  std::string name_;
  std::string line_;
  size_t number_ = 0;
};

// The words of a line, split at white space.
std::vector<std::string> Words(const std::string& line);

// The whole text as a whole number from lo to hi.
bool ReadWhole(const std::string& text, long long lo, long long hi, long long& v);

}  // namespace kyr
