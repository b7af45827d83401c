#pragma once
// The text layer of the ASE reader: turning file bytes into 8-bit text, cutting that text into
// reads the way the importer numbers them, the key-position tests, and the number readers.
//
// A read is what one line read returns: at most 254 characters, up to and including the line end.
// A carriage return followed by a line feed is one line-end character ('\n'), so CRLF and LF files
// give the same reads; a longer line is consumed by several reads. Reads are numbered from 1.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kyr {

constexpr size_t kAseReadChars = 254;  // one read: at most 254 characters of a 255-byte buffer

// Makes the text the reader works on from file bytes:
//  - 8-bit text is taken byte for byte (a UTF-8 byte-order mark stays part of the first line);
//  - UTF-16 with a byte-order mark (FF FE or FE FF) is decoded to UTF-8;
//  - every CR LF pair becomes one '\n'; a lone CR stays a character.
// Refuses, with `error` saying why (without the file name), text with NUL characters (UTF-16
// without a byte-order mark, binary files), a UTF-16 file cut inside a character, and text whose
// lines end with CR only.
bool DecodeAseText(const std::vector<uint8_t>& bytes, std::string& text, std::string& error);

// The same on file bytes held in `text`, which become the text: 8-bit text has its line ends
// folded in place, so the file costs its own size once; UTF-16 is decoded into a new string that
// replaces the bytes (the bytes and the decoded text are alive together only while decoding).
// On refusal `text` holds nothing.
bool DecodeAseTextInPlace(std::string& text, std::string& error);

// Cuts a text (as DecodeAseText makes it) into reads, starting at byte `position`.
class AseReads {
 public:
  explicit AseReads(std::string_view text, size_t position = 0) : text_(text), pos_(position) {}
  // The next read; false at the end of the text (a read at the end returns nothing).
  bool Next(std::string_view& read);
  // Byte offset of the next read in the text.
  size_t position() const { return pos_; }

 private:
  std::string_view text_;
  size_t pos_;
};

// The key position of a read: the index of its first '*', or npos when it has none.
size_t KeyPosition(std::string_view read);

// True when the read has a key position p and, for every (distance, character) pair, the
// character at p + distance is that character. A distance beyond the end of the read never
// matches.
struct KeyChar {
  size_t distance;
  char c;
};
bool KeyTest(std::string_view read, std::initializer_list<KeyChar> chars);

// Integers as the importer reads them: optional white space, an optional sign and decimal digits,
// stopping at the first other character; no digits give 0. Values beyond 32 bits saturate.
// `digits` (if given) tells whether any digit was read; `end` (if given) receives the index after
// the last character taken.
int32_t ReadAseInt(std::string_view s, bool* digits = nullptr, size_t* end = nullptr);

// Decimal numbers the same way with an optional fraction and an optional exponent (an 'e' or 'E'
// not followed by digits is not part of the number). Locale-independent. Magnitudes beyond double
// precision give an infinity, tiny ones 0.
double ReadAseDecimal(std::string_view s, bool* digits = nullptr, size_t* end = nullptr);

// White space as the number readers skip it: space, tab, line feed, vertical tab, form feed, CR.
inline bool IsAseSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace kyr
