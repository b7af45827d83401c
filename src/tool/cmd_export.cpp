// kyr-tool export: objects as glTF 2.0 (.glb, .gltf) or OBJ for other programs; kyr-tool layout:
// a texture with the outlines of the faces mapped onto it, as a PNG to paint over.
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "export/export.h"
#include "export/uv_layout.h"
#include "io/message.h"
#include "tool/tool.h"

namespace kyr::tool {
namespace {

// Parses the whole text as metres per unit. Because strtod must consume every character, "2m" or
// an empty text is refused.
double ParseScale(const std::string& text) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // The test !(v > 0) also rejects NaN as well as zero and negative values; kMaxExportScale bounds
  // the value from above.
  if (text.empty() || *end != '\0' || !(v > 0) || v > kMaxExportScale)
    throw InputError(Say("bad value for --scale: ", text, " (expected metres per unit, above 0 and at most ",
                         Fixed(kMaxExportScale, 0), ")"));
  return v;
}

int RunExport(const Args& args) {
  ParsedArgs p = ParseArgs(args, {{"--object", 1}, {"--scale", 1}}, {"--all-frames"});
  if (p.positional.size() != 2) throw UsageError("export takes a project file and an output file");
  const std::string& out = p.positional[1];
  ExportOptions options;
  // The format is taken from the output name's ending and checked before the project is loaded.
  if (!ExportFormatOf(out, options.format))
    throw InputError(out + ": the output must end in .glb, .gltf or .obj");
  const Project project = LoadProject(p.positional[0]);
  // Without --object, options.object keeps its default.
  if (p.Has("--object")) options.object = TargetObject(p, *project.objects);
  if (const Args* scale = p.Get("--scale")) options.scale = ParseScale((*scale)[0]);
  options.all_frames = p.Has("--all-frames");
  ExportResult result;
  std::string error;
  const bool ok = ExportProject(out, *project.maps, *project.objects, options, result, error);
  // The files the export produced are printed even when it fails, before the error is thrown.
  for (const std::string& file : result.files) std::printf("%s\n", file.c_str());
  if (!ok) throw InputError(error);
  // Notes go to stderr only after a successful export.
  for (const std::string& note : result.notes) std::fprintf(stderr, "kyr-tool: note: %s\n", note.c_str());
  return 0;
}

const Registrar kExport({"export", "PROJECT.kyr OUT.glb|OUT.gltf|OUT.obj [--object N] [--all-frames] [--scale S]",
                         RunExport});

// The material menu's "Layout" for object N (default: the project's current object) and slot T
// (default: the current slot).
int RunLayout(const Args& args) {
  ParsedArgs p = ParseArgs(args, {{"--object", 1}, {"--texture", 1}}, {});
  if (p.positional.size() != 2) throw UsageError("layout takes a project file and an output file");
  const Project project = LoadProject(p.positional[0]);
  const mapping_lib& maps = *project.maps;
  const object_lib& objects = *project.objects;
  // An explicit --object goes through TargetObject; otherwise the project's current object is
  // used.
  const int object = p.Has("--object") ? TargetObject(p, objects) : objects.current_object;
  // The slot range is 0 … count − 1, widened to 0 … 0 when the project has no textures, so count 0
  // still admits --texture 0.
  const int slot = p.Has("--texture")
                       ? ParseInt("--texture", (*p.Get("--texture"))[0], 0, std::max(maps.texture_count, 1) - 1)
                       : maps.current_texture;
  std::string error;
  // A failure of WriteUvLayout becomes an InputError carrying its message; the output path is
  // printed only on success.
  if (!WriteUvLayout(p.positional[1], maps, objects, object, slot, error)) throw InputError(error);
  std::printf("%s\n", p.positional[1].c_str());
  return 0;
}

const Registrar kLayout({"layout", "PROJECT.kyr OUT.png [--object N] [--texture T]", RunLayout});

}  // namespace
}  // namespace kyr::tool
