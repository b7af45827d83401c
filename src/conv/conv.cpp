// conv.exe: turns a 3DS file into the editor's mesh file "obj.$$$" (layout in
// core/import/converter_output.h; what the conversion does in convert_3ds.h).
//
//   conv.exe -b INPUT.3ds OUTPUT
//
// Exit status: 0 when OUTPUT was written; 1 with a message on stderr when the input cannot be
// read, is not a 3DS file, is damaged (also when it claims more data than memory can hold: "damaged
// 3DS file: it claims more data than it holds"), has no mesh, or does not fit the output (OUTPUT is
// then not written); 2 on wrong arguments. OUTPUT is written to a temporary file and renamed, so it
// never exists half written.

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "convert_3ds.h"
#include "import/converter_output.h"
#include "io/file_io.h"

namespace {

constexpr uint64_t kMaxInputBytes = 256ull << 20;

bool Convert(const std::string& input, const std::string& output, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!kyr::ReadWholeFile(input, bytes, error, kMaxInputBytes)) return false;
  kyr::ConvertedMesh mesh;
  if (!kyr::conv::Convert3dsBytes(bytes, input, mesh, error)) return false;
  std::vector<uint8_t> out;
  if (!kyr::SerializeConvertedMesh(mesh, out, error)) {
    error = input + ": " + error;
    return false;
  }
  return kyr::WriteFileAtomically(output, out, error);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || std::string(argv[1]) != "-b") {
    std::fprintf(stderr, "conv.exe: usage: conv.exe -b INPUT.3ds OUTPUT\n");
    return 2;
  }
  const std::string input = argv[2], output = argv[3];
  if (input.empty()) {
    std::fprintf(stderr, "conv.exe: no input file given\n");
    return 1;
  }
  std::string error;
  try {
    if (Convert(input, output, error)) return 0;
  } catch (const std::bad_alloc&) {
    error = input + ": " + kyr::conv::kClaimsTooMuch;
  } catch (const std::exception& e) {
    error = input + ": " + e.what();
  }
  std::fprintf(stderr, "conv.exe: %s\n", error.c_str());
  return 1;
}
