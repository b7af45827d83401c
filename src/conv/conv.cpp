// conv.exe: turns a mesh file of any format assimp reads into the editor's mesh file "obj.$$$"
// (layout in core/import/converter_output.h), with the texture coordinates and images beside it
// (core/import/mesh_texturing.h); what the conversion does is in convert_mesh.h.
//
//   conv.exe -b [-s SCALE] [-n] [-S] [-F] [-p LIST] [-t TEXTURING] INPUT OUTPUT
//   conv.exe -e [-n] [-S] [-p LIST] INPUT
//   conv.exe -l
//
// SCALE (a number above 0, "0.1", "100") multiplies every coordinate before it is rounded to a
// whole unit; without it the coordinates are the file's own. "-n" leaves texture coordinates and
// images out, "-S" simplifies the joined mesh to fit an object, "-p" picks meshes (0-based, comma
// separated; all without it), "-t" names the texture coordinates' and colours' output (embedded
// images are written beside it), "-F" writes every frame of an animated file: the first into
// OUTPUT, the others into "OUTPUT.frames". "-e" writes no file: it prints the picked meshes' counts and the bounds of
// their coordinates on stdout, then a line per mesh of the file (the size report, layout in
// core/import/converter_extent.h). "-l" prints the extensions assimp reads, one "*.ext" a line.
// A file named *.3ds is checked for its main chunk first, as the 3DS import has always done.
//
// Exit status: 0 when OUTPUT was written (or the report printed); 1 with a message on stderr when
// the input cannot be read, is not in a format assimp reads, is damaged (also when it claims more
// data than memory can hold), has no mesh, or does not fit the output (OUTPUT is then not
// written); 2 on wrong arguments. OUTPUT, TEXTURING and the frames are written to temporary files
// and renamed, so none exists half written; OUTPUT is written last.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "convert_mesh.h"
#include "import/converter_output.h"
#include "import/mesh_conversion.h"
#include "import/mesh_frames.h"
#include "io/file_io.h"

namespace {

constexpr uint64_t kMax3dsBytes = 256ull << 20;

constexpr char kUsage[] = "conv.exe: usage: conv.exe -b [-s SCALE] [-n] [-S] [-F] [-p LIST] [-t TEXTURING] INPUT OUTPUT\n"
                          "       conv.exe -e [-n] [-S] [-p LIST] INPUT\n"
                          "       conv.exe -l\n";

// A scale as the command line gives it: the whole text a finite number above 0.
bool ParseScale(const char* text, double& scale) {
  char* end = nullptr;
  scale = std::strtod(text, &end);
  return end != text && *end == '\0' && std::isfinite(scale) && scale > 0.0;
}

bool Convert(const std::string& input, const std::string& output, const std::string& texturing_path,
             const kyr::MeshConversion& conversion, std::string& error) {
  kyr::ConvertedMesh mesh;
  kyr::MeshTexturing texturing;
  kyr::MeshFrames frames;
  // The 3DS import's "-b IN OUT": no hand-over, no choices.
  if (kyr::conv::IsNamed3ds(input) && texturing_path.empty() && conversion.picks.empty() && !conversion.simplify &&
      !conversion.all_frames) {
    std::vector<uint8_t> bytes;
    if (!kyr::ReadWholeFile(input, bytes, error, kMax3dsBytes)) return false;
    if (!kyr::conv::Convert3dsBytes(bytes, input, mesh, error, conversion.scale)) return false;
  } else {
    if (!kyr::conv::ConvertMesh({input, nullptr, ""}, conversion, mesh, texturing_path.empty() ? nullptr : &texturing,
                                texturing_path, error, conversion.all_frames ? &frames : nullptr))
      return false;
    // Over an object's limits the import would refuse it: say so here, with the way out.
    if (!kyr::ConvertedMeshFitsObject(static_cast<int>(mesh.vertices.size()), static_cast<int>(mesh.faces.size()),
                                      input, error)) {
      error += " (\"-S\" simplifies it to fit)";
      return false;
    }
  }
  std::vector<uint8_t> out;
  if (!kyr::SerializeConvertedMesh(mesh, out, error)) {
    error = input + ": " + error;
    return false;
  }
  const auto write_text = [&error](const std::string& path, const std::string& text) {
    return kyr::WriteFileAtomically(path, std::vector<uint8_t>(text.begin(), text.end()), error);
  };
  if (!texturing_path.empty() && !write_text(texturing_path, kyr::FormatMeshTexturing(texturing))) return false;
  if (conversion.all_frames && !write_text(kyr::FramesOutputPath(output), kyr::FormatMeshFrames(frames))) return false;
  return kyr::WriteFileAtomically(output, out, error);
}

bool Print(const std::string& text, std::string& error) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    error = "cannot write to the standard output";
    return false;
  }
  return true;
}

bool Measure(const std::string& input, const kyr::MeshConversion& conversion, std::string& error) {
  kyr::ConverterExtent extent;
  if (kyr::conv::IsNamed3ds(input) && conversion.texture && conversion.picks.empty() && !conversion.simplify) {
    // The 3DS import's report: the four lines, as before.
    std::vector<uint8_t> bytes;
    if (!kyr::ReadWholeFile(input, bytes, error, kMax3dsBytes)) return false;
    if (!kyr::conv::Measure3dsBytes(bytes, input, extent, error)) return false;
    kyr::ConverterExtent listed;
    if (kyr::conv::MeasureMesh({input, &bytes, "3ds"}, conversion, listed, error)) extent.meshes = listed.meshes;
    error.clear();
  } else if (!kyr::conv::MeasureMesh({input, nullptr, ""}, conversion, extent, error)) {
    return false;
  }
  return Print(kyr::FormatConverterExtent(extent), error);
}

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "-l") {
    std::string text, error;
    for (const std::string& mask : kyr::conv::ReadableMasks()) text += mask + "\n";
    if (Print(text, error)) return 0;
    std::fprintf(stderr, "conv.exe: %s\n", error.c_str());
    return 1;
  }
  if (args.empty() || (args[0] != "-b" && args[0] != "-e")) return Usage();
  const bool measure = args[0] == "-e";
  kyr::MeshConversion conversion;
  std::string texturing;
  size_t i = 1;
  for (; i < args.size() && args[i].size() == 2 && args[i][0] == '-'; ++i) {
    const char flag = args[i][1];
    const bool takes_value = flag == 's' || flag == 'p' || flag == 't';
    if (takes_value && i + 1 >= args.size()) return Usage();
    if (flag == 's' && !measure) {
      if (!ParseScale(args[++i].c_str(), conversion.scale)) {
        std::fprintf(stderr, "conv.exe: -s %s: the scale must be a number above 0\n%s", args[i].c_str(), kUsage);
        return 2;
      }
    } else if (flag == 'p') {
      if (!kyr::ParsePicks(args[++i], conversion.picks)) {
        std::fprintf(stderr, "conv.exe: -p %s: expected mesh numbers separated by commas\n%s", args[i].c_str(), kUsage);
        return 2;
      }
    } else if (flag == 't' && !measure) {
      texturing = args[++i];
    } else if (flag == 'n') {
      conversion.texture = false;
    } else if (flag == 'S') {
      conversion.simplify = true;
    } else if (flag == 'F') {
      conversion.all_frames = true;
    } else {
      return Usage();
    }
  }
  // The 3DS import's "-b IN OUT" converts without texture coordinates, as it always has; a
  // texture hand-over ("-t") brings them.
  if (!measure && texturing.empty()) conversion.texture = false;
  if (args.size() - i != (measure ? 1u : 2u)) return Usage();
  const std::string input = args[i];
  if (input.empty()) {
    std::fprintf(stderr, "conv.exe: no input file given\n");
    return 1;
  }
  std::string error;
  try {
    if (measure ? Measure(input, conversion, error) : Convert(input, args[i + 1], texturing, conversion, error))
      return 0;
  } catch (const std::bad_alloc&) {
    error = input + ": " + kyr::conv::kClaimsTooMuchMesh;
  } catch (const std::exception& e) {
    error = input + ": " + e.what();
  }
  std::fprintf(stderr, "conv.exe: %s\n", error.c_str());
  return 1;
}
