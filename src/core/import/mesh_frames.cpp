#include "import/mesh_frames.h"

#include <charconv>
#include <sstream>

#include "io/message.h"

namespace kyr {
namespace {

constexpr char kMagic[] = "KYRFRAMES1";

bool ReadWhole(const std::string& text, long long lo, long long hi, long long& v) {
  const char* end = text.data() + text.size();
  const std::from_chars_result r = std::from_chars(text.data(), end, v);
  return !text.empty() && r.ec == std::errc() && r.ptr == end && v >= lo && v <= hi;
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

}  // namespace

std::string FramesOutputPath(const std::string& output) { return output + ".frames"; }

std::string FormatMeshFrames(const MeshFrames& frames) {
  const size_t vertices = frames.more.empty() ? 0 : frames.more[0].size();
  std::string text = Say(kMagic, "\nframes ", frames.frames, "\nrate ", frames.rate, "\nvertices ", vertices, "\n");
  for (const auto& frame : frames.more)
    for (const auto& v : frame) text += Say(v[0], " ", v[1], " ", v[2], "\n");
  return text;
}

bool ParseMeshFrames(const std::string& text, const std::string& name, size_t vertices, MeshFrames& frames,
                     std::string& error) {
  std::istringstream in(text);
  std::string line;
  size_t number = 0;
  auto next = [&] {
    ++number;
    return static_cast<bool>(std::getline(in, line));
  };
  auto fail = [&](const std::string& what) {
    error = Say(name, ": line ", number, ": ", what);
    return false;
  };
  // "KEY N" with N in lo … hi.
  auto count = [&](const char* key, long long lo, long long hi, long long& n) {
    const std::vector<std::string> w = next() ? Words(line) : std::vector<std::string>();
    return w.size() == 2 && w[0] == key && ReadWhole(w[1], lo, hi, n);
  };
  if (!next() || line != kMagic) return fail(Say("expected \"", kMagic, "\""));
  long long n = 0, rate = 0, v = 0;
  if (!count("frames", 1, kMaxFrames, n)) return fail(Say("expected \"frames N\" with N from 1 to ", kMaxFrames));
  if (!count("rate", 0, 1000, rate)) return fail("expected \"rate R\" with R from 0 to 1000");
  if (!count("vertices", 0, 1 << 20, v)) return fail("expected \"vertices V\"");
  if (n > 1 && static_cast<size_t>(v) != vertices) return fail(Say(v, " vertices; the mesh has ", vertices));
  MeshFrames out;
  out.frames = static_cast<int>(n);
  out.rate = static_cast<int>(rate);
  out.more.resize(static_cast<size_t>(n - 1));
  for (auto& frame : out.more) {
    frame.reserve(vertices);
    for (size_t i = 0; i < vertices; ++i) {
      if (!next()) return fail("the vertex list ends early");
      const std::vector<std::string> w = Words(line);
      std::array<int16_t, 3> p{};
      long long c = 0;
      if (w.size() != 3) return fail("expected three whole numbers");
      for (int k = 0; k < 3; ++k) {
        if (!ReadWhole(w[k], -32768, 32767, c)) return fail("a coordinate is not a whole 16-bit number");
        p[k] = static_cast<int16_t>(c);
      }
      frame.push_back(p);
    }
  }
  if (next()) return fail("more lines than the frames have vertices");
  frames = std::move(out);
  return true;
}

}  // namespace kyr
