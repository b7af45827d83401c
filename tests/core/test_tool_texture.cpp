/*
 * Runs kyr-tool add-texture against BMP fixtures and checks the written projects both through the
 * text of the info command and by reading the file back with ReadProjectFile. The first test
 * stores an image, then an image with a mask, and inspects the stored pixel bytes, mask bytes and
 * padded names. The second feeds pictures that would need conversion or scaling, broken or missing
 * files and malformed command lines, and expects each refusal's exit status, message and an absent
 * output. The third builds a project of 255 slots directly through WriteProjectFile, so that one
 * add-texture reaches 256 slots and the next is refused.
 */
#include <gtest/gtest.h>

#include "model/project_model.h"
#include "project/project_file.h"
#include "test_support.h"

using kyr::testing::ReadFile;
using kyr::testing::RunTool;
using kyr::testing::TempDir;

namespace {

// The path ends in a slash, so fixture file names are appended to it directly.
const std::string kFixtures = std::string(KYR_FIXTURES) + "/bmp/";

// Starts from NewProject so that maps and objects exist to read into; a failed read counts as a
// non-fatal test failure carrying the reader's error text, and the project is returned either way.
kyr::Project Load(const std::string& path) {
  kyr::Project p = kyr::NewProject();
  std::string error;
  EXPECT_TRUE(kyr::ReadProjectFile(path, *p.maps, *p.objects, error)) << error;
  return p;
}

}  // namespace

TEST(ToolTexture, AddsImageAndMask) {
  TempDir dir;
  ASSERT_EQ(RunTool({"new", dir / "a.kyr"}).status, 0);
  // No --name on the second add below, so only slot 0 gets a name and slot 1 keeps the all-space
  // name checked at the end.
  auto r = RunTool({"add-texture", dir / "a.kyr", kFixtures + "image-4x3-rows-multiple-of-4.bmp", dir / "b.kyr",
                    "--name", "wall"});
  ASSERT_EQ(r.status, 0) << r.err;
  r = RunTool({"add-texture", dir / "b.kyr", kFixtures + "image-4x3-rows-multiple-of-4.bmp", dir / "c.kyr",
               "--mask", kFixtures + "mask-4x3-8bit.bmp"});
  ASSERT_EQ(r.status, 0) << r.err;
  r = RunTool({"info", dir / "c.kyr"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Names are space-padded to 19 characters in the file.
  EXPECT_NE(r.out.find("texture 0: kind=1 width=4 height=3 name=wall               \n"), std::string::npos)
      << r.out;
  // The slot that was given a mask reports kind 2 and the plain image kind 1; the empty name still
  // prints as 19 spaces.
  EXPECT_NE(r.out.find("texture 1: kind=2 width=4 height=3 name=                   \n"), std::string::npos)
      << r.out;

  const kyr::Project p = Load(dir / "c.kyr");
  // One slot from each of the two add-texture runs.
  EXPECT_EQ(p.maps->texture_count, 2);
  // Rows top to bottom, blue, green, red: the fixture's pixel rule.
  EXPECT_EQ(std::vector<uint8_t>(p.maps->pixel_data[1].begin(), p.maps->pixel_data[1].begin() + 6),
            (std::vector<uint8_t>{1, 100, 200, 2, 101, 200}));
  // Each row is 4 pixels of 3 bytes, 12 bytes, so index 3 * 4 * 2 = 24 skips two rows and lands on
  // the first byte of the third, bottom, row.
  EXPECT_EQ(p.maps->pixel_data[1][3 * 4 * 2], 21);  // bottom row, first blue byte
  // Twelve bytes: one byte per pixel of the 4 by 3 mask, rows top to bottom like the image.
  EXPECT_EQ(p.maps->mask_data[1], (std::vector<uint8_t>{1, 2, 3, 4, 17, 18, 19, 20, 33, 34, 35, 36}));
  EXPECT_EQ(p.maps->texture_name[1], std::string(19, ' '));
}

TEST(ToolTexture, RefusesWhatTheDialogRefuses) {
  TempDir dir;
  ASSERT_EQ(RunTool({"new", dir / "a.kyr"}).status, 0);
  const std::string image = kFixtures + "image-4x3-rows-multiple-of-4.bmp";
  // In these cases status 1 marks a refused input or file and status 2 a malformed command line;
  // err is matched as a substring, except for the first two cases, whose whole message is given.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      // Pictures the dialog offers converted or scaled only after its question: here only with --fit.
      {{"add-texture", dir / "a.kyr", kFixtures + "mask-4x3-8bit.bmp", dir / "o.kyr"}, 1,
       "kyr-tool: " + kFixtures + "mask-4x3-8bit.bmp: the picture has 8 bits per pixel; converted it would be a "
       "24-bit picture (--fit converts it)\n"},
      {{"add-texture", dir / "a.kyr", image, dir / "o.kyr", "--mask", image}, 1,
       "kyr-tool: " + image + ": the picture has 24 bits per pixel; converted it would be an 8-bit mask (--fit "
       "converts it)\n"},
      {{"add-texture", dir / "a.kyr", image, dir / "o.kyr", "--mask", kFixtures + "mask-3x2-8bit-short-palette.bmp"}, 1,
       "the mask is 3 by 2 pixels but the texture's image is 4 by 3"},
      {{"add-texture", dir / "a.kyr", kFixtures + "image-257x1-too-wide.bmp", dir / "o.kyr"}, 1,
       "larger than 256 by 256; scaled to fit it would be 256 by 1 pixels (--fit scales it)"},
      {{"add-texture", dir / "a.kyr", kFixtures + "mask-2x2-rle8.bmp", dir / "o.kyr"}, 1,
       "the picture has 8 bits per pixel, compressed (RLE8); converted it would be a 24-bit picture (--fit converts it)"},
      {{"add-texture", dir / "a.kyr", kFixtures + "image-2x2-cut-short.bmp", dir / "o.kyr"}, 1, "cut short"},
      {{"add-texture", dir / "a.kyr", dir / "none.bmp", dir / "o.kyr"}, 1, "none.bmp: file not found"},
      {{"add-texture", dir / "none.kyr", image, dir / "o.kyr"}, 1, "none.kyr: file not found"},
      {{"add-texture", dir / "a.kyr", image}, 2, "usage: kyr-tool add-texture IN.kyr IMAGE OUT.kyr"},
      {{"add-texture", dir / "a.kyr", image, dir / "o.kyr", "--mask"}, 2, "--mask needs 1 value"},
      {{"add-texture", dir / "a.kyr", image, dir / "o.kyr", "--colour", "red"}, 2, "unknown option --colour"},
  };
  // Every case shares the output path o.kyr, so the check inside the loop also proves that no
  // earlier refusal left a file behind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    const auto r = RunTool(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_TRUE(ReadFile(dir / "o.kyr").empty());  // no output written
  }
}

TEST(ToolTexture, TheLimitOf256Slots) {
  TempDir dir;
  kyr::Project p = kyr::NewProject();
  // The count is set in memory rather than by 255 tool runs, so that the limit is reached in one
  // file write.
  p.maps->texture_count = 255;
  for (int t = 0; t < 255; ++t) {  // 1 by 1 images, so that every slot carries pixels
    p.maps->texture_kind[t] = kyr::kTextureImage;
    p.maps->texture_width[t] = p.maps->texture_height[t] = 1;
    p.maps->pixel_data[t] = {1, 2, 3};
  }
  std::string error;
  // The file written here is the 255-slot input for the tool.
  ASSERT_TRUE(kyr::WriteProjectFile(dir / "255.kyr", *p.maps, *p.objects, error)) << error;
  const std::string small = kFixtures + "image-2x3-padded-rows.bmp";
  // 255 slots plus this one is 256, the most a project holds, so this add must succeed.
  auto r = RunTool({"add-texture", dir / "255.kyr", small, dir / "256.kyr"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Load(dir / "256.kyr").maps->texture_count, 256);
  // A 257th slot is refused with status 1 and the exact message below, naming the input file.
  r = RunTool({"add-texture", dir / "256.kyr", small, dir / "257.kyr"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kyr-tool: " + (dir / "256.kyr") +
                       ": The project already has 256 textures, the most it can hold; no texture was added.\n");
  // The refusal leaves no output file.
  EXPECT_TRUE(ReadFile(dir / "257.kyr").empty());
}
