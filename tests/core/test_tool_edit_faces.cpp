// kyr-tool edit with the face operations (mapping, environment, handle drags, colouring, "Invert",
// transparency): each run's OUT.kyr equals the same core edit made in-process on the same input,
// only the expected words of the expected faces change, and refused operations write nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "colour/ramp.h"
#include "display/display_surface.h"
#include "edit/colouring.h"
#include "edit/handles.h"
#include "edit/mapping.h"
#include "edit/uv_tools.h"
#include "edit/selection.h"
#include "model/normals.h"
#include "project/project_file.h"
#include "render/render_view.h"
#include "test_render_scene.h"
#include "test_support.h"
#include "texture/bmp_writer.h"
#include "texture/checker.h"

using namespace kyr;
using kyr::testing::ReadFile;
using kyr::testing::RunTool;
using kyr::testing::Scene;
using kyr::testing::TempDir;

namespace {

// With the screen view (parallel, "Move Z:" −1) the faces of object 0 land at:
//   0: (100,100) (200,200) (100,200)  kind 0, white, word 11 = 2 (the empty slot), texture
//      coordinates (1,2) (3,4) (5,6), vertex normals (0,0,−127) (127,0,0) (0,64,−110)
//   1: (250, 50) (350, 50) (250,150)  textured on slot 1, (0,0) (10,0) (0,10), transparent
//   2: (  0,140) ( 60,140) (  0,200)  kind 2, transparent, environment on slot 1
//   3: (300,300) (300,350) (350,300)  kind 0, turned away
// All faces lie in one plane; their face normals are those NormalRebuild gives. The draw list is
// 0, 1, 2 (all at depth 0, in face order). Slots: 0 is 256 by 128, 1 is 64 by 64 with a mask,
// 2 is empty.
void WriteScene(const std::string& path) {
  // Each ScreenTriangle call below is made in face order, 0 to 3, matching the table above; every
  // case in this file names faces by these numbers.
  Scene s;
  Face& f0 = s.ScreenTriangle(100, 100, 200, 200, 100, 200);
  f0[kTextureSlot] = 2;
  // The six coordinate words from kU0 to kV2 are taken as consecutive, U then V for each corner.
  // This loop writes 1 to 6 in turn, and Corners below relies on the same layout.
  for (int w = kU0; w <= kV2; ++w) f0[w] = static_cast<int16_t>(w - kU0 + 1);
  Face& f1 = s.ScreenTriangle(250, 50, 350, 50, 250, 150);
  f1[kShadingKind] = kShadeTextured;
  f1[kTextureSlot] = 1;
  f1[kU1] = 10;
  f1[kV2] = 10;
  f1[kTransparent] = 1;
  Face& f2 = s.ScreenTriangle(0, 140, 60, 140, 0, 200);
  f2[kShadingKind] = kShadeCorners;
  f2[kTransparent] = 1;
  f2[kEnvSlot] = 1;
  f2[kEnvOn] = 1;
  // Face 3 keeps every word ScreenTriangle gives it.
  s.ScreenTriangle(300, 300, 300, 350, 350, 300);
  s.Commit(0);
  // The three entries written next sit after the object's vertex_count vertices and hold face 0's
  // corner normals. They are written after NormalRebuild, so the file holds the table's values,
  // which the spherical case reads.
  NormalRebuild(s.objects, 0, 0);
  VertexBlock& block = s.objects.vertex_block[0][0];
  const int n = s.objects.vertex_count[0];
  block[n + 0] = Vec16{0, 0, -127};
  block[n + 1] = Vec16{127, 0, 0};
  block[n + 2] = Vec16{0, 64, -110};

  // The texel colour is red from u, green from v and blue fixed at 128. Both slots are at most 256
  // wide, so the casts keep u and v whole.
  auto grey = [](int u, int v) {
    return std::array<uint8_t, 3>{static_cast<uint8_t>(u), static_cast<uint8_t>(v), 128};
  };
  s.Texture(0, 256, 128, grey);
  // The extra function gives slot 1 its mask: 0 where u is below 32 and 255 elsewhere. Slot 0 gets
  // none, which is why planar mapping on slot 1 sets the transparency flag and on slot 0 clears
  // it.
  s.Texture(1, 64, 64, grey, [](int u, int) { return static_cast<uint8_t>(u < 32 ? 0 : 255); });
  // Raising the count to 3 makes slot 2 exist without pixels. Face 0's word 11 and several refused
  // operations depend on this.
  s.maps.texture_count = 3;  // slot 2 stays empty
  std::string error;
  // A failed ASSERT here leaves only this helper, not the calling test.
  ASSERT_TRUE(WriteProjectFile(path, s.maps, s.objects, error)) << error;
}

// These are the tool options that give the view the table describes. RunCase also compares against
// this list to decide whether the expected words are checked.
const std::vector<std::string> kScreenView = {"--parallel", "--move", "0", "0", "-1"};

// The editor's state after reading the same file, driven through the core as the object menu
// drives it.
struct InProcess {
  // This is declared before maps and objects, so the project exists when those references to its
  // parts are bound.
  Project project = NewProject();
  mapping_lib& maps = *project.maps;
  object_lib& objects = *project.objects;
  // This is the in-process counterpart of kScreenView; the turned-view cases replace it.
  ViewControls view = kyr::testing::ScreenView();
  kyr::testing::NoWindow window;

  explicit InProcess(const std::string& path) {
    std::string error;
    EXPECT_TRUE(ReadProjectFile(path, maps, objects, error)) << error;
    // The object view surface is made once, here, so every Render and pick in a case has somewhere
    // to draw.
    CreateDisplaySurface(objects.object_view, &window, kObjectViewSize);
  }
  // This only sets flags. The count and the last selected face stay stale until Start recounts
  // them, so cases call Select before Start.
  void Select(std::initializer_list<int> faces) {
    for (int f : faces) objects.SelectionFlags[f] = 1;
  }
  void SelectAll() {
    for (int f = 0; f < objects.face_count[objects.current_object]; ++f)
      objects.SelectionFlags[f] = 1;
  }
  void Render() { RenderObjectView(maps, objects, view); }
  // The first render and its count, as the view stands after the options.
  void Start() {
    // The ramp is built before the first render, and only when the gradient bar is on, as the
    // --gradient-mode and --gradient-bar cases expect.
    if (view.gradient_bar) BuildColourRamp(objects);
    Render();
    // The recount fills SelectedFaceCount and LastSelectedFace from the flags. The handle-drag
    // cases show that the face it ends on is the one "Adjust" edits.
    SelectionRecount(maps, objects, AdjustRule::kTexturedFace);
  }
  // This rebuilds the one line the tool prints on stdout. With faces 0 and 2 flagged it lists
  // faces=0,2, and with nothing flagged it prints faces=none. Count and last come from the
  // recorded fields, so a flag set after the last recount shows in the list but not in the count.
  std::string SelectionLine() const {
    std::string faces;
    for (int f = 0; f < objects.face_count[objects.current_object]; ++f)
      if (objects.SelectionFlags[f] == 1) faces += (faces.empty() ? "" : ",") + std::to_string(f);
    return "selection: count=" + std::to_string(objects.SelectedFaceCount) +
           " last=" + std::to_string(objects.LastSelectedFace) +
           " faces=" + (faces.empty() ? "none" : faces) + "\n";
  }
};

// These are plain records for reading a file back, with no view or window.
struct Records {
  Project project = NewProject();
  mapping_lib& maps = *project.maps;
  object_lib& objects = *project.objects;
};

// Reads a project file into fresh records.
bool Read(const std::string& path, Records& p) {
  std::string error;
  const bool ok = ReadProjectFile(path, p.maps, p.objects, error);
  // The error text is reported here. The result is also returned so callers can stop with
  // ASSERT_TRUE, which an EXPECT inside a helper cannot do for them.
  EXPECT_TRUE(ok) << error;
  return ok;
}

// A face word that an operation writes, with the value it must hold afterwards.
struct Write {
  int face, word, value;
};

// Every word that differs between `in` and `out` is one of `writes`, and each of `writes` holds
// its value in `out`.
void ExpectWrites(const object_lib& in, const object_lib& out, const std::vector<Write>& writes) {
  // Only object 0's faces are checked here; ExpectSameDocument covers every object.
  const FaceArray& a = in.face_array[0];
  const FaceArray& b = out.face_array[0];
  // This is fatal when the face counts differ, since the loops below index both arrays with the
  // same face number.
  ASSERT_EQ(a.size(), b.size());
  for (size_t f = 0; f < a.size(); ++f)
    for (int w = 0; w < kFaceWords; ++w) {
      // Unchanged words pass whether listed or not. A listed write whose value the face already
      // held, such as face 2's flag in the masked-slot case, is still accepted and is then checked
      // by the second loop.
      if (a[f][w] == b[f][w]) continue;
      // A changed word must appear in writes, so an empty list demands an unchanged object 0.
      const bool expected = std::any_of(writes.begin(), writes.end(), [&](const Write& x) {
        return x.face == static_cast<int>(f) && x.word == w;
      });
      EXPECT_TRUE(expected) << "face " << f << " word " << w << " changed from " << a[f][w]
                            << " to " << b[f][w];
    }
  for (const Write& x : writes)
    EXPECT_EQ(b[x.face][x.word], x.value) << "face " << x.face << " word " << x.word;
}

// The document parts the face operations can change.
void ExpectSameDocument(const object_lib& tool, const object_lib& core) {
  // Every face word and every x, y, z of vertex block 0 is compared, object by object. Texture
  // pixels are not compared, which is why the checker case checks its pixels separately.
  for (int o = 0; o < core.object_count; ++o) {
    SCOPED_TRACE("object " + std::to_string(o));
    ASSERT_EQ(tool.face_array[o].size(), core.face_array[o].size());
    for (size_t f = 0; f < core.face_array[o].size(); ++f)
      for (int w = 0; w < kFaceWords; ++w)
        EXPECT_EQ(tool.face_array[o][f][w], core.face_array[o][f][w])
            << "face " << f << " word " << w;
    const VertexBlock& a = tool.vertex_block[o][0];
    const VertexBlock& b = core.vertex_block[o][0];
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
      EXPECT_TRUE(a[i].x == b[i].x && a[i].y == b[i].y && a[i].z == b[i].z) << "vertex entry " << i;
  }
}

// Face words of a colour: corner k's blue, green, red.
void AddColour(std::vector<Write>& writes, int face, int k, const RGB& c) {
  // Colours are stored three words per corner from kColour0, in blue, green, red order; corner 2's
  // red, for example, is kColour0 + 8.
  writes.push_back({face, kColour0 + 3 * k, c.b});
  writes.push_back({face, kColour0 + 3 * k + 1, c.g});
  writes.push_back({face, kColour0 + 3 * k + 2, c.r});
}

std::vector<Write> Corners(int face, std::initializer_list<int> uv) {
  std::vector<Write> writes;
  int w = kU0;
  // Values go to consecutive words from kU0. For example, Corners(1, {10, 0, 10, 10, 0, 0}) sets
  // U0 10, V0 0, U1 10, V1 10, U2 0 and V2 0 on face 1.
  for (int value : uv) writes.push_back({face, w++, value});
  return writes;
}

// The left list is taken by value, so the joined copy is returned without touching either
// argument.
std::vector<Write> operator+(std::vector<Write> a, const std::vector<Write>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The colour ramp that `keys` give.
std::array<RGB, 256> Ramp(const std::array<GradientKey, 4>* keys = nullptr) {
  // With a null pointer, fresh records give the ramp from NewProject's own keys. The table is
  // returned by value and the records are dropped.
  Records p;
  if (keys) p.objects.gradient_keys = *keys;
  BuildColourRamp(p.objects);
  return p.objects.colour_ramp;
}

// Each Case pairs one run of the tool with one core edit.
struct Case {
  const char* name;
  std::vector<std::string> options;        // after the screen view
  std::function<void(InProcess&)> core;    // the same edit through the core
  std::vector<Write> writes;               // what must change in OUT.kyr
};

// Runs one case: the tool, then the same edit in-process, and compares them.
void RunCase(const TempDir& dir, const std::string& scene, const Case& c,
             const std::vector<std::string>& view) {
  SCOPED_TRACE(c.name);
  // The old file is removed first, so a file left by the previous case cannot be read back as this
  // run's output.
  std::remove((dir / "out.kyr").c_str());
  std::vector<std::string> args = {"edit", scene, dir / "out.kyr"};
  // The view options go first, then the case's operations in their own order, which the
  // order-sensitive cases rely on.
  args.insert(args.end(), view.begin(), view.end());
  args.insert(args.end(), c.options.begin(), c.options.end());
  const auto r = RunTool(args);
  // A non-zero status stops this case before the core edit runs.
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");

  // The core reads the same input file, not the tool's output, so both edits start from equal
  // records.
  InProcess core(scene);
  c.core(core);
  // The tool's whole stdout must equal the selection line that the core's state gives after the
  // edit.
  EXPECT_EQ(r.out, core.SelectionLine());

  Records in, out;
  ASSERT_TRUE(Read(scene, in));
  ASSERT_TRUE(Read(dir / "out.kyr", out));
  ExpectSameDocument(out.objects, core.objects);
  // Expected writes are checked in every screen-view case, where an empty list means no word may
  // change. In a turned view only a non-empty list is checked, so there the comparison with the
  // core stands alone.
  if (!c.writes.empty() || view == kScreenView) ExpectWrites(in.objects, out.objects, c.writes);
}

}  // namespace

TEST(ToolEditFaces, MappingAndEnvironment) {
  TempDir dir;
  WriteScene(dir / "scene.kyr");
  const Case cases[] = {
      {"planar on a 256 by 128 slot: the view centre is (128, 64)",
       {"--texture", "0", "--select", "0", "--planar"},
       [](InProcess& p) {
         // In every planar case the numbers fit u = x − 200 + width/2 and v = y − 200 + height/2.
         // On the 256 by 128 slot, face 0's corner (100,100) gives (28,−36), and (200,200) lands
         // on the centre (128,64).
         p.maps.current_texture = 0;
         p.Select({0});
         p.Start();
         ApplyPlanarMapping(p.maps, p.objects);
       },
       Corners(0, {28, -36, 128, 64, 28, 64}) +
           std::vector<Write>{{0, kTextureSlot, 0}, {0, kShadingKind, kShadeTextured}}},
      {"planar with a masked slot sets the transparency flag",
       {"--texture", "1", "--select", "0,2", "--planar"},
       [](InProcess& p) {
         p.maps.current_texture = 1;
         p.Select({0, 2});
         p.Start();
         // On the 64 by 64 slot the same rule turns face 2's (0,140) into (−168,−28). Face 2's
         // flag was already 1, so its listed write only confirms it.
         ApplyPlanarMapping(p.maps, p.objects);
       },
       Corners(0, {-68, -68, 32, 32, -68, 32}) + Corners(2, {-168, -28, -108, -28, -168, 32}) +
           std::vector<Write>{{0, kTextureSlot, 1},
                              {0, kShadingKind, kShadeTextured},
                              {0, kTransparent, 1},
                              {2, kTextureSlot, 1},
                              {2, kShadingKind, kShadeTextured},
                              {2, kTransparent, 1}}},
      {"planar with a slot without mask clears the flag",
       {"--texture", "0", "--select", "1", "--planar"},
       [](InProcess& p) {
         p.Select({1});
         p.Start();
         // Face 1 was already textured, so its kind is not listed. Its slot goes from 1 to 0 and
         // its flag from 1 to 0.
         ApplyPlanarMapping(p.maps, p.objects);
       },
       Corners(1, {178, -86, 278, -86, 178, 14}) +
           std::vector<Write>{{1, kTextureSlot, 0}, {1, kTransparent, 0}}},
      {"planar on a face turned away: it is mapped where it was projected",
       {"--select", "3", "--planar"},
       [](InProcess& p) {
         p.Select({3});
         p.Start();
         // Face 3 is turned away but is mapped all the same; its corner (300,350) gives (228,214)
         // by the rule above.
         ApplyPlanarMapping(p.maps, p.objects);
       },
       Corners(3, {228, 164, 228, 214, 278, 164}) +
           std::vector<Write>{{3, kShadingKind, kShadeTextured}}},
      {"planar after --planar-frame", {"--planar-frame", "--select", "0", "--planar"},
       [](InProcess& p) {
         // The frame changes no word: the expected writes equal the first case's.
         p.view.planar_frame = true;
         p.Select({0});
         p.Start();
         ApplyPlanarMapping(p.maps, p.objects);
       },
       Corners(0, {28, -36, 128, 64, 28, 64}) +
           std::vector<Write>{{0, kTextureSlot, 0}, {0, kShadingKind, kShadeTextured}}},
      {"spherical from the rotated normals",
       {"--select", "0", "--spherical"},
       [](InProcess& p) {
         p.Select({0});
         p.Start();
         // The numbers show face 0's corner normals being mapped: (0,0,−127), pointing straight at
         // the viewer, lands on (128,128), and (127,0,0) lands on u = 255.
         ApplySphericalMapping(p.maps, p.objects);
       },
       Corners(0, {128, 128, 255, 128, 128, 170}) +
           std::vector<Write>{{0, kTextureSlot, 0}, {0, kShadingKind, kShadeTextured}}},
      {"spherical with a slot without mask keeps the transparency flag",
       {"--texture", "0", "--select", "1", "--spherical"},
       [](InProcess& p) {
         p.Select({1});
         p.Start();
         // Every corner of face 1 lands on (128,128). Unlike planar mapping, the unmasked slot
         // leaves the transparency flag at 1, since that word is not listed.
         ApplySphericalMapping(p.maps, p.objects);
       },
       Corners(1, {128, 128, 128, 128, 128, 128}) + std::vector<Write>{{1, kTextureSlot, 0}}},
      {"cylindrical: the angle round the vertical axis and the row",
       {"--select", "0", "--cylindrical"},
       [](InProcess& p) {
         p.Select({0});
         p.Start();
         // Across face 0's rows 100 to 200, v runs from 0 to 127, the full height of the 128-row
         // slot.
         ApplyCylindricalMapping(p.maps, p.objects);
       },
       Corners(0, {128, 0, 192, 127, 128, 127}) +
           std::vector<Write>{{0, kTextureSlot, 0}, {0, kShadingKind, kShadeTextured}}},
      {"nothing selected: no face changes", {"--planar", "--spherical", "--cylindrical"},
       [](InProcess& p) { p.Start(); }, {}},
      {"environment apply keeps the face's own look",
       {"--texture", "1", "--select", "0,1", "--env"},
       [](InProcess& p) {
         p.maps.current_texture = 1;
         p.Select({0, 1});
         p.Start();
         // Only the environment words change, to slot 1 and the on flag. Each face's own slot,
         // kind and coordinates stay as read.
         ApplyEnvironmentMapping(p.maps, p.objects);
       },
       {{0, kEnvSlot, 1}, {0, kEnvOn, 1}, {1, kEnvSlot, 1}, {1, kEnvOn, 1}}},
      {"environment remove", {"--select", "all", "--env-remove"},
       [](InProcess& p) {
         p.SelectAll();
         p.Start();
         // Only face 2 had an environment, so its two words are the only ones cleared even though
         // all four faces are selected.
         RemoveEnvironmentMapping(p.objects);
       },
       {{2, kEnvSlot, 0}, {2, kEnvOn, 0}}},
  };
  for (const Case& c : cases) RunCase(dir, dir / "scene.kyr", c, kScreenView);
}

TEST(ToolEditFaces, HandleDrags) {
  TempDir dir;
  WriteScene(dir / "scene.kyr");
  const Case cases[] = {
      {"handle 1 three right and one up", {"--select", "1", "--drag-handle", "1,3,-1"},
       [](InProcess& p) {
         p.Select({1});
         p.Start();
         // The slot is made current after the recount, where "Adjust" on face 1 leaves it; the
         // drag call itself takes only the object records.
         p.maps.current_texture = 1;
         // Handle 1 moves corner 0, so face 1's (0,0) becomes (3,−1).
         DragHandle(p.objects, 1, 3, -1, false);
       },
       {{1, kU0, 3}, {1, kV0, -1}}},
      {"handle 3", {"--select", "1", "--drag-handle", "3,-5,7"},
       [](InProcess& p) {
         p.Select({1});
         p.Start();
         // Handle 3 moves corner 2: (0,10) plus (−5,7) gives (−5,17).
         DragHandle(p.objects, 3, -5, 7, false);
       },
       {{1, kU2, -5}, {1, kV2, 17}}},
      {"the sums wrap at 16 bits", {"--select", "1", "--drag-handle", "2,32767,-32768"},
       [](InProcess& p) {
         p.Select({1});
         p.Start();
         // U1 is 10 + 32767 = 32777, which wraps to −32759. V1 is 0 + −32768, which stays in range
         // at −32768.
         DragHandle(p.objects, 2, 32767, -32768, false);
       },
       {{1, kU1, 10 + 32767 - 65536}, {1, kV1, -32768}}},
      {"two drags add up", {"--select", "1", "--drag-handle", "1,3,-1", "--drag-handle", "1,3,-1"},
       [](InProcess& p) {
         p.Select({1});
         p.Start();
         // The core makes one drag of the summed deltas (6,−2). The tool's two drags of (3,−1)
         // must leave the same words.
         DragHandle(p.objects, 1, 6, -2, false);
       },
       {{1, kU0, 6}, {1, kV0, -2}}},
      // Two faces counted: "Adjust" stands on the last one met, face 2, whose word 11 is slot 0.
      {"whatever the count", {"--select", "1,2", "--drag-handle", "1,1,1"},
       [](InProcess& p) {
         p.Select({1, 2});
         p.Start();
         // Face 2's U0 and V0 become 1 while face 1's words stay as read.
         DragHandle(p.objects, 1, 1, 1, false);
       },
       {{2, kU0, 1}, {2, kV0, 1}}},
      // "Adjust" made slot 1 (face 1's) current: the planar mapping that follows uses it.
      {"the face's slot stays current",
       {"--texture", "0", "--select", "1", "--drag-handle", "2,3,-1", "--planar"},
       [](InProcess& p) {
         p.Select({1});
         p.Start();
         // The mapping overwrites the drag's own writes to U1 and V1, so only the six coordinates
         // are listed. On slot 1, the corner (250,50) gives (82,−118).
         DragHandle(p.objects, 2, 3, -1, false);
         p.maps.current_texture = 1;
         // The view is drawn again before the next operation, as in every multi-step case here.
         p.Render();
         ApplyPlanarMapping(p.maps, p.objects);
       },
       Corners(1, {82, -118, 182, -118, 82, -18})},
      {"a drag of nothing", {"--select", "1", "--drag-handle", "1,0,0"},
       [](InProcess& p) {
         p.Select({1});
         // The core does no drag at all, so a (0,0) drag must leave every word as read.
         p.Start();
       },
       {}},
  };
  for (const Case& c : cases) RunCase(dir, dir / "scene.kyr", c, kScreenView);
}

TEST(ToolEditFaces, ColoursNormalsAndTransparency) {
  TempDir dir;
  WriteScene(dir / "scene.kyr");
  // Each key is a ramp position followed by three colour values, the same as the --keys text
  // "100:255,128,7".
  const std::array<GradientKey, 4> keys = {GradientKey{0, 0, 0, 0}, GradientKey{100, 255, 128, 7},
                                           GradientKey{200, 0, 0, 0},
                                           GradientKey{255, 10, 20, 30}};
  // These are the default ramp and the keyed one, built the way Start builds them.
  const std::array<RGB, 256> ramp = Ramp();
  const std::array<RGB, 256> keyed = Ramp(&keys);
  // Face 0's corners are drawn on rows 100, 200, 200: ramp entries 28, 128, 128, average 94.
  std::vector<Write> gradient_flat = {{0, kShadingKind, kShadeCorners}};
  // (28 + 128 + 128) / 3 is 94.67 and gives entry 94, which flat shading writes to all three
  // corners.
  for (int k = 0; k < 3; ++k) AddColour(gradient_flat, 0, k, ramp[94]);
  std::vector<Write> gradient_gouraud = {{0, kShadingKind, kShadeCorners}};
  // Gouraud shading takes each corner's own row entry instead of the average.
  AddColour(gradient_gouraud, 0, 0, keyed[28]);
  AddColour(gradient_gouraud, 0, 1, keyed[128]);
  AddColour(gradient_gouraud, 0, 2, keyed[128]);
  std::vector<Write> rgb_gouraud;
  // Both selected faces get the three --paint colours, corner by corner.
  for (int f : {0, 3}) {
    rgb_gouraud.push_back({f, kShadingKind, kShadeCorners});
    AddColour(rgb_gouraud, f, 0, RGB{1, 2, 3});
    AddColour(rgb_gouraud, f, 1, RGB{4, 5, 6});
    AddColour(rgb_gouraud, f, 2, RGB{7, 8, 9});
  }

  const Case cases[] = {
      {"flat in RGB mode: paint colour 0 on corner 0", {"--select", "0", "--flat"},
       [](InProcess& p) {
         p.Select({0});
         p.Start();
         // Only corner 0's words change, to blue 0, green 0, red 255. The shading kind is not
         // listed, so it stays as read.
         ApplyFlatColour(p.objects, ColourMode::kRgb);
       },
       {{0, kColour0, 0}, {0, kColour0 + 1, 0}, {0, kColour0 + 2, 255}}},
      {"Gouraud in RGB mode with --paint",
       {"--paint", "1,2,3 4,5,6 7,8,9", "--select", "0,3", "--gouraud"},
       [](InProcess& p) {
         p.objects.paint_colours = {RGB{1, 2, 3}, RGB{4, 5, 6}, RGB{7, 8, 9}};
         p.Select({0, 3});
         p.Start();
         ApplyGouraud(p.objects, ColourMode::kRgb);
       },
       rgb_gouraud},
      {"flat from the default ramp", {"--gradient-mode", "--select", "0", "--flat"},
       [](InProcess& p) {
         // --gradient-mode sets the same view flag as --gradient-bar, so Start builds the default
         // ramp before the first render.
         p.view.gradient_bar = true;
         p.Select({0});
         p.Start();
         ApplyFlatColour(p.objects, ColourMode::kGradient);
       },
       gradient_flat},
      {"Gouraud from the ramp of --keys",
       {"--gradient-mode", "--keys", "0:0,0,0 100:255,128,7 200:0,0,0 255:10,20,30", "--select",
        "0", "--gouraud"},
       [keys](InProcess& p) {
         p.view.gradient_bar = true;
         p.objects.gradient_keys = keys;
         p.Select({0});
         p.Start();
         ApplyGouraud(p.objects, ColourMode::kGradient);
       },
       gradient_gouraud},
      {"--gradient-bar is the same control", {"--gradient-bar", "--select", "0", "--flat"},
       [](InProcess& p) {
         p.view.gradient_bar = true;
         p.Select({0});
         p.Start();
         // This expects the same writes as the --gradient-mode case.
         ApplyFlatColour(p.objects, ColourMode::kGradient);
       },
       gradient_flat},
      // Corners 1 and 2 change places; the face normal turns round; the vertex normals of the
      // object are rebuilt.
      {"invert", {"--select", "0", "--invert"},
       [](InProcess& p) {
         p.Select({0});
         p.Start();
         // Swapping corners 1 and 2 swaps their coordinate pairs too: (3,4) and (5,6) change
         // places, and the two corner words trade values.
         InvertFaces(p.objects);
       },
       Corners(0, {1, 2, 5, 6, 3, 4}) +
           std::vector<Write>{{0, kCorner1, 2}, {0, kCorner2, 1}, {0, kNormalZ, -127}}},
      {"invert with nothing selected rebuilds the normals only", {"--invert"},
       [](InProcess& p) {
         p.Start();
         // No face word changes, but the object's vertex normals are rebuilt, and
         // ExpectSameDocument compares them with the core's.
         InvertFaces(p.objects);
       },
       {}},
      {"invert twice", {"--select", "0", "--invert", "--invert"},
       [](InProcess& p) {
         p.Select({0});
         p.Start();
         InvertFaces(p.objects);
         p.Render();
         // The second inversion restores every face word, so nothing may differ from the input.
         InvertFaces(p.objects);
       },
       {}},
      {"transparent: textured faces are left out", {"--select", "all", "--transparent"},
       [](InProcess& p) {
         p.SelectAll();
         p.Start();
         // Face 1 is textured and skipped. Face 2 already held 1, so only faces 0 and 3 change.
         ApplyTransparency(p.objects);
       },
       {{0, kTransparent, 1}, {3, kTransparent, 1}}},
      {"opaque: textured faces are left out", {"--select", "all", "--opaque"},
       [](InProcess& p) {
         p.SelectAll();
         p.Start();
         // Face 1, being textured, keeps its flag, so face 2 is the only face cleared.
         RemoveTransparency(p.objects);
       },
       {{2, kTransparent, 0}}},
      {"in command-line order: planar first, then transparent skips the face",
       {"--select", "0,3", "--planar", "--transparent"},
       [](InProcess& p) {
         p.Select({0, 3});
         p.Start();
         ApplyPlanarMapping(p.maps, p.objects);
         p.Render();
         // After the mapping both faces are textured, so the transparency step skips them and
         // writes no flag.
         ApplyTransparency(p.objects);
       },
       Corners(0, {28, -36, 128, 64, 28, 64}) + Corners(3, {228, 164, 228, 214, 278, 164}) +
           std::vector<Write>{{0, kTextureSlot, 0},
                              {0, kShadingKind, kShadeTextured},
                              {3, kShadingKind, kShadeTextured}}},
      {"... the other way round", {"--select", "0,3", "--transparent", "--planar"},
       [](InProcess& p) {
         p.Select({0, 3});
         p.Start();
         ApplyTransparency(p.objects);
         p.Render();
         // Here the flags are set to 1 first, and the mapping on unmasked slot 0 clears them
         // again, so the writes equal the previous case's.
         ApplyPlanarMapping(p.maps, p.objects);
       },
       Corners(0, {28, -36, 128, 64, 28, 64}) + Corners(3, {228, 164, 228, 214, 278, 164}) +
           std::vector<Write>{{0, kTextureSlot, 0},
                              {0, kShadingKind, kShadeTextured},
                              {3, kShadingKind, kShadeTextured}}},
  };
  for (const Case& c : cases) RunCase(dir, dir / "scene.kyr", c, kScreenView);
}

// A cube from the corpus and two textures added with kyr-tool, one of them 256 by 256, edited in
// a turned view: the tool's OUT.kyr equals the core's.
TEST(ToolEditFaces, ImportedCubeWithAddedTextures) {
  TempDir dir;
  std::vector<uint8_t> pixels(256 * 256 * 3);
  // This fills a byte pattern for the 256 by 256 picture, whose rows of 256 * 3 bytes are passed
  // as the stride.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 / 3);
  std::string error;
  ASSERT_TRUE(WriteBmp24(dir / "env.bmp", pixels.data(), 256, 256, 256 * 3, error)) << error;
  const std::string corpus = KYR_CORPUS;
  // Each step reads the file the previous one wrote: a new project, one object imported from the
  // corpus, then two added textures.
  for (const std::vector<std::string>& step : std::vector<std::vector<std::string>>{
           {"new", dir / "a.kyr"},
           {"import-ase", dir / "a.kyr", corpus + "/ase/ThreeCubesGreen.ASE", dir / "b.kyr",
            "--pick", "0"},
           {"add-texture", dir / "b.kyr", corpus + "/bmp/rgb24.bmp", dir / "c.kyr"},
           {"add-texture", dir / "c.kyr", dir / "env.bmp", dir / "cube.kyr"}}) {
    const auto r = RunTool(step);
    ASSERT_EQ(r.status, 0) << step[0] << ": " << r.err;
  }
  const std::vector<std::string> view = {"--rotate", "30", "40", "0"};
  auto turned = [](InProcess& p) {
    // The view is reset to the default and turned by 30 and 40, matching --rotate 30 40 0; none of
    // the screen-view options apply here.
    p.view = ViewControls{};
    p.view.ax = 30;
    p.view.ay = 40;
  };
  const Case cases[] = {
      {"planar", {"--select-all", "--planar"},
       [turned](InProcess& p) {
         turned(p);
         p.Start();
         // --select-all goes through the core's SelectAll with the view, after the first render,
         // and is followed by a render. --select all in the later cases only sets every flag
         // before Start.
         SelectAll(p.maps, p.objects, p.view);
         p.Render();
         ApplyPlanarMapping(p.maps, p.objects);
       },
       {}},
      {"spherical", {"--select", "all", "--spherical"},
       [turned](InProcess& p) {
         turned(p);
         p.SelectAll();
         p.Start();
         ApplySphericalMapping(p.maps, p.objects);
       },
       {}},
      {"cylindrical", {"--select", "all", "--cylindrical"},
       [turned](InProcess& p) {
         turned(p);
         p.SelectAll();
         p.Start();
         ApplyCylindricalMapping(p.maps, p.objects);
       },
       {}},
      {"environment on the 256 by 256 slot", {"--texture", "1", "--select", "0,1,2", "--env"},
       [turned](InProcess& p) {
         turned(p);
         p.maps.current_texture = 1;
         p.Select({0, 1, 2});
         p.Start();
         ApplyEnvironmentMapping(p.maps, p.objects);
       },
       {}},
      {"Gouraud from the ramp, then a picked face's handle",
       {"--gradient-mode", "--select", "all", "--gouraud", "--planar", "--select-none", "--pick",
        "250,250", "--drag-handle", "2,-4,9"},
       [turned](InProcess& p) {
         turned(p);
         p.view.gradient_bar = true;
         p.SelectAll();
         p.Start();
         ApplyGouraud(p.objects, ColourMode::kGradient);
         p.Render();
         ApplyPlanarMapping(p.maps, p.objects);
         p.Render();
         SelectNone(p.objects);
         p.Render();
         // Every step is preceded by a render, and the pick at screen point (250,250) chooses the
         // face that the handle drag then edits.
         FacePick(p.maps, p.objects, p.view, 250, 250);
         p.Render();
         DragHandle(p.objects, 2, -4, 9, false);
       },
       {}},
      {"invert and transparency", {"--select", "0,5,7", "--invert", "--transparent"},
       [turned](InProcess& p) {
         turned(p);
         // These are faces 0, 5 and 7 of the cube's twelve.
         p.Select({0, 5, 7});
         p.Start();
         InvertFaces(p.objects);
         p.Render();
         ApplyTransparency(p.objects);
       },
       {}},
  };
  // These cases list no writes in a turned view, so only the comparison with the core is made.
  for (const Case& c : cases) RunCase(dir, dir / "cube.kyr", c, view);

  // The cube really changes: a spherical mapping makes every face textured.
  ASSERT_EQ(RunTool({"edit", dir / "cube.kyr", dir / "out.kyr", "--select", "all",
                     "--spherical"})
                .status,
            0);
  Records out;
  ASSERT_TRUE(Read(dir / "out.kyr", out));
  ASSERT_EQ(out.objects.face_count[0], 12);
  // The imported object has twelve faces, and each must now be textured.
  for (const Face& f : out.objects.face_array[0]) EXPECT_EQ(f[kShadingKind], kShadeTextured);
}

TEST(ToolEditFaces, UvTools) {
  TempDir dir;
  WriteScene(dir / "scene.kyr");
  const Case cases[] = {
      // Face 0 faces the viewer: box mapping gives it the planar mapping's coordinates.
      {"box mapping of a face towards the viewer",
       {"--texture", "0", "--select", "0", "--box-map"},
       [](InProcess& p) {
         p.maps.current_texture = 0;
         p.Select({0});
         p.Start();
         // Unlike the planar call, box mapping also takes the view.
         ApplyBoxMapping(p.maps, p.objects, p.view);
       },
       Corners(0, {28, -36, 128, 64, 28, 64}) +
           std::vector<Write>{{0, kTextureSlot, 0}, {0, kShadingKind, kShadeTextured}}},
      {"a clockwise quarter turn of (0,0) (10,0) (0,10)",
       {"--select", "1", "--uv-rotate", "cw"},
       [](InProcess& p) {
         p.Select({1});
         p.Start();
         // The numbers fit u′ = 10 − v and v′ = u for this face, so (0,10) becomes (0,0).
         RotateMapping(p.objects, UvTurn::kClockwise);
       },
       Corners(1, {10, 0, 10, 10, 0, 0})},
      {"mirror V", {"--select", "1", "--uv-mirror", "v"},
       [](InProcess& p) {
         p.Select({1});
         p.Start();
         // Each V becomes 10 − V while U is kept: (0,0), (10,0), (0,10) become (0,10), (10,10),
         // (0,0).
         MirrorMapping(p.objects, UvAxis::kV);
       },
       Corners(1, {0, 10, 10, 10, 0, 0})},
      {"face 1, the last selected, gives its mapping to face 0",
       {"--select", "0,1", "--uv-copy"},
       [](InProcess& p) {
         p.Select({0, 1});
         p.Start();
         // Face 0 takes face 1's coordinates, slot 1, textured kind and transparency flag.
         CopyMapping(p.objects);
       },
       Corners(0, {0, 0, 10, 0, 0, 10}) +
           std::vector<Write>{{0, kTextureSlot, 1}, {0, kShadingKind, kShadeTextured}, {0, kTransparent, 1}}},
      {"the checker changes no face", {"--texture", "2", "--checker"},
       [](InProcess& p) {
         p.maps.current_texture = 2;
         p.Start();
         // Only slot 2's pixels change. The empty writes check that no face word does.
         FillChecker(p.maps);
       },
       {}},
  };
  for (const Case& c : cases) RunCase(dir, dir / "scene.kyr", c, kScreenView);
  Records out;
  // out.kyr still holds the last case's run, since each case removes and rewrites it.
  ASSERT_TRUE(Read(dir / "out.kyr", out));  // the checker's run
  EXPECT_EQ(out.maps.texture_width[2], kCheckerSize);
  // Slot 2 now holds the whole checker picture.
  EXPECT_EQ(out.maps.pixel_data[2], CheckerPicture().pixels);

  // The layout of the mapped project: face 1's outline over slot 1.
  ASSERT_EQ(RunTool({"layout", dir / "scene.kyr", dir / "layout.png", "--texture", "1"}).status, 0);
  // Only a file longer than 8 bytes is required here.
  EXPECT_EQ(ReadFile(dir / "layout.png").size() > 8, true);
  const auto refused = RunTool({"layout", dir / "scene.kyr", dir / "none.png", "--texture", "2"});
  // Slot 2 has no image, so the layout is refused with status 1, one exact message, and no file.
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "kyr-tool: " + dir / "none.png" + ": texture 2 has no image: there is no layout to draw\n");
  EXPECT_TRUE(ReadFile(dir / "none.png").empty());
}

TEST(ToolEditFaces, RefusedOperationsWriteNothing) {
  TempDir dir;
  WriteScene(dir / "scene.kyr");
  // This is a new project with no faces and no texture slot, used for the refusals on a bare file.
  ASSERT_EQ(RunTool({"new", dir / "empty.kyr"}).status, 0);
  // Each case must fail with the given status and stderr piece, with empty stdout and no OUT.kyr.
  struct Case {
    std::string in;
    std::vector<std::string> options;
    // The status is 1 for a refused operation or bad value and 2 for a usage error.
    int status;
    std::string err;  // a piece of stderr
  } cases[] = {
      {"scene.kyr", {"--texture", "2", "--select", "0", "--planar"}, 1,
       "kyr-tool: --planar: Texture 2 has no image"},
      {"scene.kyr", {"--texture", "2", "--spherical"}, 1,
       "kyr-tool: --spherical: Texture 2 has no image"},
      {"scene.kyr", {"--texture", "2", "--cylindrical"}, 1,
       "kyr-tool: --cylindrical: Texture 2 has no image"},
      // Refused after other operations ran: their edits are not written either.
      {"scene.kyr", {"--texture", "2", "--select", "0", "--flat", "--invert", "--planar"}, 1,
       "kyr-tool: --planar: Texture 2 has no image"},
      {"empty.kyr", {"--planar"}, 1, "kyr-tool: --planar: Texture 0 has no image"},
      {"scene.kyr", {"--texture", "2", "--box-map"}, 1, "kyr-tool: --box-map: Texture 2 has no image"},
      {"scene.kyr", {"--select-none", "--uv-copy"}, 1, "kyr-tool: --uv-copy: No face is selected"},
      {"empty.kyr", {"--checker"}, 1, "kyr-tool: --checker: there is no texture slot 0"},
      {"scene.kyr", {"--uv-rotate", "left"}, 1, "kyr-tool: bad value for --uv-rotate: left (expected cw or ccw)"},
      {"scene.kyr", {"--uv-mirror", "x"}, 1, "kyr-tool: bad value for --uv-mirror: x (expected u or v)"},
      {"empty.kyr", {"--drag-handle", "1,2,3"}, 1,
       "kyr-tool: --drag-handle: Face 0 does not exist"},
      // Face 0's word 11 names the empty slot 2: "Adjust" shows no image and no handle.
      {"scene.kyr", {"--select", "0", "--drag-handle", "1,1,1"}, 1,
       "kyr-tool: --drag-handle: texture 2 of face 0 has no image"},
      {"scene.kyr", {"--drag-handle", "0,1,1"}, 1, "kyr-tool: bad value for --drag-handle: 0,1,1"},
      {"scene.kyr", {"--drag-handle", "4,1,1"}, 1, "bad value for --drag-handle: 4,1,1 (expected"},
      {"scene.kyr", {"--drag-handle", "1,1"}, 1, "bad value for --drag-handle: 1,1"},
      {"scene.kyr", {"--drag-handle", "1,1,32768"}, 1, "bad value for --drag-handle: 1,1,32768"},
      {"scene.kyr", {"--drag-handle", "1,-32769,0"}, 1, "bad value for --drag-handle"},
      {"scene.kyr", {"--drag-handle", "x,1,1"}, 1, "bad value for --drag-handle: x,1,1"},
      {"scene.kyr", {"--drag-handle", "1,1,1,1"}, 1, "bad value for --drag-handle: 1,1,1,1"},
      // Values are checked before any operation runs.
      {"scene.kyr", {"--select", "1", "--flat", "--drag-handle", "1,1,1", "--drag-handle", "5,0,0"},
       1, "bad value for --drag-handle: 5,0,0"},
      {"scene.kyr", {"--drag-handle"}, 2, "--drag-handle needs 1 value(s)"},
      {"scene.kyr", {"--flat", "1"}, 2, "edit takes one project file and one output file"},
      {"scene.kyr", {"--planar-mapping"}, 2, "--drag-handle K,DX,DY"},  // operations listed
  };
  for (const Case& c : cases) {
    // The trace names the input and every option, so a failure shows which run it came from.
    std::string trace = c.in;
    for (const std::string& o : c.options) trace += " " + o;
    SCOPED_TRACE(trace);
    // The drag cases show that K runs from 1 to 3 and that DX and DY must fit in 16 signed bits:
    // 32768 and −32769 are refused, as is any count other than three.
    std::vector<std::string> args = {"edit", dir / c.in, dir / "out.kyr"};
    args.insert(args.end(), kScreenView.begin(), kScreenView.end());
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto r = RunTool(args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    // A status-1 refusal is a single stderr line starting with "kyr-tool: ". Usage errors may
    // print more, such as the operation list.
    if (c.status == 1) {
      EXPECT_EQ(r.err.rfind("kyr-tool: ", 0), 0u) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_EQ(r.out, "");
    // Nothing is written, even when other operations ran before the refusal.
    EXPECT_TRUE(ReadFile(dir / "out.kyr").empty()) << "no project is written";
  }
  // Afterwards the directory holds only the two inputs, so no output file was left by any run.
  EXPECT_EQ(kyr::testing::ListDir(dir.path()),
            (std::vector<std::string>{"empty.kyr", "scene.kyr"}));
}
