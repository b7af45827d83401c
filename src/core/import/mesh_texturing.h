#pragma once
// The texture coordinates, images and corner colours of a converted mesh: conv.exe writes them
// into a file of their own beside "obj.$$$" (which stays as the 3DS import reads it), and the
// import puts them on the faces after the geometry.
//
// The file is text, lines ending in "\n":
//   KYRUV1
//   images N
//   image NAME<tab>PATH        N lines: an image as the mesh file names it (for a slot's name) and
//   missing NAME<tab>WHY       the file to read (absolute, or relative to the working directory),
//   none NAME                  or one the converter could not hand over, or none at all: faces
//                              with coordinates whose material names no image (NAME: the mesh file)
//   faces F                    F equals the face count of "obj.$$$"
//   I U0 V0 U1 V1 U2 V2 [C]    F lines: image number (-1: none), the corners' coordinates, and for
//                              a face of coloured vertices C = R0 G0 B0 R1 G1 B1 R2 G2 B2, the
//                              corners' colours as sRGB bytes 0 … 255
// U runs right and V runs down over the image, both 0 … 1 across it (the converter has turned
// each format's own convention into this one); numbers in the "C" form.

#include <cstdint>
#include <string>
#include <vector>

#include "model/project_model.h"

namespace kyr {

struct MeshImage {
  std::string name;     // as the mesh file names it ("wood.png", "BoxTextured.glb image 0"); for
                        // `none`, the mesh file's name
  std::string path;     // the file to read; empty when the converter could not hand it over
  std::string missing;  // "NAME: REASON" (WHY above) when path is empty and the material names an image
  bool none = false;    // the faces have coordinates, but their material names no image
};

struct FaceTexturing {
  int image = -1;  // index into MeshTexturing::images; -1: the face has no texture
  float u[3] = {0, 0, 0};
  float v[3] = {0, 0, 0};
  bool coloured = false;  // the file gives its corners colours
  uint8_t rgb[3][3] = {};  // corner k: red, green, blue as sRGB bytes
};

struct MeshTexturing {
  std::vector<MeshImage> images;
  std::vector<FaceTexturing> faces;
};

std::string FormatMeshTexturing(const MeshTexturing& texturing);

// Reads the file's text. False with `error` = "<name>: line N: <what>" for anything but the
// layout above: a face naming an image that is not listed, a coordinate that is not a finite
// number, more than 256 images, or a face count other than `faces` (the mesh's).
bool ParseMeshTexturing(const std::string& text, const std::string& name, size_t faces, MeshTexturing& texturing,
                        std::string& error);

// A texture coordinate (0 … 1 across `size` texels) as the texel it names: t × size − 0.5 rounded
// to the nearest whole number, the inverse of the export's (texel + 0.5) / size. Within 0 … 1 it
// is kept in 0 … size − 1, so 0 and 1 give the first and the last texel; beyond, it keeps its
// low 16 bits (the renderer wraps texels).
int16_t TexelCoordinate(double t, int size);

}  // namespace kyr
