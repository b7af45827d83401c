/*
 * Writes and reads the ".frames" text that carries an animated file's further frames: a magic
 * line, the frame, rate and vertex counts, then one "A B C" line per vertex of each further frame.
 * FormatMeshFrames takes the vertex count from the first further frame. ParseMeshFrames checks
 * that count against the mesh's own, so the caller must know obj.$$$'s vertex count before reading
 * this file.
 */
#include "import/mesh_frames.h"

#include "io/message.h"
#include "io/text_lines.h"

namespace kyr {
namespace {

constexpr char kMagic[] = "KYRFRAMES1";

}  // namespace

std::string FramesOutputPath(const std::string& output) { return output + ".frames"; }

std::string FormatMeshFrames(const MeshFrames& frames) {
  // With a single frame there is no further frame to count, so "vertices 0" is written. The parser
  // checks the count only when there is more than one frame, so such a file still reads back.
  const size_t vertices = frames.more.empty() ? 0 : frames.more[0].size();
  std::string text = Say(kMagic, "\nframes ", frames.frames, "\nrate ", frames.rate, "\nvertices ", vertices, "\n");
  for (const auto& frame : frames.more)
    for (const auto& v : frame) text += Say(v[0], " ", v[1], " ", v[2], "\n");
  return text;
}

bool ParseMeshFrames(const std::string& text, const std::string& name, size_t vertices, MeshFrames& frames,
                     std::string& error) {
  TextLines lines(text, name);
  // "KEY N" with N in lo … hi.
  auto count = [&](const char* key, long long lo, long long hi, long long& n) {
    const std::vector<std::string> w = lines.Next() ? Words(lines.line()) : std::vector<std::string>();
    return w.size() == 2 && w[0] == key && ReadWhole(w[1], lo, hi, n);
  };
  if (!lines.Next() || lines.line() != kMagic) return lines.Fail(Say("expected \"", kMagic, "\""), error);
  long long n = 0, rate = 0, v = 0;
  if (!count("frames", 1, kMaxFrames, n))
    return lines.Fail(Say("expected \"frames N\" with N from 1 to ", kMaxFrames), error);
  if (!count("rate", 0, 1000, rate)) return lines.Fail("expected \"rate R\" with R from 0 to 1000", error);
  if (!count("vertices", 0, 1 << 20, v)) return lines.Fail("expected \"vertices V\"", error);
  if (n > 1 && static_cast<size_t>(v) != vertices) return lines.Fail(Say(v, " vertices; the mesh has ", vertices), error);
  MeshFrames out;
  out.frames = static_cast<int>(n);
  out.rate = static_cast<int>(rate);
  // "frames 3" with 4 vertices gives two further frames and eight coordinate lines. Each frame
  // reads the mesh's count of lines, which the check above has made equal to V whenever a frame is
  // present.
  out.more.resize(static_cast<size_t>(n - 1));
  for (auto& frame : out.more) {
    frame.reserve(vertices);
    for (size_t i = 0; i < vertices; ++i) {
      if (!lines.Next()) return lines.Fail("the vertex list ends early", error);
      const std::vector<std::string> w = Words(lines.line());
      std::array<int16_t, 3> p{};
      long long c = 0;
      if (w.size() != 3) return lines.Fail("expected three whole numbers", error);
      for (int k = 0; k < 3; ++k) {
        if (!ReadWhole(w[k], -32768, 32767, c)) return lines.Fail("a coordinate is not a whole 16-bit number", error);
        p[k] = static_cast<int16_t>(c);
      }
      frame.push_back(p);
    }
  }
  // Any line after the last vertex fails the parse, and `frames` is left as it was.
  if (lines.Next()) return lines.Fail("more lines than the frames have vertices", error);
  frames = std::move(out);
  return true;
}

}  // namespace kyr
