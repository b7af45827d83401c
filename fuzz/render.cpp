// Fuzz target: the whole object view render of any project the reader accepts, and its export.
// The input is a 16-byte view prefix followed by a project file:
//   byte 0      view switches: 1 perspective, 2 selected only, 4 back faced, 8 gradient bar,
//               16 planar frame; 32 the export takes all frames; 64 a picture of another size
//               with the grid and the wireframe; 128 perspective-correct textures
//   bytes 1…6   rotate X, Y, Z: little-endian 16-bit, low 9 bits used; with switch 64 the high 7
//               bits give the picture's width and height (1 + 5 × bits: 1 … 636) and the zoom
//               (2 to the power (bits − 64) / 8)
//   bytes 7, 8  move X, move Y: signed bytes
//   bytes 9, 10 move Z: little-endian signed 16-bit, cut to −256 … 256
//   byte 11     current object (modulo the count), byte 12 current texture (modulo the count)
//   byte 13, 14 selection: face i is selected when (i + byte 13) % (byte 14 + 1) == 0
//   byte 15     the colour ramp's seed; modulo 3 the export's format (.glb, .gltf, .obj)
// Each accepted project is rendered twice, FLAT and MAP, into a presented surface; every pixel the
// surface presents is read, so a sanitizer build sees any fault. Then the project is exported
// with that view into a folder of its own (in memory where /dev/shm is), every file written.

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "display/display_surface.h"
#include "export/export.h"
#include "fuzz_check.h"
#include "project/project_file.h"
#include "render/render_view.h"

using namespace kyr;

namespace {

constexpr size_t kPrefixBytes = 16;

// A window that reads what it is shown.
class ReadingWindow : public PresentationTarget {
 public:
  void SetClientSize(int, int) override {}
  SurfaceResult Present(const uint8_t* plane, int pitch, int plane_w, int plane_h, SurfaceRect src) override {
    FUZZ_CHECK(src.left >= 0 && src.top >= 0 && src.right <= plane_w && src.bottom <= plane_h, "source inside the plane");
    for (int y = src.top; y < src.bottom; ++y)
      for (int x = 3 * src.left; x < 3 * src.right; ++x) sum += plane[size_t(y) * pitch + x];
    return kSurfaceOk;
  }
  unsigned sum = 0;
};

int Word(const uint8_t* p) { return int16_t(p[0] | (p[1] << 8)); }

// A folder for the exported files, made once and removed with them at exit; each input's files
// replace the last one's.
struct ExportFolder {
  std::string path;
  ExportFolder() {
    for (const char* base : {"/dev/shm", "/tmp"}) {
      std::string tmpl = std::string(base) + "/kyr-fuzz-export-XXXXXX";
      if (::mkdtemp(&tmpl[0])) {
        path = tmpl;
        return;
      }
    }
  }
  ~ExportFolder() {
    if (DIR* d = ::opendir(path.c_str())) {
      while (dirent* e = ::readdir(d))
        if (e->d_name[0] != '.') ::unlink((path + "/" + e->d_name).c_str());
      ::closedir(d);
    }
    ::rmdir(path.c_str());
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kPrefixBytes) return 0;
  const uint8_t* prefix = data;
  ProjectFileData parsed;
  std::string error;
  if (!ParseProjectFile(std::vector<uint8_t>(data + kPrefixBytes, data + size), parsed, error)) return 0;

  static Project p = NewProject();
  static ReadingWindow window;
  mapping_lib& maps = *p.maps;
  object_lib& objects = *p.objects;
  ApplyProjectFile(std::move(parsed), maps, objects);
  objects.SelectionFlags.fill(0);
  FUZZ_CHECK(CreateDisplaySurface(objects.object_view, &window, kObjectViewSize) == kSurfaceOk, "a surface");

  if (objects.object_count > 0) objects.current_object = prefix[11] % objects.object_count;
  if (maps.texture_count > 0) maps.current_texture = prefix[12] % maps.texture_count;
  const int o = objects.current_object;
  int selected = 0;
  for (int i = 0; i < objects.face_count[o]; ++i) {
    objects.SelectionFlags[i] = (i + prefix[13]) % (prefix[14] + 1) == 0;
    selected += objects.SelectionFlags[i];
  }
  objects.SelectedFaceCount = static_cast<int16_t>(selected);
  for (int i = 0; i < 256; ++i)
    objects.colour_ramp[i] = RGB{uint8_t(i * prefix[15]), uint8_t(i + prefix[15]), uint8_t(i ^ prefix[15])};

  ViewControls view;
  view.perspective = prefix[0] & 1;
  view.selected_only = prefix[0] & 2;
  view.back_faced = prefix[0] & 4;
  view.gradient_bar = prefix[0] & 8;
  view.planar_frame = prefix[0] & 16;
  view.ax = Word(prefix + 1) & 511;
  view.ay = Word(prefix + 3) & 511;
  view.az = Word(prefix + 5) & 511;
  view.move_x = int8_t(prefix[7]);
  view.move_y = int8_t(prefix[8]);
  view.move_z = std::max(-256, std::min(256, Word(prefix + 9)));
  if (prefix[0] & 64) {
    auto high = [&](int at) { return (static_cast<uint16_t>(Word(prefix + at)) >> 9) & 127; };
    view.width = 1 + 5 * high(1);
    view.height = 1 + 5 * high(3);
    view.zoom = std::pow(2.0, (high(5) - 64) / 8.0);
    view.grid = view.wireframe = true;
  }
  view.perspective_correct = prefix[0] & 128;
  FUZZ_CHECK(ResizeViewBuffers(objects, view.width, view.height), "buffers of the picture's size");
  for (bool flat : {true, false}) {
    view.flat = flat;
    RenderObjectView(maps, objects, view);
  }

  static const ExportFolder folder;
  static const char* const kNames[] = {"/out.glb", "/out.gltf", "/out.obj"};
  ExportOptions options;
  options.view = view;
  options.all_frames = prefix[0] & 32;
  ExportResult result;
  const std::string path = folder.path + kNames[prefix[15] % 3];
  FUZZ_CHECK(ExportFormatOf(path, options.format), "a format");
  if (!ExportProject(path, maps, objects, options, result, error))
    FUZZ_CHECK(error.find("no object with faces") != std::string::npos, "only an empty export fails");
  return 0;
}
