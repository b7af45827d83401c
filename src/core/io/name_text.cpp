#include "io/name_text.h"

#include <iconv.h>

#include <cerrno>

namespace kyr {
namespace {

// One iconv conversion descriptor, closed when it goes; not shared between threads.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts from `in` as far as it can into `out` (appended). Returns false at a byte sequence
  // the source encoding does not define, `in` then starting at it; true when all is converted.
  bool Convert(std::string_view& in, std::string& out) {
    char buffer[256];
    while (!in.empty()) {
      char* from = const_cast<char*>(in.data());
      size_t left = in.size();
      char* to = buffer;
      size_t room = sizeof buffer;
      const size_t done = iconv(cd_, &from, &left, &to, &room);
      out.append(buffer, static_cast<size_t>(to - buffer));
      in.remove_prefix(in.size() - left);
      // E2BIG: the buffer is full, go on; EILSEQ or EINVAL: a sequence it cannot read.
      if (done == static_cast<size_t>(-1) && errno != E2BIG) return false;
    }
    return true;
  }

 private:
  iconv_t cd_;
};

}  // namespace

bool IsUtf8(std::string_view text) {
  Converter check("UTF-8", "UTF-8");
  std::string copy;
  return check.ok() && check.Convert(text, copy);
}

std::string Utf8Name(std::string_view name) {
  bool ascii = true;
  for (char c : name) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii || IsUtf8(name)) return std::string(name);
  Converter cp1252("UTF-8", "WINDOWS-1252");
  // The code page's undefined bytes are read as Latin-1 reads them: U+0081 for 0x81, ….
  Converter latin1("UTF-8", "ISO-8859-1");
  std::string out;
  out.reserve(2 * name.size());
  while (!name.empty()) {
    if (cp1252.ok() && cp1252.Convert(name, out)) break;
    std::string_view one = name.substr(0, 1);
    if (static_cast<unsigned char>(one[0]) < 0x80)
      out += one;
    else if (!latin1.ok() || !latin1.Convert(one, out))
      out += "\xEF\xBF\xBD";
    name.remove_prefix(1);
  }
  return out;
}

}  // namespace kyr
