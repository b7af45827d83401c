#include "import/import_mesh.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "image/image_slot.h"
#include "io/file_io.h"
#include "io/message.h"

namespace kyr {
namespace {

constexpr uint64_t kMaxOutputBytes = 1u << 20;         // the largest valid obj.$$$ is about 230 KB
constexpr uint64_t kMaxTexturingBytes = 64u << 20;     // 32767 faces of seven numbers, with room

bool RemoveOld(const std::string& path, std::string& error) {
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  error = Say(path, ": cannot remove the previous converter output: ", std::strerror(errno));
  return false;
}

// Reads a converter output, telling a missing one ("wrote no output") from the rest.
bool ReadOutput(const std::string& path, const std::string& converter, const std::string& input, uint64_t limit,
                std::string& bytes, std::string& error) {
  std::string reason;
  if (ReadWholeFile(path, bytes, reason, limit)) return true;
  error = reason.find(": file not found") != std::string::npos
              ? Say(converter, " wrote no output file ", path, " for ", input)
              : reason;
  return false;
}

// Removes the images the converter took out of a mesh file beside the hand-over `texturing`
// ("<texturing>.image<N>.<format>", and a temporary file of one that a stopped converter left).
void RemoveExtractedImages(const std::string& texturing) {
  const size_t slash = texturing.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : texturing.substr(0, slash == 0 ? 1 : slash);
  const std::string stem = texturing.substr(slash == std::string::npos ? 0 : slash + 1) + ".image";
  DIR* d = ::opendir(folder.c_str());
  if (!d) return;
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    size_t digits = stem.size();
    while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
    if (name.compare(0, stem.size(), stem) == 0 && digits > stem.size() && digits < name.size() && name[digits] == '.')
      names.push_back(name);
  }
  ::closedir(d);
  for (const std::string& name : names) ::unlink(JoinPath(folder, name).c_str());
}

// The hand-over and the images beside it; obj.$$$ too unless `keep_output`.
void RemoveConverterFiles(const std::string& output, bool keep_output) {
  const std::string texturing = TexturingOutputPath(output);
  if (!keep_output) ::unlink(output.c_str());
  ::unlink(texturing.c_str());
  RemoveExtractedImages(texturing);
  RemoveStaleTemporaryFiles(std::vector<std::string>{output, texturing});
}

// The slot name of an image: the base name the mesh file gives it, cut to what the project file keeps.
std::string SlotName(const std::string& name) {
  const size_t slash = name.find_last_of("/\\");
  return name.substr(slash == std::string::npos ? 0 : slash + 1).substr(0, kObjectNameFieldChars);
}

}  // namespace

std::string TexturingOutputPath(const std::string& output) { return output + ".uv"; }

bool ConvertMeshFile(const std::string& path, const object_lib& objects, const MeshImportOptions& options,
                     ConvertedMeshFile& converted, std::string& error) {
  const std::string converter = options.converter.empty() ? ConverterPath(objects) : options.converter;
  std::string output = options.output;
  std::shared_ptr<ScratchFolder> scratch;
  if (output.empty()) {
    output = ConverterOutputPath(objects);
    // A start folder that takes no files (read-only, another user's): the converter writes into
    // a private folder instead, as kyr-tool's always does.
    if (!FolderTakesFiles(objects.start_directory)) {
      scratch = std::make_shared<ScratchFolder>("kyr-mesh");
      if (scratch->path().empty()) {
        error = Say(path, ": cannot convert: ", scratch->error());
        return false;
      }
      output = JoinPath(scratch->path(), "obj.$$$");
    }
  }
  const std::string texturing = options.conversion.texture ? TexturingOutputPath(output) : std::string();
  ImportProgress state;
  state.label1 = "Loading";
  state.label2 = path;
  if (options.progress) options.progress(state);

  // A stale output would otherwise pass for the new file's mesh if the converter wrote nothing.
  if (!RemoveOld(output, error) || !RemoveOld(TexturingOutputPath(output), error)) return false;
  RemoveExtractedImages(TexturingOutputPath(output));
  ConvertedMeshFile out;
  out.path = path;
  out.output_path = output;
  out.scratch = scratch;
  std::string bytes;
  const bool ok =
      RunConverterProgram(MeshConverterArguments(converter, path, output, texturing, options.conversion), path,
                          options.run, nullptr, error) &&
      ReadOutput(output, converter, path, kMaxOutputBytes, bytes, error) &&
      ParseConvertedMesh(std::vector<uint8_t>(bytes.begin(), bytes.end()), output, out.mesh, error) &&
      (texturing.empty() || (ReadOutput(texturing, converter, path, kMaxTexturingBytes, bytes, error) &&
                             ParseMeshTexturing(bytes, texturing, out.mesh.faces.size(), out.texturing, error)));
  if (!ok) {
    RemoveConverterFiles(output, false);
    return false;
  }
  out.texturing_path = texturing;
  converted = std::move(out);
  return true;
}

int ImagesUsed(const MeshTexturing& texturing) {
  std::vector<bool> used(texturing.images.size(), false);
  for (const FaceTexturing& f : texturing.faces)
    if (f.image >= 0) used[static_cast<size_t>(f.image)] = true;
  return static_cast<int>(std::count(used.begin(), used.end(), true));
}

bool InstallMeshFile(const ConvertedMeshFile& converted, mapping_lib& maps, object_lib& objects, int o, int f,
                     const MeshImportOptions& options, ImportReport& report, MeshTextureReport& textures,
                     std::string& error) {
  ImportProgress state;
  state.label1 = "Importation";
  state.label2 = converted.path;
  if (options.progress) options.progress(state);
  if (!ImportConvertedMesh(converted.mesh, converted.path, objects, o, f, state, options.progress, report, error)) {
    if (!converted.output_path.empty()) RemoveConverterFiles(converted.output_path, false);
    return false;
  }

  // "Importing mapping coordidates": the images into new slots, then the faces onto them.
  textures = MeshTextureReport{};
  const MeshTexturing& t = converted.texturing;
  std::vector<int> slot_of(t.images.size(), -1);
  std::vector<bool> used(t.images.size(), false);
  for (const FaceTexturing& face : t.faces)
    if (face.image >= 0) used[static_cast<size_t>(face.image)] = true;
  for (size_t i = 0; i < t.images.size(); ++i) {
    if (!used[i]) continue;
    const MeshImage& image = t.images[i];
    if (image.path.empty()) {
      textures.missing.push_back(image.missing);
      continue;
    }
    if (maps.texture_count >= kMaxTextures) {
      textures.missing.push_back(Say(image.path, ": no free texture slot (the project holds ", kMaxTextures, ")"));
      continue;
    }
    const int slot = maps.texture_count;
    ++maps.texture_count;
    const BitmapLoadResult loaded = LoadTextureFile(maps, slot, kPurposeImage, image.path, FitPolicy::Fit);
    if (!loaded.ok) {
      ClearTextureSlot(maps, slot);
      --maps.texture_count;
      textures.missing.push_back(loaded.error);
      continue;
    }
    maps.texture_name[slot] = SlotName(image.name);
    slot_of[i] = slot;
    textures.new_slots.push_back(slot);
  }
  FaceArray& faces = objects.face_array[o];
  for (size_t i = 0; i < t.faces.size() && i < faces.size(); ++i) {
    const FaceTexturing& ft = t.faces[i];
    const int slot = ft.image >= 0 ? slot_of[static_cast<size_t>(ft.image)] : -1;
    if (slot < 0) continue;
    Face& face = faces[i];
    const int w = maps.texture_width[slot], h = maps.texture_height[slot];
    face[kShadingKind] = kShadeTextured;
    face[kTextureSlot] = static_cast<int16_t>(slot);
    for (int c = 0; c < 3; ++c) {
      face[kU0 + 2 * c] = TexelCoordinate(ft.u[c], w);
      face[kV0 + 2 * c] = TexelCoordinate(ft.v[c], h);
    }
    ++textures.textured_faces;
  }
  // The hand-over has served: the images now live in their slots. The images the converter took
  // out of the mesh file go with it; images beside the mesh stay. obj.$$$ stays, as it always has.
  if (!converted.output_path.empty()) RemoveConverterFiles(converted.output_path, true);
  return true;
}

bool ImportMeshFile(const std::string& path, mapping_lib& maps, object_lib& objects, int o, int f,
                    const MeshImportOptions& options, ImportReport& report, MeshTextureReport& textures,
                    std::string& error) {
  std::string reason;
  if (!CheckImportTarget(objects, o, f, reason)) {
    error = Say(path, ": cannot import: ", reason);
    return false;
  }
  ConvertedMeshFile converted;
  return ConvertMeshFile(path, objects, options, converted, error) &&
         InstallMeshFile(converted, maps, objects, o, f, options, report, textures, error);
}

}  // namespace kyr
