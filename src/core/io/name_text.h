#pragma once
// The project's names as Unicode text for files that other programs read.
//
// A name is 8-bit text. Names from classic project files and ASE files are Windows-1252 (the
// classic editor's code page); names typed in this editor are stored as UTF-8. A name whose
// bytes are valid UTF-8 is taken as UTF-8 (a Windows-1252 name is valid UTF-8 only when it is
// ASCII or holds a pair such as "Ã©", which real names do not); any other name is read as
// Windows-1252, its five undefined bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D as the control
// characters U+0081 … U+009D of the same number (as the WHATWG encoding standard reads them).
// The conversion is glibc's iconv.

#include <string>
#include <string_view>

namespace kyr {

// `name` as UTF-8 (see above). Never fails: should iconv lack the code page, a byte above 127
// is read as Latin-1, or becomes U+FFFD.
std::string Utf8Name(std::string_view name);

// True when `text` is valid UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsUtf8(std::string_view text);

}  // namespace kyr
