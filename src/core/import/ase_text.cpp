/*
 * Turns raw ASE file bytes into text and reads it line by line. DecodeAseTextInPlace converts
 * UTF-16 with a byte-order mark into UTF-8, refuses other text holding a NUL byte, folds CR LF
 * into LF and refuses CR-only line ends, emptying the text on any refusal. AseReads then splits
 * the decoded text into reads, and KeyPosition and KeyTest recognise a read by characters at fixed
 * distances from its first '*'. ReadAseInt and ReadAseDecimal parse a leading number and report
 * whether it had digits and where it ends.
 */
#include "import/ase_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "io/message.h"

namespace kyr {
namespace {

// Callers pass at most 0x10FFFF (a surrogate pair combines to at most that), so four bytes always
// suffice; U+00E9 gives 0xC3 0xA9.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// UTF-16 after its byte-order mark into UTF-8; unpaired surrogates become U+FFFD.
bool DecodeUtf16(const std::string& bytes, bool little_endian, std::string& raw, std::string& error) {
  const size_t n = bytes.size();
  if (n % 2 != 0) {
    error = "UTF-16 text cut inside a character (odd number of bytes)";
    return false;
  }
  auto byte = [&](size_t i) -> uint32_t { return static_cast<unsigned char>(bytes[i]); };
  auto unit = [&](size_t i) -> uint32_t {
    return little_endian ? (byte(i) | (byte(i + 1) << 8)) : ((byte(i) << 8) | byte(i + 1));
  };
  raw.clear();
  raw.reserve(n / 2);
  // Starts at 2 so the byte-order mark itself never reaches the output.
  for (size_t i = 2; i < n; i += 2) {
    uint32_t cp = unit(i);
    if (cp == 0) {
      error = Say("not text: NUL character at byte offset ", i);
      return false;
    }
    // The i + 3 < n test makes sure a following unit exists; a high surrogate in the last unit
    // falls to the next branch and becomes U+FFFD. D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
    // 0x1F600.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 3 < n) {
      const uint32_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      } else {
        // Only the high unit is replaced; the unit after it is decoded on its own in the next
        // step.
        cp = 0xFFFD;
      }
    } else if (cp >= 0xD800 && cp < 0xE000) {
      cp = 0xFFFD;
    }
    AppendUtf8(raw, cp);
  }
  return true;
}

}  // namespace

bool DecodeAseTextInPlace(std::string& text, std::string& error) {
  const bool le_bom = text.size() >= 2 && text[0] == '\xFF' && text[1] == '\xFE';
  const bool be_bom = text.size() >= 2 && text[0] == '\xFE' && text[1] == '\xFF';
  if (le_bom || be_bom) {
    std::string decoded;
    if (!DecodeUtf16(text, le_bom, decoded, error)) {
      // Swapping with an empty string releases the buffer, so a refused file does not keep its
      // memory.
      std::string().swap(text);
      return false;
    }
    text.swap(decoded);
  } else {
    // Without a mark the bytes stay as 8-bit text, and a NUL is refused as a sign of unmarked
    // UTF-16.
    const size_t nul = text.find('\0');
    if (nul != std::string::npos) {
      error = Say("not 8-bit text: NUL byte at offset ", nul, " (UTF-16 text needs a byte-order mark)");
      std::string().swap(text);
      return false;
    }
  }

  // Fold every CR LF into '\n' in place: the text only shrinks, so each character is written at or
  // before the place it is read from.
  bool any_lf = false, any_cr = false;
  const size_t n = text.size();
  size_t out = 0;
  for (size_t i = 0; i < n; ++i) {
    const char c = text[i];
    // A CR not followed by LF is kept and noted, which feeds the CR-only check below.
    if (c == '\r' && i + 1 < n && text[i + 1] == '\n') continue;  // CR LF reads as '\n'
    any_lf |= c == '\n';
    any_cr |= c == '\r';
    text[out++] = c;
  }
  text.resize(out);
  // Without line feeds every read would be a 254-character slice across lines.
  if (any_cr && !any_lf) {
    error = "lines end with CR only; LF or CR LF line ends are needed";
    std::string().swap(text);
    return false;
  }
  return true;
}

bool DecodeAseText(const std::vector<uint8_t>& bytes, std::string& text, std::string& error) {
  text.assign(bytes.begin(), bytes.end());
  return DecodeAseTextInPlace(text, error);
}

bool AseReads::Next(std::string_view& read) {
  // A read ends just after its '\n' or after kAseReadChars characters, whichever comes first, so a
  // longer line spans several reads and the last read may lack '\n'.
  if (pos_ >= text_.size()) return false;
  size_t len = 0;
  const size_t room = std::min(kAseReadChars, text_.size() - pos_);
  while (len < room) {
    if (text_[pos_ + len++] == '\n') break;
  }
  read = text_.substr(pos_, len);
  pos_ += len;
  return true;
}

// The first '*' anywhere in the read, or npos when there is none.
size_t KeyPosition(std::string_view read) { return read.find('*'); }

bool KeyTest(std::string_view read, std::initializer_list<KeyChar> chars) {
  const size_t p = KeyPosition(read);
  if (p == std::string_view::npos) return false;
  for (const KeyChar& k : chars) {
    const size_t at = p + k.distance;
    // A distance that reaches past the read's end fails the test rather than indexing out of
    // range.
    if (at >= read.size() || read[at] != k.c) return false;
  }
  return true;
}

// Skips space and an optional sign, then reads digits: "  -12x" gives -12 with end 5. When no
// digit follows, end is 0 even if space or a sign was passed.
int32_t ReadAseInt(std::string_view s, bool* digits, size_t* end) {
  size_t i = 0;
  while (i < s.size() && IsAseSpace(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int64_t v = 0;
  bool any = false;
  constexpr int64_t kCap = int64_t(std::numeric_limits<int32_t>::max()) + 1;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    any = true;
    // Accumulation stops once v reaches kCap, so the int64 never overflows; "99999999999" gives
    // 2147483647 and "-99999999999" gives -2147483648.
    if (v < kCap) v = v * 10 + (s[i] - '0');
    ++i;
  }
  if (v > kCap) v = kCap;
  if (!negative && v == kCap) v = kCap - 1;
  if (digits) *digits = any;
  if (end) *end = any ? i : 0;
  return any ? static_cast<int32_t>(negative ? -v : v) : 0;
}

double ReadAseDecimal(std::string_view s, bool* digits, size_t* end) {
  size_t i = 0;
  while (i < s.size() && IsAseSpace(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  const size_t start = i;
  size_t int_digits = 0, frac_digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++int_digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++frac_digits;
  }
  // A sign or "." alone counts as no number.
  if (int_digits + frac_digits == 0) {
    if (digits) *digits = false;
    if (end) *end = 0;
    return 0.0;
  }
  // An exponent is taken only when a digit follows, so "1e" reads as 1 and ends at the 'e'.
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && s[j] >= '0' && s[j] <= '9') {
      while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
      i = j;
    }
  }
  double v = 0.0;
  // The sign is left out of the parsed range and applied at the return.
  const auto r = std::from_chars(s.data() + start, s.data() + i, v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Tell overflow from underflow by the decimal exponent of the first significant digit.
    // (only one of the two can be out of range, and the exponent's sign tells which).
    const std::string_view number = s.substr(start, i - start);
    size_t k = 0;  // first significant digit
    while (k < number.size() && (number[k] == '0' || number[k] == '.')) ++k;
    const size_t point = number.find('.') == std::string_view::npos ? int_digits : number.find('.');
    // This is where the first significant digit stands relative to the point. For "1e400" it is 1
    // + 400, which gives infinity, and for "0.001e-400" it is -3 - 400, which gives 0.
    int64_t exp10 = k < point ? int64_t(point - k) : -int64_t(k - point);
    const size_t e = number.find_first_of("eE");
    if (e != std::string_view::npos) exp10 += ReadAseInt(number.substr(e + 1));
    v = exp10 > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  // An out-of-range number still counts as digits, so field reading accepts it.
  if (digits) *digits = true;
  if (end) *end = i;
  return negative ? -v : v;
}

}  // namespace kyr
