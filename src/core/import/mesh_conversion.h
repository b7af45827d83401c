#pragma once
// What the editor asks of the converter for a mesh file of any format assimp reads, and the
// argument vectors that carry it:
//
//   conv.exe -b [-s SCALE] [-n] [-S] [-F] [-p LIST] [-t TEXTURING] INPUT OUTPUT
//   conv.exe -e [-n] [-S] [-p LIST] INPUT
//   conv.exe -l
//
// "-b" writes the picked meshes joined into OUTPUT ("obj.$$$", layout in converter_output.h) and,
// with "-t", their texture coordinates, images and corner colours into TEXTURING
// (mesh_texturing.h); with "-F", the further frames of an animated file (MD2 and MD3 keyframes,
// glTF morph targets) into "OUTPUT.frames" (mesh_frames.h). "-e" writes
// nothing: it prints the size report (converter_extent.h) of the picked meshes and one line per
// mesh of the file. "-l" prints the file name extensions assimp reads, one "*.ext" per line.
// "-n": texture coordinates and images are left out (vertices that differ only in them are then
// joined); the corner colours still come with "-t". "-S": the joined mesh is simplified to fit an object (2250 vertices, 4500 faces).
// "-p": the meshes to take, 0-based numbers in file order separated by commas (all without it).

#include <string>
#include <vector>

#include "import/converter_run.h"

namespace kyr {

struct MeshConversion {
  double scale = 1.0;
  std::vector<int> picks;  // empty: every mesh
  bool texture = true;     // texture coordinates and images come along
  bool simplify = false;
  bool all_frames = false;  // every frame of an animated file ("-F"), into "<output>.frames"
};

std::vector<std::string> MeshConverterArguments(const std::string& converter, const std::string& input,
                                                const std::string& output, const std::string& texturing,
                                                const MeshConversion& conversion);
std::vector<std::string> MeshExtentArguments(const std::string& converter, const std::string& input,
                                             const MeshConversion& conversion);

// "0,2,5": the picks as "-p" takes them.
std::string FormatPicks(const std::vector<int>& picks);
// Reads "-p"'s text: numbers 0 … 32767 separated by commas, at least one. False when it is not.
bool ParsePicks(const std::string& text, std::vector<int>& picks);

// The extensions the converter reads ("conv.exe -l"): "*.obj", "*.glb", … as file masks. False
// with `error` when the converter cannot be run or prints nothing.
bool ListConverterFormats(const std::string& converter, const ConverterRunOptions& options,
                          std::vector<std::string>& masks, std::string& error);

}  // namespace kyr
