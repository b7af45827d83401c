/*
 * Writes and reads the "KYRUV1" hand-over the converter leaves beside obj.$$$. It holds a counted
 * list of images, each with a path, marked missing with a reason, or marked none, then one line
 * per face with its image number, three (u, v) pairs and, for a face with corner colours, nine
 * colour bytes. The parser builds its result apart and replaces `texturing` only when the whole
 * text reads. TexelCoordinate turns one coordinate into the texel a face corner gets.
 */
#include "import/mesh_texturing.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "io/message.h"
#include "io/text_lines.h"

namespace kyr {
namespace {

constexpr char kMagic[] = "KYRUV1";

// std::to_chars without a format writes the shortest text that reads back as the same float, so
// formatting and then parsing keeps every coordinate exactly.
std::string Number(float v) {
  char text[32];
  const std::to_chars_result written = std::to_chars(text, text + sizeof text, v);
  return std::string(text, written.ptr);
}

// The whole word must be the number, and it must be finite, so "inf", "nan" and "0.5x" all fail.
bool ReadFloat(const std::string& text, float& v) {
  const char* end = text.data() + text.size();
  const std::from_chars_result r = std::from_chars(text.data(), end, v);
  return r.ec == std::errc() && r.ptr == end && std::isfinite(v);
}

// "KEY N" with N in 0 … hi.
bool ReadCountLine(const std::string& line, const char* key, long long hi, long long& n) {
  const std::vector<std::string> w = Words(line);
  return w.size() == 2 && w[0] == key && ReadWhole(w[1], 0, hi, n);
}

}  // namespace

std::string FormatMeshTexturing(const MeshTexturing& texturing) {
  std::string text = Say(kMagic, "\nimages ", texturing.images.size(), "\n");
  for (const MeshImage& image : texturing.images) {
    // `none` is tested first, so a none image writes only its name. Otherwise an empty path marks
    // the image as missing.
    if (image.none) {
      text += "none " + image.name + "\n";
    } else if (image.path.empty()) {
      text += "missing " + image.name + "\t" + image.missing + "\n";
    } else {
      text += "image " + image.name + "\t" + image.path + "\n";
    }
  }
  text += Say("faces ", texturing.faces.size(), "\n");
  for (const FaceTexturing& f : texturing.faces) {
    text += std::to_string(f.image);
    for (int c = 0; c < 3; ++c) text += " " + Number(f.u[c]) + " " + Number(f.v[c]);
    if (f.coloured)
      for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k) text += " " + std::to_string(f.rgb[c][k]);
    text += "\n";
  }
  return text;
}

bool ParseMeshTexturing(const std::string& text, const std::string& name, size_t faces, MeshTexturing& texturing,
                        std::string& error) {
  TextLines lines(text, name);
  std::string line;
  auto next = [&] { return lines.Next() && (line = lines.line(), true); };
  auto fail = [&](const std::string& what) { return lines.Fail(what, error); };
  if (!next() || line != kMagic) return fail(Say("expected \"", kMagic, "\""));
  long long images = 0;
  if (!next() || !ReadCountLine(line, "images", kMaxTextures, images))
    return fail(Say("expected \"images N\" with N at most ", kMaxTextures));
  MeshTexturing out;
  for (long long i = 0; i < images; ++i) {
    if (!next()) return fail("the image list ends early");
    MeshImage image;
    const size_t tab = line.find('\t');
    // Name and path are split at the first tab, so a name may hold spaces but no tab. "image " and
    // "missing " lines need at least one character after the tab.
    if (line.rfind("image ", 0) == 0 && tab != std::string::npos && tab + 1 < line.size()) {
      image.name = line.substr(6, tab - 6);
      image.path = line.substr(tab + 1);
    } else if (line.rfind("missing ", 0) == 0 && tab != std::string::npos && tab + 1 < line.size()) {
      image.name = line.substr(8, tab - 8);
      image.missing = line.substr(tab + 1);
    } else if (line.rfind("none ", 0) == 0 && line.size() > 5) {
      image.name = line.substr(5);
      image.none = true;
    } else {
      return fail("expected \"image NAME<tab>PATH\", \"missing NAME<tab>REASON\" or \"none NAME\"");
    }
    out.images.push_back(std::move(image));
  }
  long long count = 0;
  if (!next() || !ReadCountLine(line, "faces", 1 << 30, count)) return fail("expected \"faces N\"");
  if (static_cast<size_t>(count) != faces) return fail(Say(count, " faces; the mesh has ", faces));
  // Room for the faces the text can hold (a face line has at least 14 bytes: "-1 0 0 0 0 0 0"),
  // not for what a damaged count claims.
  out.faces.reserve(std::min(faces, text.size() / 14));
  for (long long i = 0; i < count; ++i) {
    if (!next()) return fail("the face list ends early");
    const std::vector<std::string> w = Words(line);
    long long image = 0;
    FaceTexturing f;
    // A face line has 7 words (the image number and six coordinates) or 16 (nine colour bytes
    // more). With no images, -1 is the only image number allowed.
    if ((w.size() != 7 && w.size() != 16) || !ReadWhole(w[0], -1, images - 1, image))
      return fail(Say("expected an image number from -1 to ", images - 1,
                      " and six coordinates, then nine colour bytes or none"));
    f.image = static_cast<int>(image);
    for (int c = 0; c < 3; ++c)
      if (!ReadFloat(w[1 + 2 * c], f.u[c]) || !ReadFloat(w[2 + 2 * c], f.v[c]))
        return fail("a coordinate is not a finite number");
    f.coloured = w.size() == 16;
    for (int k = 0; f.coloured && k < 9; ++k) {
      long long byte = 0;
      if (!ReadWhole(w[7 + k], 0, 255, byte)) return fail("a colour is not a whole number from 0 to 255");
      // Word 7 + k holds corner k / 3, channel k % 3. For example, k = 4 is corner 1's second
      // byte, the order the formatter writes them in.
      f.rgb[k / 3][k % 3] = static_cast<uint8_t>(byte);
    }
    out.faces.push_back(f);
  }
  if (next()) return fail("more lines than the file has faces");
  texturing = std::move(out);
  return true;
}

int16_t TexelCoordinate(double t, int size) {
  // t × size − 0.5 to the nearest whole number, halves up, is the floor of t × size.
  const double texel = std::floor(t * size);
  // Inside 0 … 1 the floor is clamped to the picture. With size 256, t = 0.5 gives 128, and t =
  // 1.0 gives 256, which is clamped to 255.
  if (t >= 0.0 && t <= 1.0) return static_cast<int16_t>(std::min<double>(std::max(texel, 0.0), size - 1));
  // Beyond 0 … 1 the texel keeps its low 16 bits; a value past 64-bit range has none to keep.
  const double wrapped = std::fmod(texel, 65536.0);
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<int64_t>(wrapped) & 0xFFFF));
}

}  // namespace kyr
