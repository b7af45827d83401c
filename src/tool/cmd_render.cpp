// kyr-tool render: the object view's picture of a project file in given view states and size, as
// a BMP.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "display/display_surface.h"
#include "edit/selection.h"
#include "render/render_view.h"
#include "texture/bmp_writer.h"
#include "tool/tool.h"
#include "tool/view_options.h"

namespace kyr::tool {
namespace {

int RunRender(const Args& args) {
  std::vector<std::pair<std::string, int>> with_value = ViewOptionValues();
  with_value.push_back({"--repeat", 1});
  with_value.push_back({"--cores", 1});
  const ParsedArgs p = ParseArgs(args, with_value, ViewOptionFlags());
  if (p.positional.size() != 2)
    throw UsageError("render takes one project file and one output file");
  Project project = LoadProject(p.positional[0]);
  mapping_lib& maps = *project.maps;
  object_lib& objects = *project.objects;
  const ViewControls view = ApplyViewOptions(p, maps, objects);
  const int repeat =
      p.Has("--repeat") ? ParseInt("--repeat", (*p.Get("--repeat"))[0], 1, 100000) : 1;
  // 1 draws on this thread alone (the reference), N ≥ 2 in bands on up to N threads; without the
  // option the render chooses. The picture is the same.
  const int cores =
      p.Has("--cores") ? ParseInt("--cores", (*p.Get("--cores"))[0], 1, 64) : kAutoCores;

  NoWindow window;
  AttachViewBuffers(objects, window, view);
  std::vector<double> micros;
  micros.reserve(repeat);
  for (int i = 0; i < repeat; ++i) {
    const auto start = std::chrono::steady_clock::now();
    RenderObjectView(maps, objects, view, cores);
    const auto stop = std::chrono::steady_clock::now();
    micros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
  }
  // The selected faces that the picture shows, as the selection keeps its count.
  SelectionRecount(maps, objects, AdjustRule::kTexturedFace);

  const DisplaySurface& s = objects.object_view;
  std::string error;
  if (!WriteBmp24(p.positional[1], s.plane.data(), s.width, s.height, s.pitch, error))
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
                         "[--keys \"P0:R,G,B P1:R,G,B P2:R,G,B P3:R,G,B\"] [--size WxH] [--zoom Z] "
                         "[--wireframe] [--grid] [--perspective-correct] [--repeat N] [--cores N]",
                         RunRender});

}  // namespace
}  // namespace kyr::tool
