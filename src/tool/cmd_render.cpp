// kyr-tool render: the object view's picture of a project file in given view states, as a BMP.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <vector>

#include "colour/ramp.h"
#include "display/display_surface.h"
#include "render/render_view.h"
#include "texture/bmp_writer.h"
#include "tool/tool.h"

namespace kyr::tool {
namespace {

// The plane is read back after the render; there is no window to show it in.
struct NoWindow : PresentationTarget {
  void SetClientSize(int, int) override {}
  SurfaceResult Present(const uint8_t*, int, int, int, SurfaceRect) override { return kSurfaceOk; }
};

// "P0:R,G,B P1:R,G,B P2:R,G,B P3:R,G,B": positions 0 < P1 < P2 < 255 as the gradient editor keeps
// them (keys 0 and 3 sit at 0 and 255), colour bytes 0 … 255.
std::array<GradientKey, 4> ParseKeys(const std::string& text) {
  const std::string bad =
      "bad value for --keys: " + text +
      " (expected \"0:R,G,B P1:R,G,B P2:R,G,B 255:R,G,B\" with 0 < P1 < P2 < 255)";
  std::istringstream in(text);
  std::array<GradientKey, 4> keys{};
  std::string word;
  for (GradientKey& key : keys) {
    if (!(in >> word)) throw InputError(bad);
    // Four numbers separated by ':', ',', ',': each a whole number 0 … 255.
    int values[4];
    size_t from = 0;
    for (int i = 0; i < 4; ++i) {
      const size_t to = i < 3 ? word.find(i == 0 ? ':' : ',', from) : word.size();
      if (to == std::string::npos) throw InputError(bad);
      try {
        values[i] = ParseInt("--keys", word.substr(from, to - from), 0, 255);
      } catch (const InputError&) {
        throw InputError(bad);
      }
      from = to + 1;
    }
    key = GradientKey{static_cast<uint8_t>(values[0]), static_cast<uint8_t>(values[1]),
                      static_cast<uint8_t>(values[2]), static_cast<uint8_t>(values[3])};
  }
  if (in >> word) throw InputError(bad);
  if (keys[0].position != 0 || keys[3].position != 255 || keys[1].position < 1 ||
      keys[2].position <= keys[1].position || keys[2].position > 254)
    throw InputError(bad);
  return keys;
}

// "all" or comma-separated face numbers of the object: sets their selection flags.
void ParseSelection(const std::string& text, object_lib& objects, int o) {
  const int faces = std::min(objects.face_count[o], kMaxFaces);
  if (text == "all") {
    std::fill(objects.SelectionFlags.begin(), objects.SelectionFlags.begin() + faces, 1);
    return;
  }
  if (faces == 0)
    throw InputError("bad value for --select: " + text + " (the object has no faces)");
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ','))
    objects.SelectionFlags[ParseInt("--select", item, 0, faces - 1)] = 1;
  if (text.empty() || text.back() == ',') ParseInt("--select", "", 0, faces - 1);  // throws
}

int RunRender(const Args& args) {
  const ParsedArgs p = ParseArgs(args,
                                 {{"--object", 1},
                                  {"--frame", 1},
                                  {"--texture", 1},
                                  {"--move", 3},
                                  {"--rotate", 3},
                                  {"--select", 1},
                                  {"--keys", 1},
                                  {"--repeat", 1}},
                                 {"--parallel", "--mapped", "--back-faced", "--selected-only",
                                  "--gradient-bar", "--planar-frame"});
  if (p.positional.size() != 2)
    throw UsageError("render takes one project file and one output file");
  Project project = LoadProject(p.positional[0]);
  mapping_lib& maps = *project.maps;
  object_lib& objects = *project.objects;

  if (const Args* v = p.Get("--object")) {
    if (objects.object_count == 0)
      throw InputError("bad value for --object: " + (*v)[0] + " (the project has no objects)");
    objects.current_object = ParseInt("--object", (*v)[0], 0, objects.object_count - 1);
  }
  const int o = objects.current_object;
  if (const Args* v = p.Get("--frame"))
    objects.current_frame[o] =
        ParseInt("--frame", (*v)[0], 0, std::max(objects.frame_count[o], 1) - 1);
  if (const Args* v = p.Get("--texture"))
    maps.current_texture = ParseInt("--texture", (*v)[0], 0, std::max(maps.texture_count, 1) - 1);

  ViewControls view;
  if (const Args* v = p.Get("--move")) {
    view.move_x = ParseInt("--move", (*v)[0], -128, 128);
    view.move_y = ParseInt("--move", (*v)[1], -128, 128);
    view.move_z = ParseInt("--move", (*v)[2], -256, 256);
  }
  if (const Args* v = p.Get("--rotate")) {
    view.ax = ParseInt("--rotate", (*v)[0], 0, 511);
    view.ay = ParseInt("--rotate", (*v)[1], 0, 511);
    view.az = ParseInt("--rotate", (*v)[2], 0, 511);
  }
  view.perspective = !p.Has("--parallel");
  view.flat = !p.Has("--mapped");
  view.back_faced = p.Has("--back-faced");
  view.selected_only = p.Has("--selected-only");
  view.gradient_bar = p.Has("--gradient-bar");
  view.planar_frame = p.Has("--planar-frame");
  if (const Args* v = p.Get("--select")) ParseSelection((*v)[0], objects, o);
  if (const Args* v = p.Get("--keys")) objects.gradient_keys = ParseKeys((*v)[0]);
  if (view.gradient_bar) BuildColourRamp(objects);
  const int repeat =
      p.Has("--repeat") ? ParseInt("--repeat", (*p.Get("--repeat"))[0], 1, 100000) : 1;

  NoWindow window;
  CreateDisplaySurface(objects.object_view, &window, kObjectViewSize);
  std::vector<double> micros;
  micros.reserve(repeat);
  for (int i = 0; i < repeat; ++i) {
    const auto start = std::chrono::steady_clock::now();
    RenderObjectView(maps, objects, view);
    const auto stop = std::chrono::steady_clock::now();
    micros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
  }
  // The selected faces that the picture shows, as the selection keeps its count.
  int shown = 0;
  for (int j = 0; j < objects.draw_list_count; ++j)
    shown += objects.SelectionFlags[static_cast<uint16_t>(objects.draw_list[j][kSourceFace])] == 1;
  objects.SelectedFaceCount = static_cast<int16_t>(shown);

  const DisplaySurface& s = objects.object_view;
  std::string error;
  if (!WriteBmp24(p.positional[1], s.plane.data(), s.size, s.size, s.pitch, error))
    throw InputError(error);
  if (p.Has("--repeat")) {
    std::sort(micros.begin(), micros.end());
    const size_t m = micros.size();
    const double median = m % 2 ? micros[m / 2] : (micros[m / 2 - 1] + micros[m / 2]) / 2;
    std::printf("render: %.1f us\n", median);
  }
  return 0;
}

const Registrar kRender({"render",
                         "IN.kyr OUT.bmp [--object N] [--frame F] [--texture T] [--move X Y Z] "
                         "[--rotate AX AY AZ] [--parallel] [--mapped] [--back-faced] "
                         "[--select LIST] [--selected-only] [--gradient-bar] [--planar-frame] "
                         "[--keys \"P0:R,G,B P1:R,G,B P2:R,G,B P3:R,G,B\"] [--repeat N]",
                         RunRender});

}  // namespace
}  // namespace kyr::tool
