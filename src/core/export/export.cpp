/*
 * Checks the export options, builds the export scene from the project and fills the result's
 * counts and notes from it, then hands the scene to the OBJ writer or the glTF writer by the
 * chosen format. It also picks a format from a file name's extension and writes the one-line
 * summary of a finished export.
 */
#include "export/export.h"

#include <algorithm>
#include <cctype>

#include "export/export_scene.h"
#include "export/gltf_writer.h"
#include "export/obj_writer.h"
#include "io/message.h"

namespace kyr {

std::string ExportResult::Summary() const {
  // Picks the singular word only for exactly 1, so 0 reads "0 files" and 1 reads "1 file".
  auto counted = [](int64_t n, const char* one, const char* many) { return Say(n, " ", n == 1 ? one : many); };
  std::string text = Say("Wrote ", counted(static_cast<int64_t>(files.size()), "file", "files"), ": ",
                         counted(meshes, "mesh", "meshes"), ", ", counted(triangles, "triangle", "triangles"), ", ",
                         counted(textures, "texture", "textures"), ".");
  // Each note gets its first letter upper-cased and a full stop added, so "3 faces left out"
  // becomes " 3 faces left out." and "some faces left out" becomes " Some faces left out.".
  for (const std::string& note : notes) text += " " + std::string(1, static_cast<char>(std::toupper(note[0]))) + note.substr(1) + ".";
  return text;
}

bool ExportFormatOf(const std::string& path, ExportFormat& format) {
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of('/');
  // A dot before the last slash belongs to a folder, so "out.d/scene" has no extension; on false
  // `format` is left as it was.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string extension = path.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == "glb") format = ExportFormat::kGlb;
  else if (extension == "gltf") format = ExportFormat::kGltf;
  else if (extension == "obj") format = ExportFormat::kObj;
  else return false;
  return true;
}

bool ExportProject(const std::string& path, const mapping_lib& maps, const object_lib& objects,
                   const ExportOptions& options, ExportResult& result, std::string& error,
                   const ExportProgressFn& progress) {
  result = ExportResult{};
  // Written as !(scale > 0) so that a NaN scale, which compares false with everything, is refused
  // too.
  if (!(options.scale > 0) || options.scale > kMaxExportScale) {
    error = Say(path, ": the scale must be above 0 and at most ", Fixed(kMaxExportScale, 0), " metres per unit");
    return false;
  }
  ExportSceneBuilder scenes(maps, objects, options);
  const ExportScene& scene = scenes.scene();
  // The notes go into the result before the empty-scene check, so a failed export still carries
  // them.
  result.notes = scene.notes;
  if (scene.meshes.empty()) {
    error = Say(path, ": no object with faces to export",
                options.all_frames ? "" : " in its current frame");
    return false;
  }
  // The counts come from the scene before any file is written; triangles sum every primitive's
  // face_count over all meshes.
  result.meshes = static_cast<int>(scene.meshes.size());
  for (const ExportMesh& mesh : scene.meshes)
    for (const ExportPrimitive& p : mesh.primitives) result.triangles += p.face_count;
  result.textures = static_cast<int>(scene.slots.size());
  // Every format other than kObj goes to WriteGltf, which gets the format to choose between .glb
  // and .gltf.
  if (options.format == ExportFormat::kObj)
    return WriteObj(path, options.all_frames, scenes, objects, maps, result, error, progress);
  return WriteGltf(path, options.format, scenes, objects, maps, result, error, progress);
}

}  // namespace kyr
