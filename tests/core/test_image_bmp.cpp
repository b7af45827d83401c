// BMP through the picture road (gdk-pixbuf): every kind of the BMP corpus decodes or is refused
// with its reason; the same picture stored in different kinds decodes to the same texels; the
// BMPs the classic reader takes still load through it, and every other BMP is converted (and
// scaled) only when asked, for kyr-tool add-texture --fit, the bitmap dialog and mesh skins.
#include <gtest/gtest.h>

#include <map>

#include "image/image_decode.h"
#include "image/image_slot.h"
#include "import/import_mesh.h"
#include "model/project_model.h"
#include "project/project_file.h"
#include "test_support.h"

using namespace kyr;
using kyr::testing::ReadFile;
using kyr::testing::RunTool;
using kyr::testing::TempDir;
using kyr::testing::WriteFile;

namespace {

const std::string kBmps = std::string(KYR_CORPUS) + "/bmp/";

// Writes `bytes` as `name` in `dir` and decodes it; the error without the path.
bool DecodeAs(const TempDir& dir, const std::string& name, const std::vector<uint8_t>& bytes, RgbaImage& image,
              std::string& reason) {
  const std::string path = dir / name;
  WriteFile(path, bytes);
  std::string error;
  const bool ok = DecodeImageFile(path, image, error);
  reason = ok ? std::string() : error.substr(error.rfind(path + ": ", 0) == 0 ? path.size() + 2 : 0);
  return ok;
}

}  // namespace

// Every BMP of the corpus has its row: decoded with its size, depth and transparency, or refused
// with its reason. Refusals name the kind or the fault; nothing else is refused.
TEST(BmpPictureRoad, EveryCorpusFileDecodesOrIsRefusedWithItsReason) {
  struct Row {
    int width = 0, height = 0, bits = 0;
    bool alpha = false;
    const char* reason = nullptr;  // refused: the start of the reason after "<path>: "
  };
  const auto decoded = [](int w, int h, int bits, bool alpha = false) { return Row{w, h, bits, alpha, nullptr}; };
  const auto refused = [](const char* reason) { return Row{0, 0, 0, false, reason}; };
  const std::map<std::string, Row> rows = {
      {"_white.bmp", decoded(8, 8, 24)},
      {"badbitcount.bmp", refused("bad BMP header: 30000 bits per pixel (1, 4, 8, 16, 24 or 32 expected)")},
      {"badfilesize.bmp", decoded(127, 64, 1)},  // the header's file size is not trusted
      {"badheadersize.bmp", refused("unsupported BMP header size 66")},
      {"badpalettesize.bmp", refused("bad BMP header: a colour table of 305402420 entries for 8 bits per pixel")},
      {"badplanes.bmp", refused("bad BMP header: 30000 colour planes (1 expected)")},
      // Runs past a row's end are cut there; the texels no run reaches stay transparent.
      {"badrle.bmp", decoded(127, 64, 8, true)},
      {"badwidth.bmp", refused("bad BMP header: width -127")},
      {"banner_pure.bmp", decoded(900, 40, 24)},
      {"fire.bmp", decoded(87, 91, 24)},
      {"m_rifl.bmp", decoded(256, 256, 24)},
      {"mmap_error.bmp", refused("bad BMP header: the pixel data offset 54 lies inside the headers and colour table")},
      {"mp5sil.bmp", decoded(256, 256, 24)},
      {"notex.bmp", decoded(64, 64, 8)},
      {"pal1.bmp", decoded(127, 64, 1)},
      {"pal4.bmp", decoded(127, 64, 4)},
      {"pal4rle.bmp", decoded(127, 64, 4)},
      {"pal8-0.bmp", decoded(127, 64, 8)},
      {"pal8.bmp", decoded(127, 64, 8)},
      {"pal8badindex.bmp", decoded(127, 64, 8)},  // indices past the colour table are black
      {"pal8nonsquare.bmp", decoded(127, 32, 8)},
      {"pal8offs.bmp", decoded(127, 64, 8)},
      {"pal8os2.bmp", decoded(127, 64, 8)},
      {"pal8os2v2.bmp", decoded(127, 64, 8)},
      {"pal8oversizepal.bmp", refused("bad BMP header: a colour table of 300 entries for 8 bits per pixel")},
      {"pal8rle.bmp", decoded(127, 64, 8)},
      {"pal8topdown.bmp", decoded(127, 64, 8)},
      {"pal8v4.bmp", decoded(127, 64, 8)},
      {"pal8v5.bmp", decoded(127, 64, 8)},
      {"pal8w124.bmp", decoded(124, 61, 8)},
      {"pal8w125.bmp", decoded(125, 62, 8)},
      {"pal8w126.bmp", decoded(126, 63, 8)},
      {"reallybig.bmp", refused("the picture is 3000000 by 2000000 pixels, larger than the 8192 by 8192")},
      {"rgb16-565.bmp", decoded(127, 64, 16)},
      {"rgb16.bmp", decoded(127, 64, 16)},
      {"rgb24.bmp", decoded(127, 64, 24)},
      {"rgb24jpeg.bmp", refused("BMP with an embedded JPEG picture is not supported")},
      {"rgb24largepal.bmp", decoded(127, 64, 24)},
      {"rgb24pal.bmp", decoded(127, 64, 24)},
      {"rgb24png.bmp", refused("BMP with an embedded PNG picture is not supported")},
      {"rgb24prof.bmp", decoded(127, 64, 24)},
      {"rgb32.bmp", decoded(127, 64, 32)},
      {"rgb32bf.bmp", decoded(127, 64, 32)},
      {"rletopdown.bmp", refused("damaged BMP data (Topdown BMP images cannot be compressed)")},
      {"rockwall_height.bmp", decoded(256, 256, 8)},
      {"shortfile.bmp", refused("the file is cut short: its pixel data end at byte 1086 but the file has 273 bytes")},
      {"smoke.bmp", decoded(64, 64, 8)},
      {"sydney.bmp", decoded(308, 193, 8)},
      {"terrain-heightmap.bmp", decoded(256, 256, 8)},
      {"white.bmp", decoded(1, 1, 24)},
  };
  const std::vector<std::string> files = kyr::testing::ListDir(kBmps);
  ASSERT_GE(files.size(), 50u);
  for (const std::string& name : files) {
    SCOPED_TRACE(name);
    const auto row = rows.find(name);
    ASSERT_NE(row, rows.end()) << "no row for " << name;
    RgbaImage image;
    std::string error;
    const bool ok = DecodeImageFile(kBmps + name, image, error);
    const Row& r = row->second;
    if (r.reason) {
      EXPECT_FALSE(ok);
      EXPECT_EQ(error.rfind(kBmps + name + ": " + r.reason, 0), 0u) << error;
      EXPECT_TRUE(image.rgba.empty());
      continue;
    }
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(image.format, ImageFormat::Bmp);
    EXPECT_EQ(image.width, r.width);
    EXPECT_EQ(image.height, r.height);
    EXPECT_EQ(image.stored_bits, r.bits);
    EXPECT_EQ(image.has_alpha, r.alpha);
    EXPECT_EQ(image.rgba.size(), size_t(r.width) * r.height * 4);
  }
  EXPECT_EQ(files.size(), rows.size());
}

// bmpsuite stores one picture in many kinds: each kind decodes to the texels of the plain one
// (the 8-bit picture's through its colour table, the 24-bit picture's as stored).
TEST(BmpPictureRoad, ThePicturesOfEveryKindAreTheSame) {
  const std::map<std::string, std::vector<std::string>> same = {
      {"pal8.bmp",
       {"pal8-0.bmp", "pal8rle.bmp", "pal8topdown.bmp", "pal8v4.bmp", "pal8v5.bmp", "pal8os2.bmp", "pal8os2v2.bmp",
        "pal8offs.bmp"}},
      {"pal4.bmp", {"pal4rle.bmp"}},
      {"rgb24.bmp", {"rgb24pal.bmp", "rgb24largepal.bmp", "rgb24prof.bmp", "rgb32.bmp", "rgb32bf.bmp"}},
  };
  for (const auto& [plain, kinds] : same) {
    RgbaImage want;
    std::string error;
    ASSERT_TRUE(DecodeImageFile(kBmps + plain, want, error)) << error;
    for (const std::string& kind : kinds) {
      SCOPED_TRACE(kind + " against " + plain);
      RgbaImage got;
      ASSERT_TRUE(DecodeImageFile(kBmps + kind, got, error)) << error;
      ASSERT_EQ(got.width, want.width);
      ASSERT_EQ(got.height, want.height);
      EXPECT_TRUE(got.rgba == want.rgba);
    }
  }
}

// The classic reader's files decode to the classic reader's texels: a 24-bit picture to its
// blue, green, red as stored; an 8-bit one to its colour table's entry for each stored index.
TEST(BmpPictureRoad, ClassicFilesGiveTheClassicTexels) {
  for (const char* name : {"rgb24.bmp", "fire.bmp", "m_rifl.bmp", "white.bmp", "_white.bmp"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> bytes = ReadFile(kBmps + name);
    BmpPicture classic;
    std::string error;
    ASSERT_TRUE(DecodeBmp(bytes, kImageBits, classic, error)) << error;
    RgbaImage image;
    ASSERT_TRUE(DecodeImage(bytes, name, image, error)) << error;
    ASSERT_EQ(image.width * image.height * 3, int(classic.pixels.size()));
    int differing = 0;
    for (size_t i = 0; i < size_t(image.width) * image.height; ++i)
      differing += image.rgba[4 * i] != classic.pixels[3 * i + 2] || image.rgba[4 * i + 1] != classic.pixels[3 * i + 1] ||
                   image.rgba[4 * i + 2] != classic.pixels[3 * i] || image.rgba[4 * i + 3] != 255;
    EXPECT_EQ(differing, 0);
  }
  for (const char* name : {"pal8.bmp", "smoke.bmp", "notex.bmp", "rockwall_height.bmp"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> bytes = ReadFile(kBmps + name);
    BmpPicture indices;
    std::string error;
    ASSERT_TRUE(DecodeBmp(bytes, kMaskBits, indices, error)) << error;
    const uint8_t* table = bytes.data() + 14 + 40;
    RgbaImage image;
    ASSERT_TRUE(DecodeImage(bytes, name, image, error)) << error;
    ASSERT_EQ(size_t(image.width) * image.height, indices.pixels.size());
    int differing = 0;
    for (size_t i = 0; i < indices.pixels.size(); ++i) {
      const uint8_t* entry = table + 4 * indices.pixels[i];
      differing += image.rgba[4 * i] != entry[2] || image.rgba[4 * i + 1] != entry[1] || image.rgba[4 * i + 2] != entry[0];
    }
    EXPECT_EQ(differing, 0);
  }
}

// Files cut short or pointing past themselves are refused with the reason, never padded: the
// decoder knows which rows it wrote.
TEST(BmpPictureRoad, CutAndDamagedFilesAreRefused) {
  struct Case {
    const char* file;
    size_t keep;     // bytes kept; 0: all
    int offset_at;   // > 0: the pixel-data offset is set to this
    const char* reason;
  } cases[] = {
      {"rgb24.bmp", 20, 0, "truncated BMP header (20 of 54 bytes)"},
      {"rgb24.bmp", 3000, 0, "the file is cut short: its pixel data end at byte"},
      {"pal8.bmp", 1000, 0, "the file is cut short: its pixel data end at byte"},
      {"pal8rle.bmp", 2000, 0, "the file ends before the picture is complete"},
      {"pal4rle.bmp", 200, 0, "the file ends before the picture is complete"},
      {"terrain-heightmap.bmp", 20000, 0, "the file ends before the picture is complete"},
      {"pal8rle.bmp", 0, 900, "bad BMP header: the pixel data offset 900 lies inside the headers and colour table"},
      {"pal8rle.bmp", 0, 90000, "the file is cut short: its pixel data start at byte 90000"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.file << " " << c.keep << " " << c.offset_at);
    std::vector<uint8_t> bytes = ReadFile(kBmps + c.file);
    if (c.keep) bytes.resize(c.keep);
    if (c.offset_at > 0)
      for (int i = 0; i < 4; ++i) bytes[10 + i] = uint8_t(c.offset_at >> (8 * i));
    RgbaImage image;
    std::string reason;
    EXPECT_FALSE(DecodeAs(dir, "cut.bmp", bytes, image, reason));
    EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << reason;
    EXPECT_TRUE(image.rgba.empty());
  }
  // RLE that skips texels with its "delta" escape leaves them transparent: such a picture has
  // alpha (and would fill a mask). Here: 2 by 2, 8 bits; row 0 (the bottom) one texel of index 1
  // then end of line; row 1 skipped by the end of the picture.
  std::vector<uint8_t> rle = {'B', 'M'};
  const auto put = [&rle](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) rle.push_back(uint8_t(value >> (8 * i)));
  };
  put(0, 4), put(0, 4), put(14 + 40 + 8, 4);                      // file size, reserved, pixel data
  put(40, 4), put(2, 4), put(2, 4), put(1, 2), put(8, 2), put(1, 4);  // 2 by 2, 8 bits, RLE8
  put(0, 4), put(0, 4), put(0, 4), put(2, 4), put(0, 4);              // two colours
  put(0x00000000, 4), put(0x000000ff, 4);                             // black, blue
  rle.insert(rle.end(), {1, 1, 0, 0, 0, 1});  // one texel of colour 1, end of line, end of picture
  RgbaImage image;
  std::string reason;
  ASSERT_TRUE(DecodeAs(dir, "rle.bmp", rle, image, reason)) << reason;
  EXPECT_TRUE(image.has_alpha);
  EXPECT_EQ(image.rgba, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 0, 0, 0, 0}));
}

// A slot takes a BMP the classic reader reads as before (a mask from its stored indices); any
// other BMP is converted, and scaled, only under FitPolicy::Fit, with a refusal that names its kind
// otherwise.
TEST(BmpPictureRoad, OtherKindsLoadConvertedOnlyWhenAsked) {
  struct Case {
    const char* file;
    int32_t purpose;
    const char* refusal;  // under FitPolicy::Refuse; nullptr: loaded as it is
    bool needs_fit, needs_conversion;
    int width, height;    // in the slot under FitPolicy::Fit
  } cases[] = {
      {"rgb24.bmp", kPurposeImage, nullptr, false, false, 127, 64},
      {"pal8.bmp", kPurposeImage, "the picture has 8 bits per pixel; converted it would be a 24-bit picture", false,
       true, 127, 64},
      {"pal8rle.bmp", kPurposeImage,
       "the picture has 8 bits per pixel, compressed (RLE8); converted it would be a 24-bit picture", false, true, 127,
       64},
      {"pal4rle.bmp", kPurposeImage,
       "the picture has 4 bits per pixel, compressed (RLE4); converted it would be a 24-bit picture", false, true, 127,
       64},
      {"rgb32bf.bmp", kPurposeImage,
       "the picture has 32 bits per pixel in bit fields; converted it would be a 24-bit picture", false, true, 127, 64},
      {"pal8os2.bmp", kPurposeImage, "the picture has 8 bits per pixel; converted it would be a 24-bit picture", false,
       true, 127, 64},
      {"banner_pure.bmp", kPurposeImage,
       "the picture is 900 by 40 pixels, larger than 256 by 256; scaled to fit it would be 256 by 11 pixels", true,
       false, 256, 11},
      {"sydney.bmp", kPurposeImage,
       "the picture has 8 bits per pixel and is 308 by 193 pixels, larger than 256 by 256; converted and scaled to fit "
       "it would be a 24-bit picture of 256 by 160 pixels",
       true, true, 256, 160},
      {"pal8.bmp", kPurposeMask, nullptr, false, false, 127, 64},
      {"rgb24.bmp", kPurposeMask, "the picture has 24 bits per pixel; converted it would be an 8-bit mask", false, true,
       127, 64},
      {"pal8rle.bmp", kPurposeMask,
       "the picture has 8 bits per pixel, compressed (RLE8); converted it would be an 8-bit mask", false, true, 127, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.file << " for purpose " << c.purpose);
    const std::string path = kBmps + c.file;
    Project p = NewProject();
    p.maps->texture_count = 1;
    mapping_lib& maps = *p.maps;
    if (c.purpose == kPurposeMask) {
      ASSERT_TRUE(LoadTextureFile(maps, 0, kPurposeImage, kBmps + "rgb24.bmp", FitPolicy::Refuse).ok);
    }
    const mapping_lib before = maps;
    BitmapLoadResult r = LoadTextureFile(maps, 0, c.purpose, path, FitPolicy::Refuse);
    if (c.refusal) {
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(r.error, path + ": " + c.refusal);
      EXPECT_EQ(r.needs_fit, c.needs_fit);
      EXPECT_EQ(r.needs_conversion, c.needs_conversion);
      EXPECT_EQ(maps.pixel_data[0], before.pixel_data[0]);
      EXPECT_EQ(maps.mask_data[0], before.mask_data[0]);
      EXPECT_EQ(maps.texture_kind[0], before.texture_kind[0]);
    } else {
      EXPECT_TRUE(r.ok) << r.error;
    }
    r = LoadTextureFile(maps, 0, c.purpose, path, FitPolicy::Fit);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.shown_width, c.width);
    EXPECT_EQ(r.shown_height, c.height);
    EXPECT_EQ(maps.texture_kind[0], c.purpose == kPurposeMask ? kTextureMasked : kTextureImage);
  }
  // The classic mask is the stored palette indices; a converted one the grey of the colours.
  Project p = NewProject();
  p.maps->texture_count = 1;
  mapping_lib& maps = *p.maps;
  ASSERT_TRUE(LoadTextureFile(maps, 0, kPurposeImage, kBmps + "pal8.bmp", FitPolicy::Fit).ok);
  ASSERT_TRUE(LoadTextureFile(maps, 0, kPurposeMask, kBmps + "pal8.bmp", FitPolicy::Refuse).ok);
  BmpPicture indices;
  std::string error;
  ASSERT_TRUE(DecodeBmp(ReadFile(kBmps + "pal8.bmp"), kMaskBits, indices, error)) << error;
  EXPECT_EQ(maps.mask_data[0], indices.pixels);
  ASSERT_TRUE(LoadTextureFile(maps, 0, kPurposeMask, kBmps + "pal8rle.bmp", FitPolicy::Fit).ok);
  EXPECT_NE(maps.mask_data[0], indices.pixels);
  // The converted image is the picture road's picture.
  RgbaImage image;
  ASSERT_TRUE(DecodeImageFile(kBmps + "pal8.bmp", image, error)) << error;
  EXPECT_EQ(maps.pixel_data[0][0], image.rgba[2]);
  EXPECT_EQ(maps.pixel_data[0][2], image.rgba[0]);
}

// What the dialog shows on the pick and asks on "OK", from the core's verdict.
TEST(BmpPictureRoad, TheDialogsVerdictNoteAndQuestion) {
  Project p = NewProject();
  p.maps->texture_count = 1;
  mapping_lib& maps = *p.maps;
  maps.bitmap_dialog_purpose = kPurposeImage;
  struct Case {
    const char* file;
    bool ok;
    const char* depth_text;
    const char* note;
    const char* question;
  } cases[] = {
      {"rgb24.bmp", true, "24 bits ", "", ""},
      {"pal8.bmp", true, "BMP 8 bits", "The picture has 8 bits per pixel; \"OK\" offers to load it as a 24-bit picture.",
       "pal8.bmp has 8 bits per pixel. Load it as a 24-bit picture?"},
      {"terrain-heightmap.bmp", true, "BMP 8 bits",
       "The picture has 8 bits per pixel, compressed (RLE8); \"OK\" offers to load it as a 24-bit picture.",
       "terrain-heightmap.bmp has 8 bits per pixel, compressed (RLE8). Load it as a 24-bit picture?"},
      {"sydney.bmp", true, "BMP 8 bits",
       "The picture has 8 bits per pixel and is larger than 256 by 256; \"OK\" offers to load it as a 24-bit picture of "
       "256 by 160 pixels.",
       "sydney.bmp has 8 bits per pixel and is 308 by 193 pixels, larger than 256 by 256. Load it as a 24-bit picture "
       "of 256 by 160 pixels?"},
      {"banner_pure.bmp", true, "BMP 24 bits", "The picture is larger than 256 by 256; \"OK\" offers to scale it to 256 by 11.",
       "The picture is 900 by 40 pixels, larger than 256 by 256. Scale it to 256 by 11 pixels?"},
      // Refused by both readers: the figures of its headers, the reason of the picture road.
      {"shortfile.bmp", false, "Unknown", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const TextureFileVerdict v = CheckTextureFile(kBmps + c.file, maps);
    EXPECT_EQ(v.verdict.ok_enabled, c.ok) << v.verdict.refusal;
    EXPECT_TRUE(v.verdict.described);
    EXPECT_EQ(v.verdict.depth_text, c.depth_text);
    EXPECT_EQ(LoadNote(v), c.note);
    EXPECT_EQ(LoadQuestion(c.file, v), c.question);
  }
  const TextureFileVerdict cut = CheckTextureFile(kBmps + "shortfile.bmp", maps);
  EXPECT_EQ(cut.verdict.width, 127);
  EXPECT_EQ(cut.verdict.refusal, kBmps + "shortfile.bmp: the file is cut short: its pixel data end at byte 1086 but "
                                         "the file has 273 bytes");
}

// kyr-tool add-texture: a BMP of another kind only with --fit, which says so.
TEST(BmpPictureRoad, ToolConvertsOnlyWithFit) {
  TempDir dir;
  ASSERT_EQ(RunTool({"new", dir / "a.kyr"}).status, 0);
  struct Case {
    const char* file;
    const char* hint;
  } cases[] = {{"pal8rle.bmp", " (--fit converts it)"}, {"sydney.bmp", " (--fit converts and scales it)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto r = RunTool({"add-texture", dir / "a.kyr", kBmps + c.file, dir / "b.kyr"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("kyr-tool: " + kBmps + c.file + ": the picture has 8 bits per pixel", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(std::string(c.hint) + "\n"), std::string::npos) << r.err;
    EXPECT_TRUE(ReadFile(dir / "b.kyr").empty());
  }
  auto r = RunTool({"add-texture", dir / "a.kyr", kBmps + "sydney.bmp", dir / "b.kyr", "--fit", "--mask",
                    kBmps + "sydney.bmp"});
  ASSERT_EQ(r.status, 0) << r.err;
  r = RunTool({"info", dir / "b.kyr"});
  EXPECT_NE(r.out.find("texture 0: kind=2 width=256 height=160"), std::string::npos) << r.out;
}

// Mesh skins go the same road: an 8-bit MD2 skin larger than 256 (sydney.bmp is the skin of
// assimp's sydney.md2) and an RLE8 picture come in converted and scaled into new slots.
TEST(BmpPictureRoad, MeshSkinsComeInConverted) {
  TempDir dir;
  for (const char* name : {"sydney.bmp", "pal8rle.bmp"}) WriteFile(dir / name, ReadFile(kBmps + name));
  ConvertedMeshFile converted;
  converted.path = dir / "skin.md2";
  converted.mesh.vertices = {{{0, 0, 0}}, {{100, 0, 0}}, {{0, 100, 0}}};
  converted.mesh.faces = {{{0, 1, 2}}, {{0, 2, 1}}};
  converted.texturing.images = {{"sydney.bmp", dir / "sydney.bmp", ""}, {"pal8rle.bmp", dir / "pal8rle.bmp", ""}};
  FaceTexturing a;
  a.image = 0;
  FaceTexturing b;
  b.image = 1;
  converted.texturing.faces = {a, b};
  Project p = NewProject();
  InitialiseProject(*p.maps, *p.objects, "");
  p.objects->object_count = 1;
  p.objects->frame_count[0] = 1;
  ImportReport report;
  MeshTextureReport textures;
  std::string error;
  ASSERT_TRUE(InstallMeshFile(converted, *p.maps, *p.objects, 0, 0, MeshImportOptions(), report, textures, error))
      << error;
  EXPECT_TRUE(textures.missing.empty()) << textures.missing[0];
  ASSERT_EQ(p.maps->texture_count, 2);
  EXPECT_EQ(p.maps->texture_width[0], 256);
  EXPECT_EQ(p.maps->texture_height[0], 160);
  EXPECT_EQ(p.maps->texture_width[1], 127);
  EXPECT_EQ(p.maps->texture_height[1], 64);
  EXPECT_EQ(textures.textured_faces, 2);
}
