#pragma once
// The further frames of an animated mesh file (MD2 and MD3 keyframes, glTF morph targets): conv.exe
// writes them with "-F" into a file of their own beside "obj.$$$" ("<output>.frames"), which holds
// the first frame, and the import fills the object's frames from the chosen one on.
//
// The file is text, lines ending in "\n":
//   KYRFRAMES1
//   frames N          every frame of the file, the first (obj.$$$) included; 1 … 256
//   rate R            frames per second the file gives, 0 when it gives none
//   vertices V        equals the vertex count of "obj.$$$"
//   A B C             (N − 1) × V lines: frame 1's vertices, then frame 2's, …, in the converter's
//                     output axes as obj.$$$ holds them, whole 16-bit numbers

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/limits.h"

namespace kyr {

struct MeshFrames {
  int frames = 1;  // every frame, the first included
  int rate = 0;    // frames per second; 0: the file gives none
  // Frames 1 … frames − 1, each the vertices (a, b, c) in obj.$$$'s order.
  std::vector<std::vector<std::array<int16_t, 3>>> more;
};

// "<output>.frames": where the further frames of `output` are written.
std::string FramesOutputPath(const std::string& output);

std::string FormatMeshFrames(const MeshFrames& frames);

// Reads the file's text. False with `error` = "<name>: line N: <what>" for anything but the layout
// above: a frame count outside 1 … 256, a vertex count other than `vertices` (the mesh's), a number
// that is not a whole 16-bit number, a list that ends early or goes on.
bool ParseMeshFrames(const std::string& text, const std::string& name, size_t vertices, MeshFrames& frames,
                     std::string& error);

}  // namespace kyr
