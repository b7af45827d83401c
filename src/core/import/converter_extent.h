#pragma once
// The size of a 3DS file's mesh before it is imported: "conv.exe -e FILE.3ds" converts the file as
// "-b" would but writes nothing; it prints the mesh's counts and the bounds of its coordinates on
// its standard output, in the file's axes and units, before any scale and rounding:
//
//   vertices 3
//   faces 1
//   min 10 20 30
//   max 40 60 30.399999618530273
//
// Numbers in the "C" form; each bound is the shortest text that reads back as the same double
// (the coordinate the conversion would scale and round). Only vertices whose three coordinates
// are finite numbers make the bounds; when some are not (a damaged file), a line "nonfinite N"
// with their count comes before the bounds, and the min and max lines are left out when no
// vertex is finite.
//
// For a mesh file ("conv.exe -e" with the mesh choices, mesh_conversion.h) the lines are those of
// the picked meshes (after simplification with "-S"); a file of more than one frame (MD2, MD3
// keyframes, glTF morph targets) adds "frames N" after them; and one line per mesh of the file
// follows, in file order:
//
//   mesh 8 12 0 uv -1 -1 -1 1 1 1 Box01
//
// its vertex and face counts as the conversion makes them, how many of its vertices have a
// coordinate that is not a finite number, "uv" when it has texture coordinates and an image ("-"
// otherwise), the bounds of its finite vertices (zeros without any), and its name (may be empty).

#include <string>
#include <vector>

#include "import/converter_run.h"
#include "import/mesh_extent.h"

namespace kyr {

// One mesh of a mesh file, as the dialog lists it.
struct ConverterMeshEntry {
  std::string name;
  int vertices = 0;
  int faces = 0;
  bool textured = false;  // texture coordinates and an image
  MeshBounds bounds;      // bounds.vertices + bounds.nonfinite = vertices
};

// What the mesh list shows for mesh `index` of a file named `file` (its base name): the mesh's
// own name, or "FILE mesh N" (N counted from 0, as --pick counts) for a mesh without one.
std::string MeshEntryName(const ConverterMeshEntry& mesh, size_t index, const std::string& file);

struct ConverterExtent {
  int vertices = 0;   // as the conversion writes them
  int faces = 0;
  // Axes a, b, c of the converter's output; bounds.vertices + bounds.nonfinite = vertices.
  MeshBounds bounds;
  int frames = 1;  // the frames an animated file holds (MD2, MD3 keyframes; glTF morph targets)
  std::vector<ConverterMeshEntry> meshes;  // mesh files only; empty for "-e" of a 3DS file
};

// The meshes of `list` at `picks` (indices into list.meshes) as one: their counts added (at most
// 2^31 − 1) and their bounds joined; `meshes` stays empty. What a pick of meshes would import,
// before the converter joins their identical vertices.
ConverterExtent PickedMeshes(const ConverterExtent& list, const std::vector<int>& picks);

// The report's text, as above.
std::string FormatConverterExtent(const ConverterExtent& extent);

// Reads a report. False with `error` = "<name>: <what>" for anything but the lines above (counts
// from 0 up, at most as many non-finite vertices as vertices, bounds present exactly when some
// vertex is finite) followed by mesh lines.
bool ParseConverterExtent(const std::string& text, const std::string& name, ConverterExtent& extent,
                          std::string& error);

// The argument vector of the size report: (converter, "-e", input).
std::vector<std::string> ConverterExtentArguments(const std::string& converter, const std::string& input);

// Runs the converter with ConverterExtentArguments (RunConverterProgram with `options`) and reads
// its report. Nothing is written: neither the project nor any file. False with `error` naming the
// converter or the file and the reason (the converter's own message when it cannot read the file).
bool Measure3dsFile(const std::string& converter, const std::string& input, const ConverterRunOptions& options,
                    ConverterExtent& extent, std::string& error);

// The size report of a mesh file for `conversion` (its picks, texture and simplify choices; the
// scale is not the converter's business here), as Measure3dsFile runs it.
struct MeshConversion;
bool MeasureMeshFile(const std::string& converter, const std::string& input, const MeshConversion& conversion,
                     const ConverterRunOptions& options, ConverterExtent& extent, std::string& error);

// How large the import of the measured file comes out at `scale`: the converter multiplies and
// rounds to the nearest whole unit (halves away from zero), refusing a coordinate beyond 16 bits,
// and the import makes (a, c, b) of (a, b, c).
MeshExtent Imported3dsExtent(const ConverterExtent& extent, double scale);

}  // namespace kyr
