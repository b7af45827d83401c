// conv.exe: turns a 3DS file into the editor's mesh file "obj.$$$" (layout in
// core/import/converter_output.h; what the conversion does in convert_3ds.h).
//
//   conv.exe -b [-s SCALE] INPUT.3ds OUTPUT
//   conv.exe -e INPUT.3ds
//
// SCALE (a number above 0, "0.1", "100") multiplies every coordinate before it is rounded to a
// whole unit; without it the coordinates are the file's own. "-e" writes no file: it prints the
// mesh's counts and the bounds of its coordinates on stdout (the size report, layout in
// core/import/converter_extent.h), so that the editor can show how large the mesh comes out at
// each scale before anything is imported.
//
// Exit status: 0 when OUTPUT was written (or the report printed); 1 with a message on stderr when the input cannot be
// read, is not a 3DS file, is damaged (also when it claims more data than memory can hold: "damaged
// 3DS file: it claims more data than it holds"), has no mesh, or does not fit the output (OUTPUT is
// then not written); 2 on wrong arguments. OUTPUT is written to a temporary file and renamed, so it
// never exists half written.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "convert_3ds.h"
#include "import/converter_output.h"
#include "io/file_io.h"

namespace {

constexpr uint64_t kMaxInputBytes = 256ull << 20;

constexpr char kUsage[] = "conv.exe: usage: conv.exe -b [-s SCALE] INPUT.3ds OUTPUT\n"
                          "       conv.exe -e INPUT.3ds\n";

// A scale as the command line gives it: the whole text a finite number above 0.
bool ParseScale(const char* text, double& scale) {
  char* end = nullptr;
  scale = std::strtod(text, &end);
  return end != text && *end == '\0' && std::isfinite(scale) && scale > 0.0;
}

bool Convert(const std::string& input, const std::string& output, double scale, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!kyr::ReadWholeFile(input, bytes, error, kMaxInputBytes)) return false;
  kyr::ConvertedMesh mesh;
  if (!kyr::conv::Convert3dsBytes(bytes, input, mesh, error, scale)) return false;
  std::vector<uint8_t> out;
  if (!kyr::SerializeConvertedMesh(mesh, out, error)) {
    error = input + ": " + error;
    return false;
  }
  return kyr::WriteFileAtomically(output, out, error);
}

bool Measure(const std::string& input, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!kyr::ReadWholeFile(input, bytes, error, kMaxInputBytes)) return false;
  kyr::ConverterExtent extent;
  if (!kyr::conv::Measure3dsBytes(bytes, input, extent, error)) return false;
  const std::string report = kyr::FormatConverterExtent(extent);
  if (std::fwrite(report.data(), 1, report.size(), stdout) != report.size() || std::fflush(stdout) != 0) {
    error = "cannot write the size report to the standard output";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool measure = argc == 3 && std::string(argv[1]) == "-e";
  const bool scaled = argc == 6 && std::string(argv[1]) == "-b" && std::string(argv[2]) == "-s";
  if (!measure && !scaled && (argc != 4 || std::string(argv[1]) != "-b")) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  double scale = 1.0;
  if (scaled && !ParseScale(argv[3], scale)) {
    std::fprintf(stderr, "conv.exe: -s %s: the scale must be a number above 0\n%s", argv[3], kUsage);
    return 2;
  }
  const std::string input = argv[scaled ? 4 : 2];
  if (input.empty()) {
    std::fprintf(stderr, "conv.exe: no input file given\n");
    return 1;
  }
  std::string error;
  try {
    if (measure ? Measure(input, error) : Convert(input, argv[scaled ? 5 : 3], scale, error)) return 0;
  } catch (const std::bad_alloc&) {
    error = input + ": " + kyr::conv::kClaimsTooMuch;
  } catch (const std::exception& e) {
    error = input + ": " + e.what();
  }
  std::fprintf(stderr, "conv.exe: %s\n", error.c_str());
  return 1;
}
