// kyr-tool add-frames: frames added or inserted as the object menu's "Add" and "Insert" do.
#include "edit/edit_page.h"
#include "edit/objects.h"
#include "tool/tool.h"

namespace kyr::tool {
namespace {

int RunAddFrames(const Args& args) {
  ParsedArgs p = ParseArgs(args, {{"--object", 1}, {"--count", 1}}, {"--insert"});
  if (p.positional.size() != 2) throw UsageError("add-frames takes IN.kyr and OUT.kyr");
  if (!p.Has("--object") || !p.Has("--count")) throw UsageError("add-frames needs --object N and --count K");
  Project project = LoadProject(p.positional[0]);
  object_lib& objects = *project.objects;
  const int o = TargetObject(p, objects);
  const int count = ParseInt("--count", (*p.Get("--count"))[0], 1, kMaxFrames);
  // "Insert" puts the frames before the object's current frame, "Add" after its last one.
  const EditResult r = p.Has("--insert") ? InsertFrames(objects, o, count) : AddFrames(objects, o, count);
  if (r.refused()) throw InputError(p.positional[0] + ": " + r.message);
  SaveProject(project, p.positional[1]);
  return 0;
}

const Registrar kAddFrames({"add-frames", "IN.kyr OUT.kyr --object N --count K [--insert]", RunAddFrames});

}  // namespace
}  // namespace kyr::tool
