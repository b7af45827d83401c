// kyr-tool add-texture: one more texture slot with an image and, if given, a transparency mask,
// read exactly as the bitmap dialog's "OK" reads them: BMP, PNG, JPEG, TGA or GIF. A picture
// larger than 256 by 256, or a BMP the classic reader does not take (another depth, RLE, bit
// fields, …), is refused unless --fit asks for it to be scaled and converted, as the dialog asks.
#include "image/image_slot.h"
#include "texture/texture_slots.h"
#include "tool/tool.h"

namespace kyr::tool {
namespace {

// What --fit would do with a picture refused without it.
std::string FitHint(const BitmapLoadResult& r) {
  if (r.needs_conversion) return r.needs_fit ? " (--fit converts and scales it)" : " (--fit converts it)";
  return r.needs_fit ? " (--fit scales it)" : "";
}

int RunAddTexture(const Args& args) {
  ParsedArgs p = ParseArgs(args, {{"--mask", 1}, {"--name", 1}}, {"--fit"});
  if (p.positional.size() != 3) throw UsageError("add-texture takes IN.kyr, IMAGE and OUT.kyr");
  const std::string& in = p.positional[0];
  const std::string& image = p.positional[1];
  const std::string& out = p.positional[2];
  const FitPolicy fit = p.Has("--fit") ? FitPolicy::Fit : FitPolicy::Refuse;
  Project project = LoadProject(in);
  mapping_lib& maps = *project.maps;
  const AddTextureResult added = AddTextureSlot(maps);
  if (!added.added) throw InputError(in + ": " + added.message);
  const int t = added.count - 1;
  const auto load = [&](int32_t purpose, const std::string& path) {
    const BitmapLoadResult r = LoadTextureFile(maps, t, purpose, path, fit);
    if (!r.ok) throw InputError(r.error + FitHint(r));
  };
  load(kPurposeImage, image);
  if (const Args* mask = p.Get("--mask")) load(kPurposeMask, (*mask)[0]);
  const Args* name = p.Get("--name");
  maps.texture_name[t] = name ? (*name)[0] : std::string();
  SaveProject(project, out);
  return 0;
}

const Registrar kAddTexture({"add-texture",
                             "IN.kyr IMAGE OUT.kyr [--mask MASK] [--fit] [--name NAME]  (BMP, PNG, JPEG, TGA "
                             "or GIF; --fit scales a picture larger than 256 by 256 to fit and "
                             "converts a BMP of another kind)",
                             RunAddTexture});

}  // namespace
}  // namespace kyr::tool
