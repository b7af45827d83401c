/*
 * Tests the BMP reader through DecodeBmp, which takes a file's bytes, the depth wanted (24 for a
 * texture image, 8 for a transparency mask), a picture to fill and an error text, and returns
 * whether the file was accepted. Files come from three sources: MakeBmp specs, small fixtures with
 * known pixel rules, and a corpus whose every .bmp must appear in a table. Accepted pictures hold
 * pixels top row first in file byte order, and refusals are checked against exact texts. The round
 * trip with EncodeBmp24, the depth labels of BmpDepthText and the fixed-layout background loader
 * LoadPatternImage are also covered.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bmp_test_bytes.h"
#include "model/limits.h"
#include "test_support.h"
#include "texture/bmp_reader.h"
#include "texture/bmp_writer.h"
#include "texture/pattern.h"

using namespace kyr;
using kyr::testing::BmpSpec;
using kyr::testing::Distinct;
using kyr::testing::MakeBmp;

namespace {

// The trailing slash lets Fixture append a bare file name.
const std::string kFixtures = std::string(KYR_FIXTURES) + "/bmp/";

std::vector<uint8_t> Fixture(const std::string& name) {
  return kyr::testing::ReadFile(kFixtures + name);
}

// Little-endian 32-bit read at byte offset at; bytes 02 00 00 00 give 2. The caller keeps at + 3
// inside the vector, since nothing here checks it.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// The plain reading of a file with 54-byte headers (and for 8 bits a 256-entry palette) whose rows
// need no padding: width × height pixels in one piece from byte 54 or 1078, then row r and row
// height − 1 − r exchanged byte column by byte column.
std::vector<uint8_t> PlainReading(const std::vector<uint8_t>& file, int bits) {
  // Offsets 18 and 22 hold width and height in the 40-byte info header that follows the 14-byte
  // file header. Heights from MakeBmp here are positive, so the file is bottom row first.
  const int w = int(Le32(file, 18)), h = int(Le32(file, 22));
  // Row length in bytes with no padding; for example 4 pixels at 24 bits give 12 and at 8 bits
  // give 4. Callers pick widths that make this a multiple of 4.
  const size_t row = size_t(w) * bits / 8;
  // 54 = 14 + 40 header bytes; 1078 = 54 + 256 palette entries of 4 bytes each.
  const size_t start = bits == 24 ? 54 : 1078;
  std::vector<uint8_t> block(file.begin() + start, file.begin() + start + row * h);
  // Swapping only the first h / 2 rows with their mirror rows reverses the order; with h = 3 rows
  // 0 and 2 trade places and row 1 stays, while h = 1 does nothing.
  for (size_t c = 0; c < row; ++c)
    for (int r = 0; r < h / 2; ++r) std::swap(block[r * row + c], block[(h - 1 - r) * row + c]);
  return block;
}

// The pixel rule of the 24-bit fixtures (see make_fixtures.py), (x, y) from the top-left.
std::vector<uint8_t> FixtureImage(int w, int h) {
  // Three bytes per pixel, first 10y + x + 1, then 100 + 10y + x, then 200 + y; pixel (1, 0) gives
  // 2, 101, 200. The fixture sizes keep every value below 256.
  std::vector<uint8_t> v;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      v.push_back(uint8_t(10 * y + x + 1));
      v.push_back(uint8_t(100 + 10 * y + x));
      v.push_back(uint8_t(200 + y));
    }
  return v;
}

// One palette index per pixel, 16y + x + 1; in a 4 by 3 mask the last pixel (3, 2) is 36.
std::vector<uint8_t> FixtureMask(int w, int h) {
  std::vector<uint8_t> v;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) v.push_back(uint8_t(16 * y + x + 1));
  return v;
}

}  // namespace

TEST(BmpReader, PlainFilesGiveTheirPixelBlockWithRowsReversed) {
  // Every width gives rows whose byte count is a multiple of 4 (12, 24, 36, 768 at 24 bits; 4, 8,
  // 256, 252 at 8 bits), so PlainReading's unpadded layout applies. The 256 sizes sit at the
  // reader's limit.
  struct Case {
    int w, h, bits;
  } cases[] = {{4, 3, 24}, {4, 2, 24}, {8, 1, 24}, {12, 5, 24}, {4, 256, 24}, {256, 1, 24},
               {256, 256, 24}, {4, 3, 8}, {8, 2, 8}, {4, 1, 8}, {256, 256, 8}, {252, 7, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " by " + std::to_string(c.h) + ", " + std::to_string(c.bits));
    BmpSpec s;
    s.width = c.w;
    s.height = c.h;
    s.bits = uint16_t(c.bits);
    // A full 256-entry palette for 8 bits puts the pixel data at byte 1078, where PlainReading
    // expects it.
    s.palette = c.bits == 8 ? 256 : 0;
    // One byte per pixel per 8 bits; 4 by 3 at 24 bits needs 36.
    s.pixels = Distinct(size_t(c.w) * c.h * c.bits / 8);
    const std::vector<uint8_t> file = MakeBmp(s);
    BmpPicture p;
    std::string error;
    ASSERT_TRUE(DecodeBmp(file, c.bits, p, error)) << error;
    EXPECT_EQ(p.width, c.w);
    EXPECT_EQ(p.height, c.h);
    // Compares the decoder with an independent reading of the same bytes.
    EXPECT_EQ(p.pixels, PlainReading(file, c.bits));
    // Matching the spec's own pixels as well shows MakeBmp takes rows top first and stores them
    // bottom first.
    EXPECT_EQ(p.pixels, s.pixels);
  }
}

// A 2-pixel row is 6 bytes, padded to 8 in the file, so the decoder must skip 2 bytes per row
// while reversing three rows.
TEST(BmpReader, TwoByThreeImageExchangesRowsZeroAndTwo) {
  BmpPicture p;
  std::string error;
  ASSERT_TRUE(DecodeBmp(Fixture("image-2x3-padded-rows.bmp"), 24, p, error)) << error;
  // Top row: pixels (1, 100, 200) and (2, 101, 200), blue first as in the file.
  EXPECT_EQ(std::vector<uint8_t>(p.pixels.begin(), p.pixels.begin() + 6),
            (std::vector<uint8_t>{1, 100, 200, 2, 101, 200}));
  EXPECT_EQ(p.pixels, FixtureImage(2, 3));
}

// Each fixture varies one layout detail (padding, top-down order, a gap before the pixels, a
// larger header, a short last row, trailing bytes, a short palette), yet all must decode to the
// same pixel rule.
TEST(BmpReader, FixturesThatAreRead) {
  struct Case {
    const char* file;
    int bits, w, h;
  } cases[] = {
      {"image-2x3-padded-rows.bmp", 24, 2, 3},
      {"image-4x3-rows-multiple-of-4.bmp", 24, 4, 3},
      {"image-3x2-top-down.bmp", 24, 3, 2},
      {"image-2x2-gap-before-pixels.bmp", 24, 2, 2},
      {"image-2x2-v5-header.bmp", 24, 2, 2},
      {"image-2x2-last-row-unpadded.bmp", 24, 2, 2},
      {"image-2x2-extra-bytes-after-pixels.bmp", 24, 2, 2},
      {"mask-4x3-8bit.bmp", 8, 4, 3},
      {"mask-3x2-8bit-short-palette.bmp", 8, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    BmpPicture p;
    std::string error;
    ASSERT_TRUE(DecodeBmp(Fixture(c.file), c.bits, p, error)) << error;
    EXPECT_EQ(p.width, c.w);
    EXPECT_EQ(p.height, c.h);
    // The reported depth equals the depth that was asked for.
    EXPECT_EQ(p.bits_per_pixel, c.bits);
    EXPECT_EQ(p.pixels, c.bits == 24 ? FixtureImage(c.w, c.h) : FixtureMask(c.w, c.h));
  }
}

// A file can be refused for its own damage or because its depth does not match the purpose asked
// for; the same 4 by 3 file is read at 24 bits but refused at 8.
TEST(BmpReader, FixturesThatAreRefused) {
  struct Case {
    const char* file;
    int bits;
    const char* error;
  } cases[] = {
      {"empty.bmp", 24, "not a BMP file (it is empty)"},
      {"not-a-bmp-png-signature.bmp", 24, "not a BMP file (it is a PNG picture)"},
      {"header-cut-short.bmp", 24, "truncated BMP header (30 of 54 bytes)"},
      {"header-size-66.bmp", 24, "unsupported BMP header size 66 (12, 40, 52, 56, 64, 108 or 124 expected)"},
      {"width-negative.bmp", 24, "bad BMP header: width -2"},
      {"height-int-min.bmp", 24, "bad BMP header: height -2147483648"},
      {"image-2x2-cut-short.bmp", 24,
       "the file is cut short: its pixel data end at byte 68 but the file has 63 bytes"},
      {"image-257x1-too-wide.bmp", 24, "the picture is 257 by 1 pixels; at most 256 by 256 can be loaded"},
      {"image-1x257-too-tall.bmp", 24, "the picture is 1 by 257 pixels; at most 256 by 256 can be loaded"},
      {"image-2x2-16bit.bmp", 24, "a texture image needs 24 bits per pixel, this picture has 16"},
      {"image-2x2-32bit.bmp", 24, "a texture image needs 24 bits per pixel, this picture has 32"},
      // The low byte of 280 is 24; the whole field counts.
      {"image-2x2-bitcount-280.bmp", 24, "a texture image needs 24 bits per pixel, this picture has 280"},
      {"image-2x2-offset-inside-header.bmp", 24,
       "bad BMP header: the pixel data offset 30 lies inside the headers and colour table, which end at byte 54"},
      {"image-4x3-rows-multiple-of-4.bmp", 8, "a transparency mask needs 8 bits per pixel, this picture has 24"},
      {"mask-4x3-8bit.bmp", 24, "a texture image needs 24 bits per pixel, this picture has 8"},
      {"mask-2x2-rle8.bmp", 8, "compressed BMP (RLE8) is not supported"},
      {"mask-2x2-palette-of-300.bmp", 8,
       "bad BMP header: a colour table of 300 entries for 8 bits per pixel (at most 256)"},
      {"mask-2x2-offset-inside-palette.bmp", 8,
       "bad BMP header: the pixel data offset 54 lies inside the headers and colour table, which end at byte 1078"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    BmpPicture p;
    std::string error;
    EXPECT_FALSE(DecodeBmp(Fixture(c.file), c.bits, p, error));
    EXPECT_EQ(error, c.error);
    // A refusal writes no pixels into a fresh picture.
    EXPECT_TRUE(p.pixels.empty());
  }
}

// Both sides are limited to 256 pixels; a negative height (rows stored top first) is measured by
// its magnitude, so 256 by -256 passes and 1 by -257 fails.
TEST(BmpReader, SizeLimitsInBothDirections) {
  struct Case {
    int w, h;
    bool ok;
  } cases[] = {{256, 256, true}, {257, 256, false}, {256, 257, false}, {1, 1, true},
               {3000000, 2000000, false}, {256, -256, true}, {1, -257, false}};
  for (int bits : {24, 8})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.w) + " by " + std::to_string(c.h) + ", " + std::to_string(bits));
      BmpSpec s;
      s.width = c.w;
      s.height = c.h;
      s.bits = uint16_t(bits);
      s.palette = bits == 8 ? 256 : 0;
      std::vector<uint8_t> file;
      // A file that truly held 3000000 by 2000000 pixels would need about 18 terabytes, so a 1 by
      // 1 file has its header fields overwritten instead.
      if (c.w > 1000) {
        s.width = s.height = 1;  // only the header claims the huge size
        file = MakeBmp(s);
        for (int i = 0; i < 4; ++i) {
          // Writes each field low byte first; 3000000 is 0x2DC6C0 and becomes C0 C6 2D 00.
          file[18 + i] = uint8_t(uint32_t(c.w) >> (8 * i));
          file[22 + i] = uint8_t(uint32_t(c.h) >> (8 * i));
        }
      } else {
        file = MakeBmp(s);
      }
      BmpPicture p;
      std::string error;
      EXPECT_EQ(DecodeBmp(file, bits, p, error), c.ok) << error;
      if (!c.ok) {
        // The file holds only one pixel, so this text shows the size limit is checked before the
        // file length is compared with the pixel data.
        EXPECT_NE(error.find("at most 256 by 256"), std::string::npos) << error;
      }
    }
}

// Only 8, 16 and 24 have their own labels; 280 is not reduced to its low byte 24. STREQ compares
// exactly, so the trailing space after "24 bits" matters.
TEST(BmpReader, DepthTexts) {
  struct Case {
    int bits;
    const char* text;
  } cases[] = {{8, "8 bits ( invalid )"}, {16, "16 bits ( invalid )"}, {24, "24 bits "},
               {32, "Unknown"}, {1, "Unknown"}, {4, "Unknown"}, {0, "Unknown"}, {280, "Unknown"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    EXPECT_STREQ(BmpDepthText(c.bits), c.text);
  }
}

TEST(BmpReader, ReadsWhatTheWriterWrites) {
  const std::vector<uint8_t> pixels = Distinct(5 * 7 * 3);
  BmpPicture p;
  std::string error;
  // The last argument equals width × 3 here (15), as it does with 768 for 256 pixels below;
  // 15-byte rows become 16-byte rows in the file.
  ASSERT_TRUE(DecodeBmp(EncodeBmp24(pixels.data(), 5, 7, 15), 24, p, error)) << error;
  EXPECT_EQ(p.pixels, pixels);
}

// Every BMP of the corpus is either read with the right pixels or refused with a clear text. The
// pixels named here were checked against another decoder (blue, green, red at (x, y) from the top).
TEST(BmpReader, Corpus) {
  const std::string dir = std::string(KYR_CORPUS) + "/bmp/";
  struct Case {
    const char* file;
    int bits;      // what it is read as; 0 = refused for both purposes
    int w, h;
    const char* refusal;  // for bits 0: the text for 24 bits (a texture image)
  } cases[] = {
      {"rgb24.bmp", 24, 127, 64, nullptr},
      {"rgb24pal.bmp", 24, 127, 64, nullptr},
      {"rgb24largepal.bmp", 24, 127, 64, nullptr},
      {"rgb24prof.bmp", 24, 127, 64, nullptr},
      {"fire.bmp", 24, 87, 91, nullptr},
      {"mp5sil.bmp", 24, 256, 256, nullptr},
      {"m_rifl.bmp", 24, 256, 256, nullptr},
      {"white.bmp", 24, 1, 1, nullptr},
      {"_white.bmp", 24, 8, 8, nullptr},
      {"pal8.bmp", 8, 127, 64, nullptr},
      {"pal8-0.bmp", 8, 127, 64, nullptr},
      {"pal8topdown.bmp", 8, 127, 64, nullptr},
      {"pal8v4.bmp", 8, 127, 64, nullptr},
      {"pal8v5.bmp", 8, 127, 64, nullptr},
      {"pal8w124.bmp", 8, 124, 61, nullptr},
      {"pal8w125.bmp", 8, 125, 62, nullptr},
      {"pal8w126.bmp", 8, 126, 63, nullptr},
      {"pal8nonsquare.bmp", 8, 127, 32, nullptr},
      {"pal8os2.bmp", 8, 127, 64, nullptr},
      {"pal8os2v2.bmp", 8, 127, 64, nullptr},
      {"pal8offs.bmp", 8, 127, 64, nullptr},
      {"pal8badindex.bmp", 8, 127, 64, nullptr},
      {"notex.bmp", 8, 64, 64, nullptr},
      {"rockwall_height.bmp", 8, 256, 256, nullptr},
      {"smoke.bmp", 8, 64, 64, nullptr},
      {"rgb24png.bmp", 0, 0, 0, "BMP with an embedded PNG picture is not supported"},
      {"rgb24jpeg.bmp", 0, 0, 0, "BMP with an embedded JPEG picture is not supported"},
      {"rgb32.bmp", 0, 0, 0, "a texture image needs 24 bits per pixel, this picture has 32"},
      {"rgb32bf.bmp", 0, 0, 0, "a texture image needs 24 bits per pixel, this picture has 32"},
      {"rgb16.bmp", 0, 0, 0, "a texture image needs 24 bits per pixel, this picture has 16"},
      {"rgb16-565.bmp", 0, 0, 0, "a texture image needs 24 bits per pixel, this picture has 16"},
      {"pal1.bmp", 0, 0, 0, "a texture image needs 24 bits per pixel, this picture has 1"},
      {"pal4.bmp", 0, 0, 0, "a texture image needs 24 bits per pixel, this picture has 4"},
      {"pal4rle.bmp", 0, 0, 0, "a texture image needs 24 bits per pixel, this picture has 4"},
      {"shortfile.bmp", 0, 0, 0, "a texture image needs 24 bits per pixel, this picture has 1"},
      {"badbitcount.bmp", 0, 0, 0, "a texture image needs 24 bits per pixel, this picture has 30000"},
      {"reallybig.bmp", 0, 0, 0, "the picture is 3000000 by 2000000 pixels; at most 256 by 256 can be loaded"},
      {"banner_pure.bmp", 0, 0, 0, "the picture is 900 by 40 pixels; at most 256 by 256 can be loaded"},
      {"badwidth.bmp", 0, 0, 0, "bad BMP header: width -127"},
      {"badheadersize.bmp", 0, 0, 0, "unsupported BMP header size 66 (12, 40, 52, 56, 64, 108 or 124 expected)"},
      {"badplanes.bmp", 0, 0, 0, "bad BMP header: 30000 colour planes (1 expected)"},
      {"badfilesize.bmp", 0, 0, 0, "a texture image needs 24 bits per pixel, this picture has 1"},
      // Refused as masks: the 8-bit files that are not plain 8-bit pictures of at most 256 by 256.
      {"pal8rle.bmp", 0, 0, 0, "a texture image needs 24 bits per pixel, this picture has 8"},
      {"rletopdown.bmp", 0, 0, 0, "a texture image needs 24 bits per pixel, this picture has 8"},
      {"badrle.bmp", 0, 0, 0, "a texture image needs 24 bits per pixel, this picture has 8"},
      {"terrain-heightmap.bmp", 0, 0, 0, "a texture image needs 24 bits per pixel, this picture has 8"},
      {"sydney.bmp", 0, 0, 0, "a texture image needs 24 bits per pixel, this picture has 8"},
      {"pal8oversizepal.bmp", 0, 0, 0, "a texture image needs 24 bits per pixel, this picture has 8"},
      {"badpalettesize.bmp", 0, 0, 0, "a texture image needs 24 bits per pixel, this picture has 8"},
      {"mmap_error.bmp", 0, 0, 0, "a texture image needs 24 bits per pixel, this picture has 8"},
  };
  // What the 8-bit files above say when read as masks.
  const std::pair<const char*, const char*> mask_refusals[] = {
      {"pal8rle.bmp", "compressed BMP (RLE8) is not supported"},
      {"rletopdown.bmp", "compressed BMP (RLE8) is not supported"},
      {"badrle.bmp", "compressed BMP (RLE8) is not supported"},
      {"terrain-heightmap.bmp", "compressed BMP (RLE8) is not supported"},
      {"sydney.bmp", "the picture is 308 by 193 pixels; at most 256 by 256 can be loaded"},
      {"pal8oversizepal.bmp", "bad BMP header: a colour table of 300 entries for 8 bits per pixel (at most 256)"},
      {"badpalettesize.bmp",
       "bad BMP header: a colour table of 305402420 entries for 8 bits per pixel (at most 256)"},
      {"mmap_error.bmp",
       "bad BMP header: the pixel data offset 54 lies inside the headers and colour table, which end at byte 1062"},
      {"pal4rle.bmp", "a transparency mask needs 8 bits per pixel, this picture has 4"},
  };

  // Collects every table name so the final loop can flag any corpus .bmp missing from the cases;
  // each name in mask_refusals also appears in cases.
  std::vector<std::string> covered;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    covered.push_back(c.file);
    const std::vector<uint8_t> file = kyr::testing::ReadFile(dir + c.file);
    // An empty read stops the test here, so a file that could not be read is never taken for a
    // refusal.
    ASSERT_FALSE(file.empty());
    BmpPicture p;
    std::string error;
    if (c.bits != 0) {
      ASSERT_TRUE(DecodeBmp(file, c.bits, p, error)) << error;
      EXPECT_EQ(p.width, c.w);
      EXPECT_EQ(p.height, c.h);
      EXPECT_EQ(p.pixels.size(), size_t(c.w) * c.h * c.bits / 8);
      // An accepted file must still be refused for the other purpose, with some text.
      EXPECT_FALSE(DecodeBmp(file, c.bits == 24 ? 8 : 24, p, error));
      EXPECT_FALSE(error.empty());
    } else {
      // For refused files the 24-bit text is exact; the 8-bit text is only required to be present,
      // and mask_refusals pins it for some files.
      EXPECT_FALSE(DecodeBmp(file, 24, p, error));
      EXPECT_EQ(error, c.refusal);
      EXPECT_FALSE(DecodeBmp(file, 8, p, error));
      EXPECT_FALSE(error.empty());
    }
  }
  for (const auto& m : mask_refusals) {
    SCOPED_TRACE(m.first);
    BmpPicture p;
    std::string error;
    EXPECT_FALSE(DecodeBmp(kyr::testing::ReadFile(dir + m.first), 8, p, error));
    EXPECT_EQ(error, m.second);
  }
  // No BMP of the corpus is left out of the table.
  for (const std::string& name : kyr::testing::ListDir(dir)) {
    // The suffix test is case-sensitive, so only names ending in lower-case .bmp must be covered.
    if (name.size() < 4 || name.substr(name.size() - 4) != ".bmp") continue;
    EXPECT_NE(std::find(covered.begin(), covered.end(), name), covered.end()) << name;
  }
}

TEST(BmpReader, CorpusPixels) {
  const std::string dir = std::string(KYR_CORPUS) + "/bmp/";
  struct Case {
    const char* file;
    int x, y;
    uint8_t b, g, r;
  } cases[] = {
      {"rgb24.bmp", 0, 0, 0x00, 0x00, 0xff},     {"rgb24.bmp", 126, 0, 0xbd, 0x9f, 0x9f},
      {"rgb24.bmp", 0, 63, 0x00, 0x00, 0x00},    {"rgb24.bmp", 63, 32, 0xff, 0xff, 0xff},
      {"rgb24pal.bmp", 126, 0, 0xbd, 0x9f, 0x9f}, {"rgb24largepal.bmp", 126, 0, 0xbd, 0x9f, 0x9f},
      {"rgb24prof.bmp", 126, 0, 0xbd, 0x9f, 0x9f}, {"fire.bmp", 43, 45, 0x9b, 0xff, 0xff},
      {"fire.bmp", 86, 90, 0x06, 0x06, 0x06},    {"mp5sil.bmp", 0, 0, 0x07, 0x07, 0x07},
      {"mp5sil.bmp", 128, 128, 0x7a, 0x7b, 0x7b}, {"m_rifl.bmp", 128, 128, 0x92, 0x92, 0x92},
      {"white.bmp", 0, 0, 0xff, 0xff, 0xff},     {"_white.bmp", 7, 7, 0xff, 0xff, 0xff},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.x) + "," + std::to_string(c.y));
    BmpPicture p;
    std::string error;
    ASSERT_TRUE(DecodeBmp(kyr::testing::ReadFile(dir + c.file), 24, p, error)) << error;
    // Three bytes per pixel in rows of width pixels; (63, 32) in the 127-wide rgb24.bmp starts at
    // (32 × 127 + 63) × 3 = 12381.
    const uint8_t* px = &p.pixels[(size_t(c.y) * p.width + c.x) * 3];
    EXPECT_EQ(std::vector<uint8_t>(px, px + 3), (std::vector<uint8_t>{c.b, c.g, c.r}));
  }
  // Masks are the stored indices: the same picture in several header layouts and row orders.
  struct MaskCase {
    const char* file;
    int x, y, index;
  } masks[] = {{"pal8.bmp", 0, 0, 5},       {"pal8topdown.bmp", 0, 0, 5}, {"pal8os2.bmp", 0, 0, 5},
               {"pal8v5.bmp", 0, 0, 5},     {"pal8offs.bmp", 0, 0, 5},    {"rockwall_height.bmp", 0, 0, 72},
               {"pal8badindex.bmp", 0, 0, 6}};
  // The bottom-up pal8.bmp is the reference for the other 127 by 64 layouts.
  BmpPicture reference;
  std::string error;
  ASSERT_TRUE(DecodeBmp(kyr::testing::ReadFile(dir + "pal8.bmp"), 8, reference, error)) << error;
  for (const MaskCase& m : masks) {
    SCOPED_TRACE(m.file);
    BmpPicture p;
    ASSERT_TRUE(DecodeBmp(kyr::testing::ReadFile(dir + m.file), 8, p, error)) << error;
    // A mask keeps the stored index, not the palette colour it selects.
    EXPECT_EQ(p.pixels[size_t(m.y) * p.width + m.x], m.index);
    // Only same-sized files can be compared whole; pal8badindex.bmp differs in its indices, as its
    // first-pixel value of 6 shows.
    if (p.width == 127 && p.height == 64 && std::string(m.file) != "pal8badindex.bmp") {
      EXPECT_EQ(p.pixels, reference.pixels);
    }
  }
}

// The background picture: 54 header bytes skipped, 256 rows of 768 bytes, bottom row first.
TEST(PatternImage, RowsAreReversed) {
  kyr::testing::TempDir dir;
  // EncodeBmp24 takes rows top to bottom and stores the bottom row first: the file's first row is
  // black and its last row white.
  std::vector<uint8_t> picture(kPatternBytes, 0);
  // The first 768 bytes are the top row of 256 three-byte pixels.
  std::fill(picture.begin(), picture.begin() + 768, 255);
  const std::vector<uint8_t> file = EncodeBmp24(picture.data(), 256, 256, 768);
  // Byte 54 is the first pixel byte of the first stored row, which is the black bottom row; the
  // last byte belongs to the white top row. Rows of 768 bytes need no padding.
  ASSERT_EQ(file[54], 0);
  ASSERT_EQ(file.back(), 255);
  kyr::testing::WriteFile(dir / "patern.bmp", file);
  std::vector<uint8_t> pattern;
  std::string error;
  ASSERT_TRUE(LoadPatternImage(dir / "patern.bmp", pattern, error)) << error;
  // The loader yields kPatternBytes, the 256 rows of 768 bytes read from the file.
  ASSERT_EQ(pattern.size(), size_t(kPatternBytes));
  // The loader reverses rows, so the top row is white again.
  EXPECT_EQ(std::count(pattern.begin(), pattern.begin() + 768, 255), 768);  // row 0 white
  EXPECT_EQ(std::count(pattern.end() - 768, pattern.end(), 0), 768);        // row 255 black
}

TEST(PatternImage, MissingOrShortFileLeavesBlack) {
  kyr::testing::TempDir dir;
  const std::vector<uint8_t> white(kPatternBytes, 255);
  std::vector<uint8_t> file = EncodeBmp24(white.data(), 256, 256, 768);
  // One byte short of the header plus the full pixel block.
  file.pop_back();
  kyr::testing::WriteFile(dir / "short.bmp", file);
  struct Case {
    std::string path, error;
  } cases[] = {{dir / "missing.bmp", "missing.bmp: file not found"},
               {dir / "short.bmp", "short.bmp: too short"},
               {dir.path(), "not a regular file"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Filling with 77 shows that a failed load overwrites the buffer with kPatternBytes zero bytes
    // instead of keeping what was there.
    std::vector<uint8_t> pattern(kPatternBytes, 77);
    std::string error;
    EXPECT_FALSE(LoadPatternImage(c.path, pattern, error));
    // Only a substring is checked, so the directory part of the path may appear in the text in any
    // form.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(pattern, std::vector<uint8_t>(kPatternBytes, 0));
  }
}

// The shipped picture must load with the fixed-offset loader and agree byte for byte with what the
// general decoder reads from the same file at 256 by 256.
TEST(PatternImage, TheShippedPatternLoads) {
  std::vector<uint8_t> pattern;
  std::string error;
  ASSERT_TRUE(LoadPatternImage(std::string(KYR_ASSETS) + "/patern.bmp", pattern, error)) << error;
  BmpPicture p;
  ASSERT_TRUE(DecodeBmp(kyr::testing::ReadFile(std::string(KYR_ASSETS) + "/patern.bmp"), 24, p, error));
  EXPECT_EQ(p.width, 256);
  EXPECT_EQ(p.height, 256);
  EXPECT_EQ(pattern, p.pixels);
}
