// Pictures of today's formats: decoding (PNG, JPEG, TGA, GIF), the limits, fitting to 256 by 256,
// loading into texture slots.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>

#include "image/image_decode.h"
#include "image/image_fit.h"
#include "image/image_slot.h"
#include "model/project_model.h"
#include "project/project_file.h"
#include "test_support.h"

using namespace kyr;
using kyr::testing::ReadFile;
using kyr::testing::RunTool;
using kyr::testing::TempDir;
using kyr::testing::WriteFile;

namespace {

const std::string kImages = std::string(KYR_CORPUS) + "/image/";

struct Texel {
  int x, y;
  uint8_t r, g, b, a;
};

RgbaImage Decoded(const std::string& file) {
  RgbaImage image;
  std::string error;
  EXPECT_TRUE(DecodeImageFile(kImages + file, image, error)) << error;
  return image;
}

const uint8_t* At(const RgbaImage& image, int x, int y) { return &image.rgba[(size_t(y) * image.width + x) * 4]; }

// A picture from rows of RGBA quadruples.
RgbaImage Picture(int width, int height, std::vector<uint8_t> rgba, bool has_alpha) {
  RgbaImage image;
  image.width = width;
  image.height = height;
  image.rgba = std::move(rgba);
  image.has_alpha = has_alpha;
  image.format = ImageFormat::Png;
  return image;
}

Project WithSlots(int count) {
  Project p = NewProject();
  p.maps->texture_count = count;
  return p;
}

}  // namespace

// Every picture of the corpus: size, transparency, the stored depth and some texels. The texels
// are what Qt's decoders give for the same files (TGA: the file's own bytes, see the next test).
TEST(ImageDecode, Corpus) {
  struct Case {
    const char* file;
    ImageFormat format;
    int width, height;
    bool has_alpha;
    int stored_bits;
    std::vector<Texel> texels;
  } cases[] = {
      {"hopper.png", ImageFormat::Png, 128, 128, false, 24, {{0, 0, 20, 21, 67, 255}, {64, 64, 173, 70, 55, 255}}},
      {"transparent.png", ImageFormat::Png, 200, 150, true, 32, {{0, 0, 0, 0, 0, 0}, {100, 75, 138, 48, 48, 241}}},
      {"a_fli.png", ImageFormat::Png, 320, 200, false, 8, {{0, 0, 32, 32, 32, 255}, {160, 100, 12, 12, 152, 255}}},
      {"copyleft.png", ImageFormat::Png, 220, 220, false, 8, {{0, 0, 255, 255, 255, 255}}},
      {"i_trns.png", ImageFormat::Png, 64, 64, true, 16, {{0, 0, 0, 0, 0, 255}, {32, 32, 1, 1, 1, 0}}},
      {"pil123rgba.png", ImageFormat::Png, 162, 150, true, 32, {{0, 0, 0, 0, 0, 0}, {81, 75, 35, 22, 3, 255}}},
      {"tiny.png", ImageFormat::Png, 4, 4, true, 4, {{0, 0, 71, 112, 76, 0}, {2, 2, 192, 208, 183, 255}}},
      {"hopper.jpg", ImageFormat::Jpeg, 128, 128, false, 24, {{0, 0, 20, 21, 67, 255}, {64, 64, 173, 70, 55, 255}}},
      {"hopper_gray.jpg", ImageFormat::Jpeg, 128, 128, false, 8, {{0, 0, 26, 26, 26, 255}, {64, 64, 99, 99, 99, 255}}},
      {"022shot.jpg", ImageFormat::Jpeg, 320, 240, false, 24, {{0, 0, 147, 147, 147, 255}, {160, 120, 100, 100, 100, 255}}},
      {"irrlichtlogoalpha.tga", ImageFormat::Tga, 128, 32, true, 32, {}},
      {"irrlichtlogoalpha2.tga", ImageFormat::Tga, 128, 128, true, 32, {{0, 0, 0, 0, 0, 0}, {64, 64, 13, 13, 19, 174}}},
      // The first of five frames; the later ones would paint 32 by 32 patches over it.
      {"dispose_bgnd.gif", ImageFormat::Gif, 100, 100, false, 8, {{0, 0, 135, 206, 235, 255}, {50, 50, 30, 144, 255, 255}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const RgbaImage image = Decoded(c.file);
    EXPECT_EQ(image.format, c.format);
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    EXPECT_EQ(image.has_alpha, c.has_alpha);
    EXPECT_EQ(image.stored_bits, c.stored_bits);
    ASSERT_EQ(image.rgba.size(), size_t(c.width) * c.height * 4);
    for (const Texel& t : c.texels) {
      SCOPED_TRACE(::testing::Message() << "texel " << t.x << "," << t.y);
      EXPECT_EQ(std::vector<uint8_t>(At(image, t.x, t.y), At(image, t.x, t.y) + 4),
                (std::vector<uint8_t>{t.r, t.g, t.b, t.a}));
    }
  }
}

// Every picture of the image corpus decodes, except the two damaged ones, which are refused.
TEST(ImageDecode, EveryCorpusFileDecodesOrIsRefused) {
  std::vector<std::string> refused;
  const std::vector<std::string> files = kyr::testing::ListDir(kImages);
  ASSERT_GE(files.size(), 15u);
  for (const std::string& name : files) {
    RgbaImage image;
    std::string error;
    if (DecodeImageFile(kImages + name, image, error)) continue;
    EXPECT_EQ(error.rfind(kImages + name + ": ", 0), 0u) << error;
    refused.push_back(name);
  }
  std::sort(refused.begin(), refused.end());
  EXPECT_EQ(refused, (std::vector<std::string>{"truncated_image.png", "truncated_jpeg.jpg"}));
}

// An uncompressed TGA stores its rows bottom first, each pixel blue, green, red, alpha: every texel
// of the decoded picture is the file's pixel of the mirrored row, reordered.
TEST(ImageDecode, UncompressedTgaIsTheFileBytesTopRowFirst) {
  const std::vector<uint8_t> file = ReadFile(kImages + "irrlichtlogoalpha.tga");
  const RgbaImage image = Decoded("irrlichtlogoalpha.tga");
  ASSERT_EQ(image.width, 128);
  ASSERT_EQ(image.height, 32);
  const size_t start = 18 + file[0];  // the header and its identification field
  int differing = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 128; ++x) {
      const uint8_t* f = &file[start + (size_t(31 - y) * 128 + x) * 4];
      const uint8_t* p = At(image, x, y);
      differing += p[0] != f[2] || p[1] != f[1] || p[2] != f[0] || p[3] != f[3];
    }
  EXPECT_EQ(differing, 0);
}

// Damaged and cut files are refused with the file's name and the reason; nothing is decoded.
TEST(ImageDecode, DamagedFilesAreRefusedWithTheirReasons) {
  struct Case {
    const char* file;
    size_t keep;  // bytes kept of the corpus file; 0: the file as it is
    const char* reason;
  } cases[] = {
      {"truncated_image.png", 0, "damaged PNG data (the file ends before the picture is complete)"},
      {"truncated_jpeg.jpg", 0, "damaged JPEG data (Premature end of JPEG file)"},
      {"hopper.png", 8, "damaged PNG data (the file ends before the picture is complete)"},
      {"hopper.png", 20000, "damaged PNG data (the file ends before the picture is complete)"},
      // Every row is there, but the file was not written whole: cut before IEND (hopper.png,
      // transparent.png) or inside a text chunk after the pixels (copyleft.png).
      {"hopper.png", 30593, "damaged PNG data (the file ends before its IEND chunk)"},
      {"transparent.png", 26526, "damaged PNG data (the file ends before its IEND chunk)"},
      {"copyleft.png", 5050, "damaged PNG data (the file ends before its IEND chunk)"},
      {"hopper.jpg", 3000, "damaged JPEG data (Premature end of JPEG file)"},
      {"hopper.jpg", 3, "damaged JPEG data (no picture header)"},
      {"irrlichtlogoalpha.tga", 16401, "the file ends before the picture is complete"},
      {"irrlichtlogoalpha.tga", 600, "the file ends before the picture is complete"},
      {"irrlichtlogoalpha2.tga", 20000, "the file ends before the picture is complete"},
      {"dispose_bgnd.gif", 359, "damaged GIF data"},
      {"dispose_bgnd.gif", 6, "damaged GIF data"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.file << " cut to " << c.keep);
    std::vector<uint8_t> bytes = ReadFile(kImages + c.file);
    if (c.keep) bytes.resize(c.keep);
    const std::string path = dir / (std::string("cut-") + c.file);
    WriteFile(path, bytes);
    RgbaImage image;
    std::string error;
    EXPECT_FALSE(DecodeImageFile(path, image, error));
    EXPECT_EQ(error.rfind(path + ": " + c.reason, 0), 0u) << error;
    EXPECT_TRUE(image.rgba.empty());
    EXPECT_EQ(image.width, 0);
  }
}

// The format is told by the bytes: a PNG named .jpg is a PNG; bytes without a known signature are
// refused by name.
TEST(ImageDecode, FormatComesFromTheBytes) {
  const std::vector<uint8_t> png = ReadFile(kImages + "tiny.png");
  RgbaImage image;
  std::string error;
  ASSERT_TRUE(DecodeImage(png, "model.glb image 0", image, error)) << error;
  EXPECT_EQ(image.format, ImageFormat::Png);
  EXPECT_FALSE(DecodeImage(std::vector<uint8_t>{'P', '6', '\n', '1', ' ', '1'}, "scene.gltf image 3", image, error));
  EXPECT_EQ(error, "scene.gltf image 3: not a BMP, PNG, JPEG, TGA or GIF picture");
  EXPECT_FALSE(DecodeImage(std::vector<uint8_t>{}, "x.png", image, error));
  EXPECT_EQ(error, "x.png: the file is empty");
}

// Headers claiming huge pictures are refused by their size before any pixel block is taken.
TEST(ImageDecode, HugeDimensionsAreRefusedBeforeDecoding) {
  // PNG: hopper.png with its header saying 9000 by 10 (and the header's CRC made to match).
  std::vector<uint8_t> png = ReadFile(kImages + "hopper.png");
  const uint8_t ihdr_size[8] = {0, 0, 0x23, 0x28, 0, 0, 0, 10};
  std::copy(ihdr_size, ihdr_size + 8, png.begin() + 16);
  const uLong crc = crc32(0, png.data() + 12, 17);
  for (int i = 0; i < 4; ++i) png[29 + i] = uint8_t(crc >> (24 - 8 * i));
  // JPEG: hopper.jpg with its frame header saying 60000 by 60000.
  std::vector<uint8_t> jpeg = ReadFile(kImages + "hopper.jpg");
  for (size_t i = 0; i + 9 < jpeg.size(); ++i)
    if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc0) {
      jpeg[i + 5] = jpeg[i + 7] = 0xea;
      jpeg[i + 6] = jpeg[i + 8] = 0x60;
      break;
    }
  // GIF: a logical screen of 9000 by 9000 and one frame of 1 by 1.
  const std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 0x28, 0x23, 0x28, 0x23, 0x80, 0, 0,
                                    0, 0, 0, 255, 255, 255, ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, ';'};
  // TGA: 9000 by 2, 24 bits.
  std::vector<uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x28, 0x23, 2, 0, 24, 0};
  tga.resize(tga.size() + 9000 * 2 * 3);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"png", png, "big: the picture is 9000 by 10 pixels, larger than the 8192 by 8192"},
      {"jpeg", jpeg, "big: the picture is 60000 by 60000 pixels, larger than the 8192 by 8192"},
      {"gif", gif, "big: the picture is 9000 by 9000 pixels, larger than the 8192 by 8192"},
      {"tga", tga, "big: the picture is 9000 by 2 pixels, larger than the 8192 by 8192"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RgbaImage image;
    std::string error;
    EXPECT_FALSE(DecodeImage(c.bytes, "big", image, error));
    EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
  }
  // The caller's pixel limit counts too.
  RgbaImage image;
  std::string error;
  EXPECT_FALSE(DecodeImage(ReadFile(kImages + "hopper.png"), "hopper", image, error, 128 * 127));
  EXPECT_NE(error.find("128 by 128 pixels"), std::string::npos) << error;
}

TEST(ImageFit, SizesKeepTheAspect) {
  struct Case {
    int w, h;
    FitSize fit;
  } cases[] = {
      {256, 256, {256, 256, false}}, {320, 200, {256, 160, true}}, {200, 320, {160, 256, true}},
      {320, 240, {256, 192, true}},  {257, 256, {256, 255, true}}, {1000, 1, {256, 1, true}},
      {4, 4, {4, 4, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << " by " << c.h);
    const FitSize f = FitWithin(c.w, c.h, 256);
    EXPECT_EQ(f.width, c.fit.width);
    EXPECT_EQ(f.height, c.fit.height);
    EXPECT_EQ(f.scaled, c.fit.scaled);
  }
}

// Area averaging: each target texel is the coverage-weighted mean of the source texels under it,
// with colours weighted by alpha.
TEST(ImageFit, ScalingAveragesTheCoveredArea) {
  // Three grey texels into two: [0, 1.5) and [1.5, 3).
  const RgbaImage row = Picture(3, 1, {0, 0, 0, 255, 90, 90, 90, 255, 180, 180, 180, 255}, false);
  const RgbaImage two = ScaleImage(row, 2, 1);
  EXPECT_EQ(two.rgba, (std::vector<uint8_t>{30, 30, 30, 255, 150, 150, 150, 255}));
  // A 2 by 2 checker into one texel: the mean.
  const RgbaImage checker = Picture(2, 2, {0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255}, false);
  EXPECT_EQ(ScaleImage(checker, 1, 1).rgba, (std::vector<uint8_t>{128, 128, 128, 255}));
  // Opaque red beside transparent green: red at half alpha, no green bleeding in.
  const RgbaImage edge = Picture(2, 1, {255, 0, 0, 255, 0, 255, 0, 0}, true);
  const RgbaImage one = ScaleImage(edge, 1, 1);
  EXPECT_EQ(one.rgba, (std::vector<uint8_t>{255, 0, 0, 128}));
  EXPECT_TRUE(one.has_alpha);
  // A real picture fitted to a slot: 320 by 240 becomes 256 by 192.
  RgbaImage shot = Decoded("022shot.jpg");
  const FitSize f = FitImageToSlot(shot);
  EXPECT_TRUE(f.scaled);
  EXPECT_EQ(shot.width, 256);
  EXPECT_EQ(shot.height, 192);
  EXPECT_EQ(shot.rgba.size(), size_t(256) * 192 * 4);
}

TEST(ImageSlot, AlphaFillsTheMaskGreyOrAlphaMakesAMask) {
  Project p = WithSlots(2);
  mapping_lib& maps = *p.maps;
  // 2 by 1: a red texel half transparent, a blue one opaque.
  const RgbaImage alpha = Picture(2, 1, {255, 0, 0, 128, 0, 0, 255, 255}, true);
  BitmapLoadResult r = LoadImageIntoSlot(maps, 0, kPurposeImage, alpha);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.shown_kind, kTextureMasked);
  EXPECT_EQ(maps.texture_kind[0], kTextureMasked);
  EXPECT_EQ(maps.pixel_data[0], (std::vector<uint8_t>{0, 0, 255, 255, 0, 0}));  // blue, green, red
  EXPECT_EQ(maps.mask_data[0], (std::vector<uint8_t>{128, 255}));

  // An opaque picture over it: kind 1, as a 24-bit BMP loads.
  const RgbaImage opaque = Picture(2, 1, {10, 20, 30, 255, 40, 50, 60, 255}, false);
  r = LoadImageIntoSlot(maps, 0, kPurposeImage, opaque);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(maps.texture_kind[0], kTextureImage);
  EXPECT_EQ(maps.pixel_data[0], (std::vector<uint8_t>{30, 20, 10, 60, 50, 40}));

  // "Mask": the grey value of a picture without alpha, the alpha of one with.
  const RgbaImage grey = Picture(2, 1, {200, 200, 200, 255, 255, 0, 0, 255}, false);
  r = LoadImageIntoSlot(maps, 0, kPurposeMask, grey);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(maps.texture_kind[0], kTextureMasked);
  EXPECT_EQ(maps.mask_data[0], (std::vector<uint8_t>{200, 76}));
  r = LoadImageIntoSlot(maps, 0, kPurposeMask, alpha);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(maps.mask_data[0], (std::vector<uint8_t>{128, 255}));
  EXPECT_EQ(maps.pixel_data[0], (std::vector<uint8_t>{30, 20, 10, 60, 50, 40}));  // the image stays
}

TEST(ImageSlot, RefusalsChangeNothing) {
  Project p = WithSlots(1);
  mapping_lib& maps = *p.maps;
  const RgbaImage opaque = Picture(2, 1, {10, 20, 30, 255, 40, 50, 60, 255}, false);
  ASSERT_TRUE(LoadImageIntoSlot(maps, 0, kPurposeImage, opaque).ok);
  const mapping_lib before = maps;
  struct Case {
    const char* what;
    int slot;
    int32_t purpose;
    RgbaImage image;
    const char* error;
  } cases[] = {
      {"mask of another size", 0, kPurposeMask, Picture(1, 1, {0, 0, 0, 255}, false),
       "the mask is 1 by 1 pixels but the texture's image is 2 by 1"},
      {"too large", 0, kPurposeImage, Picture(257, 1, std::vector<uint8_t>(257 * 4, 255), false),
       "the picture is 257 by 1 pixels, larger than 256 by 256; scaled to fit it would be 256 by 1 pixels"},
      {"no slot", 1, kPurposeImage, opaque, "there is no texture slot 1"},
      {"no pixels", 0, kPurposeImage, Picture(2, 2, {}, false), "holds no pixels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const BitmapLoadResult r = LoadImageIntoSlot(maps, c.slot, c.purpose, c.image);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    EXPECT_EQ(maps.pixel_data[0], before.pixel_data[0]);
    EXPECT_EQ(maps.mask_data[0], before.mask_data[0]);
    EXPECT_EQ(maps.texture_kind[0], before.texture_kind[0]);
    EXPECT_EQ(maps.texture_width[0], before.texture_width[0]);
  }
}

// The file path of the dialog's "OK" and kyr-tool: every format by its bytes, the BMPs the classic
// reader takes through it, large pictures only with fitting.
TEST(ImageSlot, FilesLoadByTheirBytesLargeOnesOnlyFitted) {
  Project p = WithSlots(1);
  mapping_lib& maps = *p.maps;
  const std::string wide = kImages + "a_fli.png";
  BitmapLoadResult r = LoadTextureFile(maps, 0, kPurposeImage, wide, FitPolicy::Refuse);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.needs_fit);
  EXPECT_EQ(r.error, wide + ": the picture is 320 by 200 pixels, larger than 256 by 256; scaled to fit it would be "
                            "256 by 160 pixels");
  EXPECT_EQ(maps.texture_kind[0], kTextureEmpty);
  r = LoadTextureFile(maps, 0, kPurposeImage, wide, FitPolicy::Fit);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.shown_width, 256);
  EXPECT_EQ(r.shown_height, 160);
  EXPECT_EQ(maps.texture_width[0], 256);
  EXPECT_EQ(maps.pixel_data[0].size(), size_t(256) * 160 * 3);

  r = LoadTextureFile(maps, 0, kPurposeImage, kImages + "irrlichtlogoalpha.tga", FitPolicy::Refuse);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(maps.texture_kind[0], kTextureMasked);
  EXPECT_EQ(maps.mask_data[0].size(), size_t(128) * 32);

  r = LoadTextureFile(maps, 0, kPurposeImage, std::string(KYR_CORPUS) + "/bmp/rgb24.bmp", FitPolicy::Refuse);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(maps.texture_kind[0], kTextureImage);
  // An 8-bit BMP is converted when fitting is allowed (test_image_bmp.cpp has every kind).
  r = LoadTextureFile(maps, 0, kPurposeImage, std::string(KYR_CORPUS) + "/bmp/pal8.bmp", FitPolicy::Fit);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(maps.texture_width[0], 127);
}

// The dialog's verdict on a clicked picture: its size and depth text, whether "OK" asks to fit it,
// and whether its alpha will fill the mask.
TEST(ImageSlot, VerdictsOfClickedFiles) {
  Project p = WithSlots(1);
  mapping_lib& maps = *p.maps;
  maps.bitmap_dialog_purpose = kPurposeImage;
  struct Case {
    const char* file;
    int32_t purpose;
    bool ok;
    const char* depth_text;
    bool needs_fit, alpha_fills_mask;
  } cases[] = {
      {"hopper.png", kPurposeImage, true, "PNG 24 bits", false, false},
      {"transparent.png", kPurposeImage, true, "PNG 32 bits", false, true},
      {"022shot.jpg", kPurposeImage, true, "JPEG 24 bits", true, false},
      {"dispose_bgnd.gif", kPurposeImage, true, "GIF 8 bits", false, false},
      {"hopper_gray.jpg", kPurposeMask, false, "JPEG 8 bits", false, false},  // the slot has no image
      {"truncated_jpeg.jpg", kPurposeImage, false, "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    maps.bitmap_dialog_purpose = c.purpose;
    const TextureFileVerdict v = CheckTextureFile(kImages + c.file, maps);
    EXPECT_EQ(v.verdict.ok_enabled, c.ok) << v.verdict.refusal;
    EXPECT_EQ(v.verdict.depth_text, c.depth_text);
    EXPECT_EQ(v.needs_fit, c.needs_fit);
    EXPECT_EQ(v.alpha_fills_mask, c.alpha_fills_mask);
    if (!c.ok) {
      EXPECT_EQ(v.verdict.refusal.rfind(kImages + c.file + ": ", 0), 0u) << v.verdict.refusal;
    }
  }
  // A 128 by 128 mask for a 128 by 128 image.
  ASSERT_TRUE(LoadTextureFile(maps, 0, kPurposeImage, kImages + "hopper.png", FitPolicy::Refuse).ok);
  maps.bitmap_dialog_purpose = kPurposeMask;
  EXPECT_TRUE(CheckTextureFile(kImages + "hopper_gray.jpg", maps).verdict.ok_enabled);
}

// kyr-tool add-texture: the new formats, --fit, and the refusal without it.
TEST(ImageSlot, ToolAddsPicturesAndFitsOnlyWhenAsked) {
  TempDir dir;
  ASSERT_EQ(RunTool({"new", dir / "a.kyr"}).status, 0);
  auto r = RunTool({"add-texture", dir / "a.kyr", kImages + "022shot.jpg", dir / "b.kyr"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kyr-tool: " + kImages + "022shot.jpg: the picture is 320 by 240 pixels, larger than 256 by 256; "
                   "scaled to fit it would be 256 by 192 pixels (--fit scales it)\n");
  EXPECT_TRUE(ReadFile(dir / "b.kyr").empty());
  r = RunTool({"add-texture", dir / "a.kyr", kImages + "022shot.jpg", dir / "b.kyr", "--fit", "--mask",
               kImages + "022shot.jpg", "--name", "shot"});
  ASSERT_EQ(r.status, 0) << r.err;
  r = RunTool({"add-texture", dir / "b.kyr", kImages + "irrlichtlogoalpha2.tga", dir / "c.kyr"});
  ASSERT_EQ(r.status, 0) << r.err;
  r = RunTool({"add-texture", dir / "c.kyr", kImages + "truncated_image.png", dir / "d.kyr"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kyr-tool: " + kImages + "truncated_image.png: damaged PNG data (the file ends before the picture "
                   "is complete)\n");
  r = RunTool({"info", dir / "c.kyr"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("texture 0: kind=2 width=256 height=192 name=shot"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("texture 1: kind=2 width=128 height=128"), std::string::npos) << r.out;
  EXPECT_NE(RunTool({"--help"}).out.find("[--fit]"), std::string::npos);
}
