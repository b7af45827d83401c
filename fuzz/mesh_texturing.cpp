// Fuzz target: the converter's texture hand-over (texture coordinates and images beside
// "obj.$$$"). Any input is read or refused with a message naming the file and a line; a read
// hand-over written again reads the same, every face names a listed image or none, and every
// coordinate gives a texel of every slot size.

#include <cstdlib>
#include <string>

#include "fuzz_check.h"
#include "import/mesh_texturing.h"

using namespace kyr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(data, data + size);
  // The face count the mesh would have: the one the text claims, when it claims one.
  const size_t at = text.find("\nfaces ");
  const size_t faces = at == std::string::npos ? 0 : std::strtoul(text.c_str() + at + 7, nullptr, 10);
  MeshTexturing t;
  std::string error;
  if (!ParseMeshTexturing(text, "uv", faces, t, error)) {
    FUZZ_CHECK(error.rfind("uv: line ", 0) == 0, "a refusal names the file and the line: " + error);
    return 0;
  }
  FUZZ_CHECK(t.faces.size() == faces, "the face count is the mesh's");
  for (const FaceTexturing& f : t.faces) {
    FUZZ_CHECK(f.image >= -1 && f.image < int(t.images.size()), "a face names a listed image or none");
    for (int size : {1, 3, 256})
      for (int c = 0; c < 3; ++c) {
        const int u = TexelCoordinate(f.u[c], size);
        if (f.u[c] >= 0 && f.u[c] <= 1) FUZZ_CHECK(u >= 0 && u < size, "a coordinate in 0 … 1 names a texel inside");
      }
  }
  const std::string written = FormatMeshTexturing(t);
  MeshTexturing again;
  FUZZ_CHECK(ParseMeshTexturing(written, "again", faces, again, error), "the written hand-over is refused: " + error);
  FUZZ_CHECK(FormatMeshTexturing(again) == written, "written and read again differs");
  return 0;
}
