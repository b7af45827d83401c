// kyr-tool add-texture: one more texture slot with an image and, if given, a transparency mask,
// read exactly as the bitmap dialog's "OK" reads them.
#include "texture/texture_slots.h"
#include "tool/tool.h"

namespace kyr::tool {
namespace {

int RunAddTexture(const Args& args) {
  ParsedArgs p = ParseArgs(args, {{"--mask", 1}, {"--name", 1}}, {});
  if (p.positional.size() != 3) throw UsageError("add-texture takes IN.kyr, IMAGE.bmp and OUT.kyr");
  const std::string& in = p.positional[0];
  const std::string& image = p.positional[1];
  const std::string& out = p.positional[2];
  Project project = LoadProject(in);
  mapping_lib& maps = *project.maps;
  const AddTextureResult added = AddTextureSlot(maps);
  if (!added.added) throw InputError(in + ": " + added.message);
  const int t = added.count - 1;
  BitmapLoadResult r = LoadBitmapFile(maps, t, kPurposeImage, image);
  if (!r.ok) throw InputError(r.error);
  if (const Args* mask = p.Get("--mask")) {
    r = LoadBitmapFile(maps, t, kPurposeMask, (*mask)[0]);
    if (!r.ok) throw InputError(r.error);
  }
  const Args* name = p.Get("--name");
  maps.texture_name[t] = name ? (*name)[0] : std::string();
  SaveProject(project, out);
  return 0;
}

const Registrar kAddTexture({"add-texture", "IN.kyr IMAGE.bmp OUT.kyr [--mask MASK.bmp] [--name NAME]",
                             RunAddTexture});

}  // namespace
}  // namespace kyr::tool
