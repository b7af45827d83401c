/*
 * Turns parsed view options into project state and a ViewControls value for the rendering
 * commands. ApplyViewOptions sets --object first, since the frame and selection it then parses
 * belong to the current object, and returns the view settings. Each value is range-checked, bad
 * text becoming an InputError with the expected form. AttachViewBuffers then sizes the picture's
 * buffers.
 */
#include "tool/view_options.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>
#include <sstream>

#include "colour/colour_text.h"
#include "colour/ramp.h"
#include "render/render_view.h"

namespace kyr::tool {
namespace {

// "P0:R,G,B P1:R,G,B P2:R,G,B P3:R,G,B": positions 0 < P1 < P2 < 255 as the gradient editor keeps
// them (keys 0 and 3 sit at 0 and 255), colour bytes 0 … 255.
std::array<GradientKey, 4> ParseKeys(const std::string& text) {
  std::array<GradientKey, 4> keys{};
  if (!ParseGradientKeys(text, keys))
    throw InputError("bad value for --keys: " + text +
                     " (expected \"0:R,G,B P1:R,G,B P2:R,G,B 255:R,G,B\" with 0 < P1 < P2 < 255)");
  return keys;
}

// "R,G,B R,G,B R,G,B": the three paint colours, bytes 0 … 255.
std::array<RGB, 3> ParsePaint(const std::string& text) {
  std::array<RGB, 3> colours{};
  if (!ParsePaintColours(text, colours))
    throw InputError("bad value for --paint: " + text +
                     " (expected \"R,G,B R,G,B R,G,B\" with whole numbers 0 … 255)");
  return colours;
}

// "all" or comma-separated face numbers of the object: their flags 1, every other flag 0.
void ParseSelection(const std::string& text, object_lib& objects, int o) {
  // The face count is capped at kMaxFaces, which bounds both "all" and the highest face number the
  // list accepts.
  const int faces = std::min(objects.face_count[o], kMaxFaces);
  // Every flag is cleared first, those past the object's faces included, so only the named faces
  // end up set.
  objects.SelectionFlags.fill(0);
  if (text == "all") {
    std::fill(objects.SelectionFlags.begin(), objects.SelectionFlags.begin() + faces, 1);
    return;
  }
  // "all" on an object without faces sets nothing and succeeds; a list there can have no valid
  // number.
  if (faces == 0)
    throw InputError("bad value for --select: " + text + " (the object has no faces)");
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ','))
    objects.SelectionFlags[ParseInt("--select", item, 0, faces - 1)] = 1;
  // getline yields no item for empty text and none after a trailing comma, so those cases are
  // caught by parsing an empty string.
  if (text.empty() || text.back() == ',') ParseInt("--select", "", 0, faces - 1);  // throws
}

// "WxH": the picture's width and height, each kMinViewSize … kMaxViewSize.
void ParseSize(const std::string& text, ViewControls& view) {
  const std::string bad = "bad value for --size: " + text + " (expected WxH with whole numbers " +
                          std::to_string(kMinViewSize) + " … " + std::to_string(kMaxViewSize) +
                          ", such as 800x600)";
  // Only the first 'x' splits, so "800x600x2" leaves "600x2" for the height, which ParseInt
  // rejects.
  const size_t x = text.find('x');
  if (x == std::string::npos) throw InputError(bad);
  try {
    view.width = ParseInt("--size", text.substr(0, x), kMinViewSize, kMaxViewSize);
    view.height = ParseInt("--size", text.substr(x + 1), kMinViewSize, kMaxViewSize);
  } catch (const InputError&) {
    throw InputError(bad);
  }
}

// The view zoom: a number from 1/64 to 64.
double ParseZoom(const std::string& text) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // The negated range test also rejects NaN, which fails both comparisons.
  if (text.empty() || *end != '\0' || !(v >= kMinViewZoom && v <= kMaxViewZoom))
    throw InputError("bad value for --zoom: " + text +
                     " (expected a number from 0.015625 (1/64) to 64)");
  return v;
}

}  // namespace

const std::vector<std::pair<std::string, int>>& ViewOptionValues() {
  static const std::vector<std::pair<std::string, int>> options = {
      {"--object", 1}, {"--frame", 1},  {"--texture", 1}, {"--move", 3}, {"--rotate", 3},
      {"--select", 1}, {"--keys", 1},   {"--size", 1},    {"--zoom", 1}};
  return options;
}

const std::vector<std::string>& ViewOptionFlags() {
  static const std::vector<std::string> flags = {
      "--parallel",     "--mapped",       "--back-faced", "--selected-only",
      "--gradient-bar", "--planar-frame", "--wireframe",  "--grid",
      "--perspective-correct"};
  return flags;
}

ViewControls ApplyViewOptions(const ParsedArgs& p, mapping_lib& maps, object_lib& objects) {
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
  // These two are inverted: perspective and flat shading are on unless --parallel or --mapped is
  // given.
  view.perspective = !p.Has("--parallel");
  view.flat = !p.Has("--mapped");
  view.back_faced = p.Has("--back-faced");
  view.selected_only = p.Has("--selected-only");
  // --gradient-mode and --paint are not in the shared lists, so only a command that accepts them
  // can set them.
  view.gradient_bar = p.Has("--gradient-bar") || p.Has("--gradient-mode");
  view.planar_frame = p.Has("--planar-frame");
  if (const Args* v = p.Get("--size")) ParseSize((*v)[0], view);
  if (const Args* v = p.Get("--zoom")) view.zoom = ParseZoom((*v)[0]);
  view.wireframe = p.Has("--wireframe");
  view.grid = p.Has("--grid");
  view.perspective_correct = p.Has("--perspective-correct");
  if (const Args* v = p.Get("--select")) ParseSelection((*v)[0], objects, o);
  if (const Args* v = p.Get("--keys")) objects.gradient_keys = ParseKeys((*v)[0]);
  if (const Args* v = p.Get("--paint")) objects.paint_colours = ParsePaint((*v)[0]);
  // The ramp is built after --keys is applied, so it follows the keys just set.
  if (view.gradient_bar) BuildColourRamp(objects);
  return view;
}

void AttachViewBuffers(object_lib& objects, NoWindow& window, const ViewControls& view) {
  CreateDisplaySurface(objects.object_view, &window, kObjectViewSize);
  try {
    // A false return and a bad_alloc while allocating both end in the same InputError naming the
    // picture size.
    if (ResizeViewBuffers(objects, view.width, view.height)) return;
  } catch (const std::bad_alloc&) {
  }
  throw InputError("not enough memory for a picture of " + std::to_string(view.width) + " by " +
                   std::to_string(view.height) + " pixels");
}

std::vector<int> ParseIntList(const std::string& option, const std::string& text, int count,
                              int lo, int hi, const std::string& what) {
  const std::string bad = "bad value for " + option + ": " + text + " (expected " + what +
                          " with whole numbers " + std::to_string(lo) + " … " +
                          std::to_string(hi) + ")";
  std::vector<int> values;
  size_t from = 0;
  for (int i = 0; i < count; ++i) {
    // The last value runs to the end of the text: "1,2,3" with count 2 fails on "2,3", and too few
    // commas give npos.
    const size_t to = i + 1 < count ? text.find(',', from) : text.size();
    if (to == std::string::npos) throw InputError(bad);
    try {
      values.push_back(ParseInt(option, text.substr(from, to - from), lo, hi));
    } catch (const InputError&) {
      throw InputError(bad);
    }
    from = to + 1;
  }
  return values;
}

}  // namespace kyr::tool
