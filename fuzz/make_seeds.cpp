// Writes the seed inputs that the corpus does not hold as they are: project files, render inputs
// (a view prefix and a project file) and converter output files, all built from the ASE meshes and
// BMP pictures of tests/corpus and tests/fixtures. The meshes get every look a face can have
// (flat, textured, per-corner colours, environment mapping, transparency) so that the render
// target starts from pictures that use every filler.
//
//   fuzz_make_seeds OUTPUT_FOLDER
// writes OUTPUT_FOLDER/project_file/*.kyr, OUTPUT_FOLDER/render/*.view and
// OUTPUT_FOLDER/converter_output/*.obj.

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "import/ase_import.h"
#include "import/converter_output.h"
#include "io/file_io.h"
#include "project/project_file.h"
#include "texture/bmp_reader.h"

using namespace kyr;

namespace {

// The files of a folder, in name order.
std::vector<std::string> Files(const std::string& dir) {
  std::vector<std::string> paths;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") paths.push_back(dir + "/" + name);
    }
    ::closedir(d);
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::string error;
  if (WriteFileAtomically(path, bytes, error)) return true;
  std::fprintf(stderr, "%s\n", error.c_str());
  return false;
}

// The 24-bit pictures of the corpus and fixtures, cut to at most `edge` by `edge` pixels.
std::vector<BmpPicture> Pictures(int edge) {
  std::vector<BmpPicture> pictures;
  for (const std::string& dir : {std::string(KYR_CORPUS) + "/bmp", std::string(KYR_FIXTURES) + "/bmp"})
    for (const std::string& path : Files(dir)) {
      std::vector<uint8_t> bytes;
      std::string error;
      BmpPicture full;
      if (!ReadWholeFile(path, bytes, error) || !DecodeBmp(bytes, kImageBits, full, error)) continue;
      BmpPicture cut;
      cut.width = std::min(full.width, edge);
      cut.height = std::min(full.height, edge);
      cut.bits_per_pixel = kImageBits;
      for (int y = 0; y < cut.height; ++y) {
        const uint8_t* row = full.pixels.data() + size_t(y) * full.width * 3;
        cut.pixels.insert(cut.pixels.end(), row, row + size_t(cut.width) * 3);
      }
      pictures.push_back(std::move(cut));
    }
  return pictures;
}

void AddTexture(mapping_lib& maps, const BmpPicture& picture, bool masked) {
  const int t = maps.texture_count++;
  maps.texture_kind[t] = masked ? kTextureMasked : kTextureImage;
  maps.texture_width[t] = picture.width;
  maps.texture_height[t] = picture.height;
  maps.pixel_data[t] = picture.pixels;
  maps.texture_name[t] = "seed texture " + std::to_string(t);
  if (masked) {
    maps.mask_data[t].resize(size_t(picture.width) * picture.height);
    for (size_t i = 0; i < maps.mask_data[t].size(); ++i) maps.mask_data[t][i] = picture.pixels[3 * i + 1] > 100 ? 255 : 0;
  }
}

// Gives face i of object o a look by i: flat, textured or per-corner colours, every fifth one
// environment-mapped, every fourth transparent; texture coordinates from the positions.
void DressFaces(mapping_lib& maps, object_lib& objects, int o) {
  const VertexBlock& block = objects.vertex_block[o][0];
  for (int i = 0; i < objects.face_count[o]; ++i) {
    Face& face = objects.face_array[o][i];
    face[kShadingKind] = static_cast<int16_t>(i % 3);
    const int t = maps.texture_count > 0 ? i % maps.texture_count : 0;
    face[kTextureSlot] = static_cast<int16_t>(t);
    for (int k = 0; k < 3; ++k) {
      const Vec16 v = block[face.corner(k)];
      face[kU0 + 2 * k] = static_cast<int16_t>(v.x & 255);
      face[kV0 + 2 * k] = static_cast<int16_t>(v.y & 255);
      for (int c = 0; c < 3; ++c) face[kColour0 + 3 * k + c] = static_cast<int16_t>((37 * (i + k) + 91 * c) & 255);
    }
    face[kEnvSlot] = static_cast<int16_t>(maps.texture_count > 0 ? maps.texture_count - 1 : 0);
    face[kEnvOn] = i % 5 == 0;
    face[kTransparent] = i % 4 == 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_make_seeds OUTPUT_FOLDER\n");
    return 2;
  }
  const std::string out = argv[1];
  for (const char* sub : {"", "/project_file", "/render", "/converter_output"}) ::mkdir((out + sub).c_str(), 0777);

  const std::vector<BmpPicture> small = Pictures(16), full = Pictures(256);
  std::vector<std::string> ase = Files(std::string(KYR_CORPUS) + "/ase");
  for (const std::string& path : Files(std::string(KYR_FIXTURES) + "/ase")) ase.push_back(path);

  int written = 0, seed = 0, big_textures = 0;
  bool ok = true;
  for (const std::string& path : ase) {
    AseScan scan;
    std::string error;
    if (!ScanAseFile(path, scan, error)) continue;
    // The entries that fit one object, in file order.
    std::vector<int> picks;
    int v = 0, f = 0;
    for (size_t k = 0; k < scan.entries.size(); ++k) {
      const AseEntry& e = scan.entries[k];
      if (e.vertex_count < 0 || e.face_count < 0 || v + e.vertex_count > kMaxVertices || f + e.face_count > kMaxFaces)
        continue;
      v += e.vertex_count;
      f += e.face_count;
      picks.push_back(static_cast<int>(k));
    }
    Project p = NewProject();
    object_lib& objects = *p.objects;
    objects.object_count = 1;
    objects.frame_count[0] = 1;
    ImportReport report;
    if (!ImportAse(scan, picks, 1.0, objects, 0, 0, report, error)) continue;
    objects.project_name = BaseName(path);

    // A second, smaller object: the first entry alone, scaled down.
    objects.object_count = 2;
    objects.frame_count[1] = 1;
    if (!picks.empty()) ImportAse(scan, {picks[0]}, 0.1, objects, 1, 0, report, error);

    mapping_lib& maps = *p.maps;
    if (!small.empty()) {
      AddTexture(maps, small[seed % small.size()], false);
      AddTexture(maps, small[(seed + 1) % small.size()], true);
    }
    // Three small meshes get a 256 by 256 texture last, which environment mapping can use.
    if (objects.face_count[0] <= 64 && big_textures < 3 && ++big_textures)
      for (const BmpPicture& picture : full)
        if (picture.width == 256 && picture.height == 256) {
          AddTexture(maps, picture, seed % 2 == 0);
          break;
        }
    DressFaces(maps, objects, 0);
    DressFaces(maps, objects, 1);

    // Every other project has frames the classic layout cannot hold, so that its file carries a
    // frames block: object 0 of four frames, frames 0 and 3 defined (3 a shifted copy of 0),
    // frame 3 current, its own rate.
    if (seed % 2 == 1 && objects.vertex_count[0] > 0) {
      objects.frame_count[0] = 4;
      objects.vertex_block[0][3] = objects.vertex_block[0][0];
      for (int i = 0; i < objects.vertex_count[0]; ++i) objects.vertex_block[0][3][i].y += 16;
      objects.current_frame[0] = 3;
      objects.animation_rate[0] = 1 + seed % kMaxAnimationRate;
    }

    const std::string name = BaseName(path);
    const std::vector<uint8_t> project = SerializeProject(maps, objects);
    ok &= Write(out + "/project_file/" + name + ".kyr", project);
    // Two views per mesh: perspective with the gradient bar and the planar frame, turned; parallel,
    // back faces drawn, selected faces only, moved.
    const std::vector<uint8_t> views[2] = {
        {1 | 8 | 16, 40, 0, 100, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 2, 5},
        {2 | 4, 0, 1, 30, 0, 200, 1, 20, 236, 0x38, 0xFF, 1, 1, 1, 1, 77}};
    for (int k = 0; k < 2; ++k) {
      std::vector<uint8_t> input = views[k];
      input.insert(input.end(), project.begin(), project.end());
      ok &= Write(out + "/render/" + name + "-" + std::to_string(k) + ".view", input);
    }

    ConvertedMesh mesh;
    const VertexBlock& block = objects.vertex_block[0][0];
    for (int i = 0; i < objects.vertex_count[0] && i < kConvMaxVertices; ++i)
      mesh.vertices.push_back({block[i].x, block[i].z, block[i].y});
    for (int i = 0; i < objects.face_count[0]; ++i) {
      const Face& face = objects.face_array[0][i];
      if (face.corner(0) < kConvMaxVertices && face.corner(1) < kConvMaxVertices && face.corner(2) < kConvMaxVertices)
        mesh.faces.push_back({face[kCorner0], face[kCorner1], face[kCorner2]});
    }
    std::vector<uint8_t> obj;
    if (SerializeConvertedMesh(mesh, obj, error)) ok &= Write(out + "/converter_output/" + name + ".obj", obj);
    written += 4;
    ++seed;
  }
  std::printf("%d seeds in %s\n", written, out.c_str());
  return ok && written > 0 ? 0 : 1;
}
