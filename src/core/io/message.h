#pragma once
// Error and report texts built from pieces: Say("object ", 2, " face ", 12) gives "object 2 face 12".
// Numbers are written in the classic "C" form whatever locale the program runs in.

#include <locale>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>

namespace kyr {

// A number with a fixed count of decimals, for Say: Say(Fixed(2.5, 1), " s") gives "2.5 s"
// (rounded as printf's "%.*f" rounds).
struct Fixed {
  Fixed(double v, int d) : value(v), decimals(d) {}
  double value;
  int decimals;
};

inline std::ostream& operator<<(std::ostream& out, const Fixed& f) {
  const std::ios_base::fmtflags flags = out.flags();
  const std::streamsize precision = out.precision();
  out.setf(std::ios_base::fixed, std::ios_base::floatfield);
  out.precision(f.decimals);
  out << f.value;
  out.flags(flags);
  out.precision(precision);
  return out;
}

template <typename... Parts>
std::string Say(Parts&&... parts) {
  // A stream writes int8_t and uint8_t as characters; convert such a number to int first.
  static_assert(((!std::is_same_v<std::decay_t<Parts>, signed char> &&
                  !std::is_same_v<std::decay_t<Parts>, unsigned char>) && ...),
                "Say writes signed and unsigned char as characters");
  std::ostringstream out;
  out.imbue(std::locale::classic());
  (out << ... << parts);
  return out.str();
}

}  // namespace kyr
