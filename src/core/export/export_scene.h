#pragma once
// The Project as meshes for export, format-free: which faces go, with which look, and the
// corners they share. The writers (gltf_writer.h, obj_writer.h) turn it into files.
//
// Looks. Each face is exported as the object view's MAP drawing shows it (render_view.h): the
// low bytes of its shading kind, transparency and environment words decide, a textured face whose
// slot cannot be drawn from shows its corner-0 colour, a transparent textured face without a mask
// is opaque, an environment flag without a usable environment slot is off. Then:
//   flat colour                  kColour, corner-0 colour at every corner
//   corner colours               kColour, each corner its colour
//   flat or corner, transparent  kColourBlend (averaged 50 : 50 with what lies behind)
//   texture                      kTexture
//   texture, transparent         kTextureMask (the slot's mask as alpha)
//   flat colour + environment    kEnvironment (the environment texture alone), or
//                                kEnvironmentBlend when transparent
//   texture or corner colours + environment: their own look; the environment is not carried
//   any other shading kind       not drawn by the editor, not exported
//
// Axis change. The start view (angles 0, moves 0) shows a vertex (x, y, z) at screen (200 − x,
// 200 − y) and nearer the larger its z: the viewer sees −x to the right, +y up and +z coming
// towards them. A glTF viewer's front view looks down −Z with +X right and +Y up, so a unit goes
// to (−x, y, z) × scale. The editor draws a face whose corners run clockwise on the screen;
// glTF's front faces run counter-clockwise, so corners 0, 2, 1 of each face make its triangle.
// The editor's vertex normals point to the back of the faces (the negated average of the face
// normals), so they are negated before the same mirror.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "export/export.h"
#include "model/project_model.h"

namespace kyr {

enum class Look { kColour, kColourBlend, kTexture, kTextureMask, kEnvironment, kEnvironmentBlend };

// True for looks drawn from a texture slot (TEXCOORD_0 and the slot's image); the others carry
// corner colours.
inline bool IsTextured(Look look) { return look != Look::kColour && look != Look::kColourBlend; }
inline bool IsBlended(Look look) { return look == Look::kColourBlend || look == Look::kEnvironmentBlend; }

struct ExportMaterial {
  Look look;
  int slot;          // texture slot of a textured look; −1 otherwise
  std::string name;  // "colour", "texture_3_masked", … (no spaces: OBJ readers split there)
  // OBJ exports only (the options' format kObj), colour looks: the colours of the faces of one
  // colour (flat, or corners that agree) as 0xRRGGBB, ascending, and whether faces whose corners
  // differ use the material too. Empty and false otherwise.
  std::vector<uint32_t> single_colours;
  bool mixed_colours = false;
};

// Red, green and blue bytes as 0xRRGGBB.
inline uint32_t PackedRgb(const uint8_t rgb[3]) { return uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2]; }

// One corner as the file holds it: corners of a primitive that agree in every member are one.
struct ExportCorner {
  uint16_t vertex;        // the object's vertex: position and normal in each frame
  int16_t normal_face;    // −1: the vertex normal; else the face whose normal stands in for a
                          // vertex normal of length 0 (in any exported frame)
  int16_t u, v;           // texel coordinates (textured looks): texture or environment
  uint8_t rgb[3];         // colour looks: red, green, blue as the editor shows them (sRGB)
  bool operator==(const ExportCorner& o) const {
    return vertex == o.vertex && normal_face == o.normal_face && u == o.u && v == o.v &&
           rgb[0] == o.rgb[0] && rgb[1] == o.rgb[1] && rgb[2] == o.rgb[2];
  }
};

// The triangles of one object in one material.
struct ExportPrimitive {
  int material = 0;
  int face_count = 0;             // its faces: one triangle each
  std::vector<ExportCorner> corners;
  std::vector<uint16_t> indices;  // three per triangle, counter-clockwise seen from the front
  std::vector<int> faces;         // the object's face of each triangle
  // The least and the greatest exported position of its corners in the mesh's own pose.
  std::array<float, 3> low{}, high{};
};

struct ExportMesh {
  int object = 0;
  // The object's name as UTF-8 (name_text.h), without padding, control characters as spaces;
  // "object N" when it has none.
  std::string name;
  std::vector<int> frames;  // frames[0] is the mesh's own pose; each further one a morph target
  int rate = kDefaultAnimationRate;  // frames per second of the animation
  std::vector<ExportPrimitive> primitives;
};

struct ExportScene {
  double scale = kDefaultExportScale;
  std::vector<ExportMaterial> materials;
  std::vector<int> slots;  // texture slots in use, ascending: one image each
  std::vector<ExportMesh> meshes;
  std::vector<std::string> notes;
  bool environment = false;  // some exported face is environment-mapped
};

// The meshes of the objects `options` names. Objects without an exported frame holding geometry,
// or without a face to draw, give no mesh (a note says which). Never reads outside the Project's
// blocks, whatever they hold.
ExportScene BuildExportScene(const mapping_lib& maps, const object_lib& objects,
                             const ExportOptions& options);

// The same scene in two steps, so that a writer can write each mesh as soon as it is built.
// Construction scans the faces' looks (a short pass on two threads): then scene() holds every
// mesh with its primitives, their materials and face counts, and the scene's materials, slots and
// notes, but no corners. BuildMesh(i) adds mesh i's corners, indices, faces and bounds; any
// thread may build any mesh, each once. The Project must not change until the last is built.
class ExportSceneBuilder {
 public:
  ExportSceneBuilder(const mapping_lib& maps, const object_lib& objects, const ExportOptions& options);
  ~ExportSceneBuilder();
  ExportSceneBuilder(const ExportSceneBuilder&) = delete;
  ExportSceneBuilder& operator=(const ExportSceneBuilder&) = delete;

  ExportScene& scene() { return scene_; }
  void BuildMesh(size_t i);

 private:
  struct Scans;  // what the scan keeps of each mesh's faces until it is built
  const object_lib& objects_;
  ExportOptions options_;
  ExportScene scene_;
  std::unique_ptr<Scans> scans_;
};

// The exported position of a vertex: (−x, y, z) × scale, metres.
std::array<float, 3> ExportPosition(const Vec16& p, double scale);

// The unit normal a corner carries in a frame: the vertex normal turned to the front of the
// faces, or the stand-in face's normal, mirrored as positions are; (0, 0, 1) when both have
// length 0.
std::array<float, 3> ExportNormal(const ExportCorner& corner, const Face* faces, const VertexBlock& block,
                                  int vertex_count);

// The unit normal of a stored vertex normal: turned to the front of the faces and mirrored as
// positions are; (0, 0, 1) for one of length 0.
std::array<float, 3> UnitVertexNormal(const Vec16& stored);

// The texture coordinate of a texel corner of a w by h slot: the texel's centre,
// ((u + 0.5) / w, (v + 0.5) / h), V running down the picture as glTF's does.
std::array<float, 2> TexelCentre(int u, int v, int w, int h);

// An sRGB byte as a linear value 0 … 1, as glTF's COLOR_0 holds colours.
float LinearFromSrgb(uint8_t byte);

// The block of frame f of object o when it holds geometry (2N triples), else null.
const VertexBlock* FrameBlock(const object_lib& objects, int o, int f);

}  // namespace kyr
