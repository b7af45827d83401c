/*
 * Writes, reads and uses the converter's size report. FormatConverterExtent emits the header lines
 * and then one line per mesh through MeshLines. ParseConverterExtent accepts exactly that order,
 * so a change to one side must be made on the other. Measure3dsFile and MeasureMeshFile differ
 * only in the argument vector they give RunConverterProgram, and both parse the captured standard
 * output. PickedMeshes and Imported3dsExtent derive sizes from a parsed report without running
 * anything.
 */
#include "import/converter_extent.h"

#include <algorithm>
#include <cstdint>
#include <charconv>
#include <sstream>
#include <utility>

#include "import/mesh_conversion.h"
#include "io/message.h"

namespace kyr {
namespace {

// std::to_chars without a format writes the shortest text that reads back as the same double, in
// the "C" form whatever the locale, so ReadDouble recovers the exact bound.
std::string Number(double v) {
  char text[64];
  const std::to_chars_result written = std::to_chars(text, text + sizeof text, v);
  return std::string(text, written.ptr);
}

// The words of one line, split at white space.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The whole word must be a number, so "1x" is refused, and so is "+1" because from_chars takes no
// plus sign.
bool ReadDouble(const std::string& text, double& v) {
  const char* end = text.data() + text.size();
  const std::from_chars_result r = std::from_chars(text.data(), end, v);
  return r.ec == std::errc() && r.ptr == end;
}

// Too large a number fails in from_chars, and "-3" parses but is refused by the v >= 0 test.
bool ReadCount(const std::string& text, int& v) {
  const char* end = text.data() + text.size();
  const std::from_chars_result r = std::from_chars(text.data(), end, v);
  return r.ec == std::errc() && r.ptr == end && v >= 0;
}

// Each mesh gives one line, for example "mesh 8 12 0 uv -1 -1 -1 1 1 1 Box01"; the min corner
// comes before the max corner.
std::string MeshLines(const ConverterExtent& extent) {
  std::string text;
  for (const ConverterMeshEntry& m : extent.meshes) {
    text += Say("mesh ", m.vertices, " ", m.faces, " ", m.bounds.nonfinite, " ", m.textured ? "uv" : "-");
    for (const double* b : {m.bounds.min, m.bounds.max})
      for (int a = 0; a < 3; ++a) text += " " + Number(b[a]);
    // A name is one line of the report.
    std::string name = m.name;
    // Only line feeds are replaced, because the parser splits the report at them; spaces stay,
    // since ReadMeshLine takes the whole rest of the line as the name.
    std::replace(name.begin(), name.end(), '\n', ' ');
    text += " " + name + "\n";
  }
  return text;
}

// "mesh V F K T X Y Z X Y Z NAME": the eleven words, each after one space, then the name.
bool ReadMeshLine(const std::string& line, ConverterMeshEntry& m) {
  // Splits at single spaces rather than with Words, so the name keeps its own spaces and may be
  // empty: "mesh 8 12 0 uv -1 -1 -1 1 1 1 " gives eleven words and the name "". Two spaces in a
  // row give an empty word, which fails the number checks.
  std::vector<std::string> w;
  size_t at = 0;
  for (int i = 0; i < 11; ++i) {
    const size_t space = line.find(' ', at);
    if (space == std::string::npos) return false;
    w.push_back(line.substr(at, space - at));
    at = space + 1;
  }
  // Refusing more non-finite vertices than vertices keeps the subtraction below from going
  // negative.
  if (w[0] != "mesh" || !ReadCount(w[1], m.vertices) || !ReadCount(w[2], m.faces) ||
      !ReadCount(w[3], m.bounds.nonfinite) || m.bounds.nonfinite > m.vertices || (w[4] != "uv" && w[4] != "-"))
    return false;
  m.textured = w[4] == "uv";
  for (int a = 0; a < 3; ++a)
    if (!ReadDouble(w[5 + a], m.bounds.min[a]) || !ReadDouble(w[8 + a], m.bounds.max[a])) return false;
  // The finite count is derived, not written: 8 vertices with 2 non-finite give 6.
  m.bounds.vertices = m.vertices - m.bounds.nonfinite;
  m.name = line.substr(at);
  return true;
}

}  // namespace

// Optional lines are left out at their defaults, so a 3DS report of 3 vertices and 1 face with
// finite bounds is just the four lines vertices, faces, min and max.
std::string FormatConverterExtent(const ConverterExtent& extent) {
  std::string text = Say("vertices ", extent.vertices, "\nfaces ", extent.faces, "\n");
  if (extent.bounds.nonfinite > 0) text += Say("nonfinite ", extent.bounds.nonfinite, "\n");
  if (extent.bounds.vertices > 0) {
    text += "min " + Number(extent.bounds.min[0]) + " " + Number(extent.bounds.min[1]) + " " +
            Number(extent.bounds.min[2]) + "\n";
    text += "max " + Number(extent.bounds.max[0]) + " " + Number(extent.bounds.max[1]) + " " +
            Number(extent.bounds.max[2]) + "\n";
  }
  // One frame is the default the parser assumes when the line is absent.
  if (extent.frames > 1) text += Say("frames ", extent.frames, "\n");
  return text + MeshLines(extent);
}

// Header words are split at any white space, so a trailing CR is tolerated there, while a mesh
// line keeps it as part of the name. Every line after the optional ones must be a mesh line,
// including an empty one.
bool ParseConverterExtent(const std::string& text, const std::string& name, ConverterExtent& extent,
                          std::string& error) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ConverterExtent out;
  // Indices are 0-based and reported 1-based, with the line quoted up to 80 characters; an index
  // past the end reports where the text ran out instead.
  auto fail = [&](size_t line, const std::string& what) {
    error = line < lines.size() ? Say(name, ": size report line ", line + 1, " \"", lines[line].substr(0, 80), "\": ", what)
                                : Say(name, ": size report ends before line ", line + 1, ": ", what);
    return false;
  };
  // A missing line yields no words, so the checks below fail with a message rather than indexing
  // past the end.
  auto words = [&](size_t i) { return i < lines.size() ? Words(lines[i]) : std::vector<std::string>(); };
  const char* const counts[2] = {"vertices", "faces"};
  int* const count_values[2] = {&out.vertices, &out.faces};
  // The first two lines must be exactly "vertices N" and "faces N", in that order.
  for (size_t i = 0; i < 2; ++i) {
    const std::vector<std::string> w = words(i);
    if (w.size() != 2 || w[0] != counts[i] || !ReadCount(w[1], *count_values[i]))
      return fail(i, Say("expected \"", counts[i], " N\""));
  }
  size_t next = 2;
  // Checked against the vertex count already read, so "nonfinite 4" after "vertices 3" is refused.
  if (const std::vector<std::string> w = words(next); !w.empty() && w[0] == "nonfinite") {
    if (w.size() != 2 || !ReadCount(w[1], out.bounds.nonfinite) || out.bounds.nonfinite > out.vertices)
      return fail(next, Say("expected \"nonfinite N\", N at most the ", out.vertices, " vertices"));
    ++next;
  }
  // The bounds are there exactly when some vertex is finite.
  out.bounds.vertices = out.vertices - out.bounds.nonfinite;
  const char* const bounds[2] = {"min", "max"};
  double* const bound_values[2] = {out.bounds.min, out.bounds.max};
  // Runs only when some vertex is finite. With vertices 3 and nonfinite 3 no min or max is
  // expected, and a min line there falls through to the mesh-line loop and fails.
  for (int b = 0; b < 2 && out.bounds.vertices > 0; ++b, ++next) {
    const std::vector<std::string> w = words(next);
    if (w.size() != 4 || w[0] != bounds[b] || !ReadDouble(w[1], bound_values[b][0]) ||
        !ReadDouble(w[2], bound_values[b][1]) || !ReadDouble(w[3], bound_values[b][2]))
      return fail(next, Say("expected \"", bounds[b], " X Y Z\""));
  }
  // "frames 0" is refused; frames stays 1 without the line.
  if (const std::vector<std::string> w = words(next); !w.empty() && w[0] == "frames") {
    if (w.size() != 2 || !ReadCount(w[1], out.frames) || out.frames < 1) return fail(next, "expected \"frames N\"");
    ++next;
  }
  for (size_t i = next; i < lines.size(); ++i) {
    ConverterMeshEntry m;
    if (!ReadMeshLine(lines[i], m)) return fail(i, "expected \"mesh V F K uv|- MIN MAX NAME\"");
    out.meshes.push_back(std::move(m));
  }
  // `extent` changes only on success; every failure above leaves it as it was.
  extent = out;
  return true;
}

std::vector<std::string> ConverterExtentArguments(const std::string& converter, const std::string& input) {
  return {converter, "-e", input};
}

bool Measure3dsFile(const std::string& converter, const std::string& input, const ConverterRunOptions& options,
                    ConverterExtent& extent, std::string& error) {
  std::string report;
  if (!RunConverterProgram(ConverterExtentArguments(converter, input), input, options, &report, error)) return false;
  // Errors in the report name the converter, not the input file.
  return ParseConverterExtent(report, converter, extent, error);
}

bool MeasureMeshFile(const std::string& converter, const std::string& input, const MeshConversion& conversion,
                     const ConverterRunOptions& options, ConverterExtent& extent, std::string& error) {
  std::string report;
  if (!RunConverterProgram(MeshExtentArguments(converter, input, conversion), input, options, &report, error))
    return false;
  return ParseConverterExtent(report, converter, extent, error);
}

// Swaps the second and third coordinate of both corners into the project's (a, c, b) order before
// scaling. For example, min (10, 20, 30) becomes (10, 30, 20).
MeshExtent Imported3dsExtent(const ConverterExtent& extent, double scale) {
  MeshBounds b = extent.bounds;
  std::swap(b.min[1], b.min[2]);
  std::swap(b.max[1], b.max[2]);
  return ScaledExtent({b}, scale, CoordinateRounding::Nearest);
}

// Sums are kept in 64 bits and clamped to INT32_MAX at the end. Picks outside list.meshes are
// skipped, while a pick listed twice is counted twice.
ConverterExtent PickedMeshes(const ConverterExtent& list, const std::vector<int>& picks) {
  ConverterExtent picked;
  int64_t vertices = 0, faces = 0, nonfinite = 0;
  for (int r : picks) {
    if (r < 0 || static_cast<size_t>(r) >= list.meshes.size()) continue;
    const ConverterMeshEntry& m = list.meshes[static_cast<size_t>(r)];
    vertices += m.vertices;
    faces += m.faces;
    const MeshBounds& b = m.bounds;
    nonfinite += b.nonfinite;
    // A mesh with no finite vertex adds to the counts but leaves the bounds alone.
    if (b.vertices == 0) continue;
    for (int a = 0; a < 3; ++a) {
      // The first mesh with finite vertices seeds the bounds, and later ones widen them. The seed
      // test holds for all three axes because bounds.vertices is updated only after this loop.
      picked.bounds.min[a] = picked.bounds.vertices == 0 ? b.min[a] : std::min(picked.bounds.min[a], b.min[a]);
      picked.bounds.max[a] = picked.bounds.vertices == 0 ? b.max[a] : std::max(picked.bounds.max[a], b.max[a]);
    }
    picked.bounds.vertices = static_cast<int32_t>(std::min<int64_t>(int64_t{picked.bounds.vertices} + b.vertices, INT32_MAX));
  }
  picked.vertices = static_cast<int>(std::min<int64_t>(vertices, INT32_MAX));
  picked.faces = static_cast<int>(std::min<int64_t>(faces, INT32_MAX));
  picked.bounds.nonfinite = static_cast<int32_t>(std::min<int64_t>(nonfinite, INT32_MAX));
  return picked;
}

// "models/ship.md3" with index 2 and an empty name gives "ship.md3 mesh 2".
std::string MeshEntryName(const ConverterMeshEntry& mesh, size_t index, const std::string& file) {
  if (!mesh.name.empty()) return mesh.name;
  const size_t slash = file.find_last_of('/');
  return Say(file.substr(slash == std::string::npos ? 0 : slash + 1), " mesh ", index);
}

}  // namespace kyr
