// Fuzz target: the converter's further frames of an animated file (beside "obj.$$$"). Any input is
// read or refused with a message naming the file and a line; read frames hold the mesh's vertex
// count each, and written again read the same.

#include <cstdlib>
#include <string>

#include "fuzz_check.h"
#include "import/mesh_frames.h"

using namespace kyr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(data, data + size);
  // The vertex count the mesh would have: the one the text claims, when it claims one, kept to
  // what the text can hold so that a claim costs nothing.
  const size_t at = text.find("\nvertices ");
  const size_t vertices =
      at == std::string::npos ? 0 : std::min<size_t>(std::strtoul(text.c_str() + at + 10, nullptr, 10), size);
  MeshFrames frames;
  std::string error;
  if (!ParseMeshFrames(text, "frames", vertices, frames, error)) {
    FUZZ_CHECK(error.rfind("frames: line ", 0) == 0, "a refusal names the file and the line: " + error);
    return 0;
  }
  FUZZ_CHECK(frames.frames >= 1 && frames.frames <= 256, "the frame count is one an object holds");
  FUZZ_CHECK(frames.more.size() == size_t(frames.frames - 1), "every further frame is there");
  for (const auto& frame : frames.more) FUZZ_CHECK(frame.size() == vertices, "each frame holds the mesh's vertices");
  if (frames.frames == 1) return 0;
  const std::string written = FormatMeshFrames(frames);
  MeshFrames again;
  FUZZ_CHECK(ParseMeshFrames(written, "again", vertices, again, error), "the written frames are refused: " + error);
  FUZZ_CHECK(FormatMeshFrames(again) == written, "written and read again differs");
  return 0;
}
