#include "import/import_mesh.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "image/image_slot.h"
#include "model/normals.h"
#include "texture/checker.h"
#include "io/file_io.h"
#include "io/message.h"

namespace kyr {
namespace {

constexpr uint64_t kMaxOutputBytes = 1u << 20;         // the largest valid obj.$$$ is about 230 KB
constexpr uint64_t kMaxTexturingBytes = 64u << 20;     // 32767 faces of sixteen numbers, with room
constexpr uint64_t kMaxFramesBytes = 64u << 20;        // 255 frames of 3273 vertices of three numbers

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

// The hand-over, the frames and the images beside them; obj.$$$ too unless `keep_output`.
void RemoveConverterFiles(const std::string& output, bool keep_output) {
  const std::string texturing = TexturingOutputPath(output), frames = FramesOutputPath(output);
  if (!keep_output) ::unlink(output.c_str());
  ::unlink(texturing.c_str());
  ::unlink(frames.c_str());
  RemoveExtractedImages(texturing);
  RemoveStaleTemporaryFiles(std::vector<std::string>{output, texturing, frames});
}

// The slot name of an image: the base name the mesh file gives it, cut to what the project file keeps.
std::string SlotName(const std::string& name) {
  const size_t slash = name.find_last_of("/\\");
  return name.substr(slash == std::string::npos ? 0 : slash + 1).substr(0, kObjectNameFieldChars);
}

// The base name without its last extension: "textures/sandal.png" gives "sandal".
std::string Stem(const std::string& name) {
  const size_t slash = name.find_last_of("/\\");
  std::string base = name.substr(slash == std::string::npos ? 0 : slash + 1);
  const size_t dot = base.rfind('.');
  return dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
}

// Frames f + 1 … of object o from the file's further frames: their positions, then their normals.
// Frames the first frame's import emptied and that these fill are no longer reported as emptied.
void InstallFurtherFrames(const MeshFrames& frames, object_lib& objects, int o, int f, ImportReport& report) {
  if (frames.more.empty()) return;
  const int nv = objects.vertex_count[o];
  for (size_t k = 0; k < frames.more.size(); ++k) {
    const int frame = f + 1 + static_cast<int>(k);
    VertexBlock block = MakeVertexBlock(nv);
    for (int i = 0; i < nv && i < static_cast<int>(frames.more[k].size()); ++i) block[i] = ProjectPosition(frames.more[k][i]);
    objects.vertex_block[o][frame] = std::move(block);
    NormalRebuild(objects, o, frame);
    auto& cleared = report.cleared_frames;
    cleared.erase(std::remove(cleared.begin(), cleared.end(), frame), cleared.end());
  }
  objects.frame_count[o] = std::max(objects.frame_count[o], f + frames.frames);
  if (frames.rate > 0) objects.animation_rate[o] = std::clamp(frames.rate, kMinAnimationRate, kMaxAnimationRate);
}

}  // namespace

std::string PlaceholderName(const std::string& base, const std::string& suffix) {
  const size_t room = static_cast<size_t>(kObjectNameFieldChars) - std::min<size_t>(suffix.size() + 1, kObjectNameFieldChars);
  return base.substr(0, room) + " " + suffix;
}

bool IsPlaceholderName(const std::string& name) {
  for (const char* suffix : {kMissingSuffix, kNoTextureSuffix}) {
    const std::string tail = std::string(" ") + suffix;
    if (name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0) return true;
  }
  return false;
}

std::vector<int> FramesAffectedByImport(const object_lib& objects, int o, int f, int vertices, int file_frames) {
  std::vector<int> affected = FramesEmptiedByImport(objects, o, f, vertices);
  for (int k = f + 1; k < f + file_frames && k < objects.frame_count[o]; ++k)
    if (!objects.vertex_block[o][k].empty()) affected.push_back(k);
  std::sort(affected.begin(), affected.end());
  affected.erase(std::unique(affected.begin(), affected.end()), affected.end());
  return affected;
}

std::vector<int> ObjectsMappedOnto(const object_lib& objects, int t) {
  std::vector<int> mapped;
  for (int o = 0; o < objects.object_count; ++o) {
    const FaceArray& faces = objects.face_array[o];
    const int n = std::min<int>(objects.face_count[o], static_cast<int>(faces.size()));
    for (int i = 0; i < n; ++i)
      if (faces[i][kShadingKind] == kShadeTextured && faces[i][kTextureSlot] == t) {
        mapped.push_back(o);
        break;
      }
  }
  return mapped;
}

void RefitTexels(const mapping_lib& maps, object_lib& objects, int t, int from_w, int from_h) {
  const int w = maps.texture_width[t], h = maps.texture_height[t];
  if ((w == from_w && h == from_h) || from_w <= 0 || from_h <= 0 || w <= 0 || h <= 0) return;
  for (int o : ObjectsMappedOnto(objects, t)) {
    FaceArray& faces = objects.face_array[o];
    const int n = std::min<int>(objects.face_count[o], static_cast<int>(faces.size()));
    for (int i = 0; i < n; ++i) {
      Face& face = faces[i];
      if (face[kShadingKind] != kShadeTextured || face[kTextureSlot] != t) continue;
      for (int c = 0; c < 3; ++c) {
        face[kU0 + 2 * c] = TexelCoordinate((face[kU0 + 2 * c] + 0.5) / from_w, w);
        face[kV0 + 2 * c] = TexelCoordinate((face[kV0 + 2 * c] + 0.5) / from_h, h);
      }
    }
  }
}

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
  // The hand-over carries the corner colours too, so it is asked for with or without coordinates.
  const std::string texturing = TexturingOutputPath(output);
  const std::string frames = options.conversion.all_frames ? FramesOutputPath(output) : std::string();
  ImportProgress state;
  state.label1 = "Loading";
  state.label2 = path;
  if (options.progress) options.progress(state);

  // A stale output would otherwise pass for the new file's mesh if the converter wrote nothing.
  if (!RemoveOld(output, error) || !RemoveOld(texturing, error) || !RemoveOld(FramesOutputPath(output), error))
    return false;
  RemoveExtractedImages(texturing);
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
      ReadOutput(texturing, converter, path, kMaxTexturingBytes, bytes, error) &&
      ParseMeshTexturing(bytes, texturing, out.mesh.faces.size(), out.texturing, error) &&
      (frames.empty() || (ReadOutput(frames, converter, path, kMaxFramesBytes, bytes, error) &&
                          ParseMeshFrames(bytes, frames, out.mesh.vertices.size(), out.frames, error)));
  if (!ok) {
    RemoveConverterFiles(output, false);
    return false;
  }
  if (!frames.empty()) ::unlink(frames.c_str());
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
  const MeshFrames& frames = converted.frames;
  if (frames.frames > 1 && f + frames.frames > kMaxFrames) {
    error = Say(converted.path, ": the file has ", frames.frames, " frames; from frame ", f + 1,
                " on the object holds at most ", kMaxFrames - f);
    if (!converted.output_path.empty()) RemoveConverterFiles(converted.output_path, false);
    return false;
  }
  ImportProgress state;
  state.label1 = "Importation";
  state.label2 = converted.path;
  if (options.progress) options.progress(state);
  if (!ImportConvertedMesh(converted.mesh, converted.path, objects, o, f, state, options.progress, report, error)) {
    if (!converted.output_path.empty()) RemoveConverterFiles(converted.output_path, false);
    return false;
  }
  InstallFurtherFrames(frames, objects, o, f, report);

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
    if (maps.texture_count >= kMaxTextures) {
      textures.missing.push_back(Say(image.path.empty() ? image.name : image.path, ": no free texture slot (the project holds ",
                                     kMaxTextures, ")"));
      continue;
    }
    const int slot = maps.texture_count;
    ++maps.texture_count;
    std::string reason = image.missing;
    if (!image.path.empty()) {
      const BitmapLoadResult loaded = LoadTextureFile(maps, slot, kPurposeImage, image.path, FitPolicy::Fit);
      if (loaded.ok) {
        maps.texture_name[slot] = SlotName(image.name);
        slot_of[i] = slot;
        textures.new_slots.push_back(slot);
        continue;
      }
      ClearTextureSlot(maps, slot);
      reason = loaded.error;
    }
    // The faces keep their coordinates on the checker, in a slot named after what is missing: the
    // real picture loaded there later shows on them as the file meant.
    LoadPictureIntoSlot(maps, slot, kPurposeImage, CheckerPicture());
    maps.texture_name[slot] = image.none ? PlaceholderName(image.name, kNoTextureSuffix)
                                         : PlaceholderName(Stem(image.name), kMissingSuffix);
    slot_of[i] = slot;
    textures.new_slots.push_back(slot);
    textures.missing.push_back(
        Say(image.none ? image.name + ": texture coordinates without a texture" : reason,
            "; its faces are mapped onto the checker in \"", maps.texture_name[slot], "\""));
  }
  FaceArray& faces = objects.face_array[o];
  for (size_t i = 0; i < t.faces.size() && i < faces.size(); ++i) {
    const FaceTexturing& ft = t.faces[i];
    Face& face = faces[i];
    const int slot = ft.image >= 0 ? slot_of[static_cast<size_t>(ft.image)] : -1;
    if (slot < 0) {
      // The file's vertex colours: the corner-colour look (a face with a texture keeps it).
      if (!ft.coloured) continue;
      face[kShadingKind] = kShadeCorners;
      for (int c = 0; c < 3; ++c) {
        face[kColour0 + 3 * c] = ft.rgb[c][2];  // blue, green, red
        face[kColour0 + 3 * c + 1] = ft.rgb[c][1];
        face[kColour0 + 3 * c + 2] = ft.rgb[c][0];
      }
      continue;
    }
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
