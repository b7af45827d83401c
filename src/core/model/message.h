#pragma once
// Error and report texts built from pieces: Say("object ", 2, " face ", 12) gives "object 2 face 12".

#include <sstream>
#include <string>

namespace kyr {

template <typename... Parts>
std::string Say(Parts&&... parts) {
  std::ostringstream out;
  (out << ... << parts);
  return out.str();
}

}  // namespace kyr
