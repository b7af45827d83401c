#pragma once
// conv.exe's conversion, apart from its files so that a fuzzer can run it in one process with
// assimp: the meshes of a 3DS file joined into the converter's output mesh (layout in
// core/import/converter_output.h).
//
// Every mesh of the file is placed by its object's transform and all of them are joined into one
// vertex list and one face list, in the coordinates the 3DS file stores: no master scale and no
// change of axes (the importer swaps the second and third coordinates itself). Vertices at the same
// position within one mesh are shared; texture coordinates, normals and materials are dropped.
//
// Coordinates become 16-bit values by rounding to the nearest integer, halves away from zero: the
// file's floats carry rounding noise from the object transforms (a stored 10 comes back as
// 9.9999995), which truncation would turn into 9. A coordinate outside −32768 … 32767 after
// rounding does not fit 16 bits: the conversion fails and names the mesh and the value rather than
// wrapping it or flattening the model against a clamp.

#include <cstdint>
#include <string>
#include <vector>

#include "import/converter_extent.h"
#include "import/converter_output.h"

namespace kyr::conv {

// What conv.exe says of a file whose counts make the reader ask for more memory than there is
// (a key track of 0xFFFFFFFF keys in a file of a few hundred bytes).
constexpr char kClaimsTooMuch[] = "damaged 3DS file: it claims more data than it holds";

// Converts the bytes of a 3DS file, every coordinate multiplied by `scale` before it is rounded
// (1: the file's own units, exactly). False with `error` = "<name>: <reason>" when the bytes are
// empty, do not start with the main chunk, cannot be read by assimp (its reason, or kClaimsTooMuch
// when it ran out of memory), hold no mesh with faces, or hold a coordinate outside 16 bits.
bool Convert3dsBytes(const std::vector<uint8_t>& bytes, const std::string& name, ConvertedMesh& mesh,
                     std::string& error, double scale = 1.0);

// The counts and coordinate bounds of the mesh Convert3dsBytes would make, before any scale and
// rounding, so that nothing is refused for its range ("conv.exe -e"). False with `error` for the
// reasons Convert3dsBytes gives, the range excepted.
bool Measure3dsBytes(const std::vector<uint8_t>& bytes, const std::string& name, ConverterExtent& extent,
                     std::string& error);

}  // namespace kyr::conv
