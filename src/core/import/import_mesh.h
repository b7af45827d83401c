#pragma once
// Mesh file import (the mesh-file dialog, kyr-tool import-mesh): the converter turns a file of any
// format assimp reads into "obj.$$$" and, beside it, the texture coordinates and images of its
// faces ("obj.$$$.uv", mesh_texturing.h); the mesh then fills one frame of an object, its images go
// into new texture slots and its faces are mapped onto them.
//
// The work is in two parts so that a window can record the change as one undo step whose size is
// known: ConvertMeshFile runs the converter and reads its output without touching the project;
// InstallMeshFile puts the result into the project and cannot be refused for the images (an image
// that cannot be read is reported and its faces stay flat grey).

#include <memory>
#include <string>
#include <vector>

#include "import/converter_output.h"
#include "import/converter_run.h"
#include "import/frame_geometry.h"
#include "import/mesh_conversion.h"
#include "import/mesh_frames.h"
#include "import/mesh_texturing.h"
#include "io/scratch_folder.h"
#include "model/project_model.h"

namespace kyr {

struct MeshImportOptions {
  std::string converter;      // empty: ConverterPath(objects), "<start directory>/conv.exe"
  // Empty: ConverterOutputPath(objects), "<start directory>/obj.$$$", or, when the start folder
  // takes no files (read-only), "obj.$$$" in a private folder (ScratchFolder) that goes with the
  // converted file.
  std::string output;
  MeshConversion conversion;  // scale, picks, texture coordinates and images, simplification
  ConverterRunOptions run;    // timeout and keep_waiting (run.scale is not used)
  ImportProgressFn progress;  // may be null; see ImportProgress
};

// The converter's output, read.
struct ConvertedMeshFile {
  std::string path;           // the mesh file
  ConvertedMesh mesh;
  MeshFrames frames;          // the further frames when every frame was asked for
  MeshTexturing texturing;    // empty (no images, no faces) when texture coordinates were not asked for
  std::string texturing_path;  // the converter's texture hand-over ("<output>.uv"); empty without one
  std::string output_path;     // where the converter wrote obj.$$$
  // The private folder the converter wrote into, if it did: removed with everything in it when
  // the last copy of this goes.
  std::shared_ptr<ScratchFolder> scratch;
};

// "<output>.uv": where the texture hand-over of `output` is written.
std::string TexturingOutputPath(const std::string& output);

// A slot that holds the checker in place of a picture the import could not bring in is named
// after what is missing: "sandal (missing)" for an image that cannot be found or read,
// "twospheres.ms3d (no texture)" for a mesh whose faces have coordinates and no image. The name is
// cut to what the project file keeps (19 characters), from the front part, so that the suffix
// stays whole.
constexpr char kMissingSuffix[] = "(missing)";
constexpr char kNoTextureSuffix[] = "(no texture)";
std::string PlaceholderName(const std::string& base, const std::string& suffix);
bool IsPlaceholderName(const std::string& name);

// The frames of object o that holding data an import into frame f would empty or replace: those
// FramesEmptiedByImport names for `vertices`, and, for a file of `file_frames` frames imported
// whole, the frames after f that its further frames fill. Sorted, each once.
std::vector<int> FramesAffectedByImport(const object_lib& objects, int o, int f, int vertices, int file_frames);

// The objects with a face of kind 1 on slot t.
std::vector<int> ObjectsMappedOnto(const object_lib& objects, int t);

// After the real picture is loaded into a placeholder slot: the texels of every face of kind 1 on
// slot t are scaled from a `from_w` × `from_h` picture (the checker's 256 × 256) to the slot's size
// now, each texel as the coordinate at its centre gives it (TexelCoordinate), so the faces show
// the picture as the mesh file maps it. Nothing changes when the size is the same.
void RefitTexels(const mapping_lib& maps, object_lib& objects, int t, int from_w, int from_h);

// Runs the converter on `path` ("Loading", label 2 the path): the old outputs are removed, the
// converter must exit with status 0, and its outputs are read (obj.$$$ at most 1 MiB) and parsed.
// Nothing in the project changes. False with `error` naming the file and the reason: the old
// output cannot be removed, no private folder can be made for it, the converter is missing, fails,
// crashes or is stopped, or its output is missing or damaged; whatever the converter wrote (obj.$$$,
// the hand-over, images it took out of the file) is then removed.
bool ConvertMeshFile(const std::string& path, const object_lib& objects, const MeshImportOptions& options,
                     ConvertedMeshFile& converted, std::string& error);

// How many texture slots InstallMeshFile may take: one per image some face uses.
int ImagesUsed(const MeshTexturing& texturing);

// What the texture part of an import did.
struct MeshTextureReport {
  std::vector<int> new_slots;         // the new slots, in image order
  std::vector<std::string> missing;   // one message per image that could not be brought in (or a
                                      // placeholder stands for)
  int textured_faces = 0;
};

// Puts a converted file into frame f of object o: the geometry as ImportConvertedMesh does (the
// same progress steps; refused the same way, leaving the project as it was), and the file's
// further frames into frames f + 1 … (the frame count grows to hold them; the file's rate, when it
// gives one, becomes the object's, kept within 1 … 30); refused, changing nothing, when they would
// reach past frame 256. Then, in the step "Importing mapping coordidates", each image some face
// uses is decoded (BMP, PNG, JPEG, TGA or GIF), shrunk to fit 256 by 256 keeping its aspect when
// larger, and loaded into a new slot at the end of the slot list (alpha as its mask); its faces
// get shading kind 1, that slot and their corners' texels (TexelCoordinate of u across the width,
// v down the height). An image that cannot be read, and faces with coordinates but no image, get a
// slot holding the checker picture (PlaceholderName) with the faces mapped onto it, and a line in
// `textures.missing`; only when no slot is free do their faces stay flat grey. Faces without a
// texture whose corners carry colours get the corner-colour look (kind 2) with those colours.
// The hand-over and the images taken out of the mesh file are removed afterwards; obj.$$$ stays
// when the import was made, and goes too when it was refused.
bool InstallMeshFile(const ConvertedMeshFile& converted, mapping_lib& maps, object_lib& objects, int o, int f,
                     const MeshImportOptions& options, ImportReport& report, MeshTextureReport& textures,
                     std::string& error);

// Both, as kyr-tool does.
bool ImportMeshFile(const std::string& path, mapping_lib& maps, object_lib& objects, int o, int f,
                    const MeshImportOptions& options, ImportReport& report, MeshTextureReport& textures,
                    std::string& error);

}  // namespace kyr
