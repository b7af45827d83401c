// kyr-tool new, info: empty projects and the figures of a project file.
#include <cstdio>
#include <string>

#include "project/project_info.h"
#include "project/stored_frames.h"
#include "tool/tool.h"

namespace kyr::tool {
namespace {

// Exactly one positional argument, the output path, is accepted; nothing is read, so the file
// written is NewProject's state with at most the name changed.
int RunNew(const Args& args) {
  ParsedArgs p = ParseArgs(args, {{"--name", 1}}, {});
  if (p.positional.size() != 1) throw UsageError("new takes one output file");
  Project project = NewProject();
  // Without --name the name NewProject gives stays; with it the text is stored as given.
  if (const Args* name = p.Get("--name")) project.objects->project_name = (*name)[0];
  SaveProject(project, p.positional[0]);
  return 0;
}

// " defined=0,2" (" defined=none") for an object of more than one frame; nothing for one frame.
std::string DefinedList(const object_lib& objects, int o) {
  // A frame count of zero also returns empty here, so the defined-frame list is never built for
  // such an object.
  if (objects.frame_count[o] <= 1) return std::string();
  std::string list;
  // Frame numbers are joined in the order DefinedFrames yields them, so defined frames 0 and 2
  // give "0,2".
  for (int f : DefinedFrames(objects, o)) list += (list.empty() ? "" : ",") + std::to_string(f);
  return " defined=" + (list.empty() ? std::string("none") : list);
}

// Only reads and prints: the project totals, then one line per object and one line per texture
// slot; no project is saved.
int RunInfo(const Args& args) {
  ParsedArgs p = ParseArgs(args, {}, {});
  if (p.positional.size() != 1) throw UsageError("info takes one project file");
  const Project project = LoadProject(p.positional[0]);
  const mapping_lib& maps = *project.maps;
  const object_lib& objects = *project.objects;
  const ProjectFigures f = ComputeProjectFigures(maps, objects);
  std::printf("name: %s\n", objects.project_name.c_str());
  // Each figure is cast to long long so that its value matches the %lld format.
  std::printf("texture number: %lld\n", static_cast<long long>(f.texture_number));
  std::printf("object number: %lld\n", static_cast<long long>(f.object_number));
  std::printf("texture size: %lld\n", static_cast<long long>(f.texture_size));
  std::printf("texture description: %lld\n", static_cast<long long>(f.texture_description));
  std::printf("object size: %lld\n", static_cast<long long>(f.object_size));
  std::printf("object description: %lld\n", static_cast<long long>(f.object_description));
  std::printf("file size: %lld\n", static_cast<long long>(f.file_size));
  // Loops stop at object_count and texture_count, so only slots in use are printed.
  for (int o = 0; o < objects.object_count; ++o)
    std::printf("object %d: frames=%d%s vertices=%d faces=%d name=%s\n", o, objects.frame_count[o],
                DefinedList(objects, o).c_str(), objects.vertex_count[o], objects.face_count[o],
                objects.object_name[o].c_str());
  for (int i = 0; i < maps.texture_count; ++i)
    std::printf("texture %d: kind=%d width=%d height=%d name=%s\n", i, maps.texture_kind[i],
                maps.texture_width[i], maps.texture_height[i], maps.texture_name[i].c_str());
  return 0;
}

const Registrar kNew({"new", "OUT.kyr [--name NAME]", RunNew});
const Registrar kInfo({"info", "IN.kyr", RunInfo});

}  // namespace
}  // namespace kyr::tool
