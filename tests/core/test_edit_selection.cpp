// The face selection: picks through the rasterizer's coverage, boxes over the last render's
// corners, "ALL", "Non.", "Inv.", the recount and the buttons it enables.
//
// The scene is laid out on the screen with the parallel view of ScreenView (screen x = 200 − x,
// screen y = 200 − y, depth = z − 1), so every corner's projected position is known by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "edit/selection.h"
#include "render/render_view.h"
#include "test_render_scene.h"

using namespace kyr;
using kyr::testing::Scene;
using kyr::testing::ScreenView;

namespace {

// A scene on the screen view with the helpers the tests share.
struct SelectionScene : Scene {
  // Tests set back_faced on this view before Render; FacePick and SelectAll are handed it as well,
  // while BoxSelect takes no view and reads only what the last render left in the projection
  // buffer.
  ViewControls view = ScreenView();

  // The render the window shows before the mouse is used.
  void Render() { RenderFrameBuffer(maps, objects, view); }

  // Copies the first n selection flags as ints, so they compare with brace lists. The default of 5
  // covers every face of PickScene.
  std::vector<int> Flags(int n = 5) const {
    return std::vector<int>(objects.SelectionFlags.begin(), objects.SelectionFlags.begin() + n);
  }
  // Clears the whole flag array first, so flags from an earlier step never carry over into the
  // listed selection.
  void SetFlags(std::initializer_list<int> selected) {
    objects.SelectionFlags.fill(0);
    for (int f : selected) objects.SelectionFlags[f] = 1;
  }
  // The face order of the last render: the source-face column of each draw-list entry up to
  // draw_list_count.
  std::vector<int> DrawListFaces() const {
    std::vector<int> list;
    for (int j = 0; j < objects.draw_list_count; ++j)
      list.push_back(objects.draw_list[j][kSourceFace]);
    return list;
  }
};

// Faces (screen corners, depth):
//   0: (100,100) (200,200) (100,200)  z 0   covers (110,150), (180,190); its bottom row 200 is
//                                            never drawn
//   1: ( 90,140) (160,140) ( 90,210)  z 10  nearer; overlaps face 0 at (110,150)
//   2: (300,300) (300,350) (350,300)  z 0   counter-clockwise: turned away
//   3: (250, 50) (350, 50) (250,150)  z 0   textured
//   4: (  0,140) ( 60,140) (  0,200)  z 0   at the left edge of the plane
// Depth keys: faces 0, 2, 3, 4 have (−1 × 3) / 10 = 0, face 1 (9 × 3) / 10 = 2: the draw list is
// 0, 3, 4, 1 (2 joins after 0 with "Back faced").
struct PickScene : SelectionScene {
  // Faces are numbered in the order they are added, 0 to 4. The seventh argument gives face 1
  // depth 10 (projected z 9). The reference returned for face 3 marks it textured.
  PickScene() {
    ScreenTriangle(100, 100, 200, 200, 100, 200);
    ScreenTriangle(90, 140, 160, 140, 90, 210, 10);
    ScreenTriangle(300, 300, 300, 350, 350, 300);
    // Face 3 is the only textured face, so it alone lets a single selected face enable Adjust
    // under the textured-face rule.
    ScreenTriangle(250, 50, 350, 50, 250, 150)[kShadingKind] = kShadeTextured;
    ScreenTriangle(0, 140, 60, 140, 0, 200);
    Commit();
  }
};

// Ten faces in a row, four of them turned away (faces 2, 5, 7, 9); face 4 textured. All at one
// depth, so the draw list keeps face order: 0, 1, 3, 4, 6, 8.
struct TenFaces : SelectionScene {
  // Face i starts at x = 10 + 35 × i and is 30 wide, leaving a 5-pixel gap. Face 9 spans 325 to
  // 355.
  TenFaces() {
    for (int i = 0; i < 10; ++i) {
      const int x = 10 + 35 * i;
      // Listing the corners as (x,10), (x,40), (x+30,10) reverses the winding, so faces 2, 5, 7
      // and 9 are turned away and are culled unless Back faced is on.
      Face& f = (i == 2 || i == 5 || i == 7 || i == 9) ? ScreenTriangle(x, 10, x, 40, x + 30, 10)
                                                        : ScreenTriangle(x, 10, x + 30, 10, x, 40);
      if (i == 4) f[kShadingKind] = kShadeTextured;
    }
    Commit();
  }
};

// The last of the six fields is adjust, as the adjust checks below show. In the button cases the
// first is set only for two faces over a 256 by 256 texture.
const FaceButtons kNone{};
const FaceButtons kManyFaces{false, true, true, true, true, false};  // no 256 by 256 texture

// FacePick finds the face through the rasterizer's coverage in the frame buffer; every byte being
// 0 afterwards shows the buffer was cleared again.
bool AllBlack(const object_lib& objects) {
  return std::all_of(objects.frame_buffer.begin(), objects.frame_buffer.end(),
                     [](uint8_t b) { return b == 0; });
}

}  // namespace

// Checks the hand-computed depth keys and projections before the pick tests rely on them.
TEST(FacePick, DrawListAsComputedByHand) {
  PickScene s;
  s.Render();
  EXPECT_EQ(s.DrawListFaces(), (std::vector<int>{0, 3, 4, 1}));
  const Vec16* p = s.objects.projection_buffer.data();
  // Vertices 0 … 2 are face 0's corners, 3 … 5 face 1's.
  EXPECT_EQ(p[0].x, 100);
  EXPECT_EQ(p[1].y, 200);
  EXPECT_EQ(p[3].x, 90);
  // Face 1 was placed at z 10, and the screen view's depth is z − 1.
  EXPECT_EQ(p[3].z, 9);
  // With Back faced, turned-away face 2 is drawn too and joins right after face 0, since both have
  // key 0.
  s.view.back_faced = true;
  s.Render();
  EXPECT_EQ(s.DrawListFaces(), (std::vector<int>{0, 2, 3, 4, 1}));
}

// Each case builds a new scene, so one pick's toggle never affects the next case.
TEST(FacePick, TogglesTheFrontFaceUnderThePoint) {
  struct Case {
    const char* name;
    int x, y;
    bool back_faced;
    int hit;
    std::vector<int> flags;
  } cases[] = {
      {"inside face 0 only", 180, 190, false, 0, {1, 0, 0, 0, 0}},
      {"faces 0 and 1 overlap: the nearer one", 110, 150, false, 1, {0, 1, 0, 0, 0}},
      {"empty space", 50, 50, false, -1, {0, 0, 0, 0, 0}},
      // The rasterizer never draws a triangle's bottom row, so the edge itself is not the face.
      {"row above face 0's bottom edge", 150, 199, false, 0, {1, 0, 0, 0, 0}},
      {"face 0's bottom edge", 150, 200, false, -1, {0, 0, 0, 0, 0}},
      {"a face turned away", 310, 305, false, -1, {0, 0, 0, 0, 0}},
      {"a face turned away, Back faced", 310, 305, true, 2, {0, 0, 1, 0, 0}},
      // (400, 150) read by offset would be pixel (0, 151), which face 4 covers.
      {"right of the plane", 400, 150, false, -1, {0, 0, 0, 0, 0}},
      {"left of the plane", -1, 152, false, -1, {0, 0, 0, 0, 0}},
      {"below the plane", 10, 400, false, -1, {0, 0, 0, 0, 0}},
      {"above the plane", 10, -1, false, -1, {0, 0, 0, 0, 0}},
      {"far off", -32768, 32767, false, -1, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PickScene s;
    s.view.back_faced = c.back_faced;
    s.Render();
    // A hit toggles that face's flag. With no flags set beforehand, a hit leaves exactly that face
    // selected, so count is 1.
    const PickResult r = FacePick(s.maps, s.objects, s.view, c.x, c.y);
    EXPECT_EQ(r.face, c.hit);
    EXPECT_EQ(r.changed, c.hit >= 0);
    EXPECT_FALSE(r.refused());
    EXPECT_EQ(s.Flags(), c.flags);
    EXPECT_EQ(r.count, c.hit >= 0 ? 1 : 0);
    EXPECT_EQ(s.objects.SelectedFaceCount, r.count);
    EXPECT_TRUE(AllBlack(s.objects)) << "the pick leaves the FrameBuffer cleared";
  }
}

// With faces 0 and 1 already selected, a miss leaves the flags alone but still recounts them and
// refreshes the buttons.
TEST(FacePick, EmptySpaceChangesNoFlagButRecounts) {
  PickScene s;
  s.SetFlags({0, 1});
  s.Render();
  s.objects.SelectedFaceCount = 0;  // stale: the pick recounts
  const PickResult r = FacePick(s.maps, s.objects, s.view, 50, 50);
  EXPECT_FALSE(r.changed);
  EXPECT_EQ(r.face, -1);
  EXPECT_EQ(s.Flags(), (std::vector<int>{1, 1, 0, 0, 0}));
  EXPECT_EQ(r.count, 2);
  EXPECT_EQ(r.last, 1) << "face 1 is met last in the draw list 0, 3, 4, 1";
  EXPECT_EQ(s.objects.LastSelectedFace, 1);
  // Two faces selected and no 256 by 256 texture give kManyFaces.
  EXPECT_EQ(r.buttons, kManyFaces);
}

// The same point picked twice toggles face 0 on and then off again.
TEST(FacePick, TwiceSelectsThenDeselects) {
  PickScene s;
  s.Render();
  PickResult r = FacePick(s.maps, s.objects, s.view, 180, 190);
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(s.Flags(), (std::vector<int>{1, 0, 0, 0, 0}));
  EXPECT_EQ(r.count, 1);
  EXPECT_EQ(r.last, 0);
  s.Render();
  r = FacePick(s.maps, s.objects, s.view, 180, 190);
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(s.Flags(), (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(r.count, 0);
  EXPECT_EQ(r.last, 0) << "LastSelectedFace keeps its value when no selected face is met";
  EXPECT_EQ(r.buttons, kNone);
}

// The last render used a view moved by 100. Vertex 0's x reading 100 afterwards, the ScreenView
// value, shows the pick projected again with s.view.
TEST(FacePick, ProjectsWithTheViewItIsGiven) {
  // The last render was another view; the pick rotates and projects with the controls.
  PickScene s;
  ViewControls moved = s.view;
  moved.move_x = 100;
  RenderFrameBuffer(s.maps, s.objects, moved);
  const PickResult r = FacePick(s.maps, s.objects, s.view, 180, 190);
  EXPECT_EQ(r.face, 0);
  EXPECT_EQ(s.objects.projection_buffer[0].x, 100);
}

// Adjust is enabled only when exactly one face is selected and it is textured.
TEST(FacePick, AdjustOnlyForOneTexturedFace) {
  PickScene s;
  s.Render();
  PickResult r = FacePick(s.maps, s.objects, s.view, 260, 60);  // face 3, textured
  EXPECT_EQ(r.face, 3);
  EXPECT_TRUE(r.buttons.adjust);
  s.Render();
  // This second pick on face 3 deselects it, so the next pick leaves flat face 0 selected alone.
  r = FacePick(s.maps, s.objects, s.view, 260, 60);
  r = FacePick(s.maps, s.objects, s.view, 180, 190);  // face 0, flat
  EXPECT_EQ(r.count, 1);
  EXPECT_FALSE(r.buttons.adjust);
  r = FacePick(s.maps, s.objects, s.view, 260, 60);  // faces 0 and 3: two faces
  EXPECT_EQ(r.count, 2);
  EXPECT_FALSE(r.buttons.adjust);
}

// A face toggles only when all its drawn corners lie strictly inside the box from (x1,y1) to
// (x2,y2). Boxes dragged leftwards or upwards contain nothing. A side passing through a corner,
// such as x1 = 100 for face 0, leaves that face out.
TEST(BoxSelect, StrictlyInsideTheBoxAsDragged) {
  struct Case {
    const char* name;
    std::initializer_list<int> before;
    int x1, y1, x2, y2;
    std::vector<int> flags;
    bool changed;
  } cases[] = {
      {"around face 0", {}, 95, 95, 205, 205, {1, 0, 0, 0, 0}, true},
      {"around faces 0 and 1", {}, 85, 95, 205, 215, {1, 1, 0, 0, 0}, true},
      {"dragged up-left", {}, 205, 205, 95, 95, {0, 0, 0, 0, 0}, false},
      {"dragged up-right", {}, 95, 205, 205, 95, {0, 0, 0, 0, 0}, false},
      {"corner on the left edge", {}, 100, 95, 205, 205, {0, 0, 0, 0, 0}, false},
      {"corner on the bottom edge", {}, 95, 95, 205, 200, {0, 0, 0, 0, 0}, false},
      {"cuts face 0 in two", {}, 95, 95, 150, 205, {0, 0, 0, 0, 0}, false},
      {"over selected faces: deselects them", {0, 1, 3}, 85, 95, 205, 215, {0, 0, 0, 1, 0}, true},
      {"a face turned away stays", {}, 295, 295, 355, 355, {0, 0, 0, 0, 0}, false},
      {"end point off the plane is not clamped", {}, -5, 130, 1000, 1000, {0, 1, 0, 0, 1}, true},
      {"whole range", {}, -32768, -32768, 32767, 32767, {1, 1, 0, 1, 1}, true},
  };
  // The reported count must equal the number of flags expected to be set.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PickScene s;
    s.SetFlags(c.before);
    s.Render();
    const SelectionResult r = BoxSelect(s.maps, s.objects, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(s.Flags(), c.flags);
    EXPECT_EQ(r.changed, c.changed);
    EXPECT_EQ(r.count, std::count(c.flags.begin(), c.flags.end(), 1));
  }
}

// Moving corner 0 to x 96 keeps face 0 strictly inside a box starting at 95. At 95 the corner lies
// on the edge, so face 0 is not toggled, its flag stays set, and nothing changes.
TEST(BoxSelect, ReadsTheLastRenderNotTheControls) {
  PickScene s;
  s.Render();
  s.objects.projection_buffer[0].x = 96;  // what the last render left is what counts
  SelectionResult r = BoxSelect(s.maps, s.objects, 95, 95, 205, 205);
  EXPECT_EQ(s.Flags(), (std::vector<int>{1, 0, 0, 0, 0}));
  s.objects.projection_buffer[0].x = 95;
  r = BoxSelect(s.maps, s.objects, 95, 95, 205, 205);
  EXPECT_EQ(s.Flags(), (std::vector<int>{1, 0, 0, 0, 0})) << "corner 0 now on the edge";
  EXPECT_FALSE(r.changed);
  EXPECT_EQ(r.count, 1);
}

// Every one of the object's ten flags is set either way, and flag 10, past the object's faces,
// stays 0. The count covers only drawn faces: 6 when culled, 10 with Back faced. last is the final
// selected face in the draw list, 8 or 9.
TEST(SelectAll, CountsTheDrawnFaces) {
  for (bool back_faced : {false, true}) {
    SCOPED_TRACE(back_faced ? "Back faced" : "culled");
    TenFaces s;
    s.view.back_faced = back_faced;
    s.Render();
    const SelectionResult r = SelectAll(s.maps, s.objects, s.view);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(s.Flags(11), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(r.count, back_faced ? 10 : 6);
    EXPECT_EQ(s.objects.SelectedFaceCount, r.count);
    EXPECT_EQ(r.last, back_faced ? 9 : 8);
    EXPECT_EQ(r.buttons, kManyFaces);
    EXPECT_FALSE(SelectAll(s.maps, s.objects, s.view).changed) << "already all selected";
  }
}

// No Render comes first, yet the count still matches the view's six drawn faces.
TEST(SelectAll, RecountsOverTheDrawListOfTheView) {
  // The draw list was left by another view (or none at all): "ALL" renders before it counts.
  TenFaces s;
  const SelectionResult r = SelectAll(s.maps, s.objects, s.view);
  EXPECT_EQ(r.count, 6);
}

// Cutting face_count to 1 leaves only flat face 0. SelectAll's any-face rule enables Adjust for
// it, while the textured-face rule of a plain recount does not.
TEST(SelectAll, AdjustForAnySingleFace) {
  PickScene s;
  s.Render();
  // Only face 0 (flat) is drawn and selected: "ALL" enables "Adjust", a pick's recount does not.
  s.objects.face_count[0] = 1;
  SelectionResult r = SelectAll(s.maps, s.objects, s.view);
  EXPECT_EQ(r.count, 1);
  EXPECT_TRUE(r.buttons.adjust);
  r = SelectionRecount(s.maps, s.objects, AdjustRule::kTexturedFace);
  EXPECT_EQ(r.count, 1);
  EXPECT_FALSE(r.buttons.adjust);
}

// Even with a 256 by 256 texture, every button is off. changed reports only whether one of the
// object's own faces was selected, since flag 12 is set in both cases. LastSelectedFace is left
// untouched.
TEST(SelectNone, DisablesEverything) {
  for (bool anything : {false, true}) {
    SCOPED_TRACE(anything ? "faces selected" : "nothing selected");
    TenFaces s;
    s.Texture(0, 256, 256, [](int, int) { return std::array<uint8_t, 3>{1, 2, 3}; });
    if (anything) s.SetFlags({1, 3, 4});
    s.objects.SelectionFlags[12] = 1;  // beyond the object's faces: kept
    s.objects.LastSelectedFace = 4;
    s.Render();
    const SelectionResult r = SelectNone(s.objects);
    EXPECT_EQ(r.changed, anything);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(s.objects.SelectedFaceCount, 0);
    EXPECT_EQ(s.objects.LastSelectedFace, 4);
    EXPECT_EQ(r.buttons, kNone);
    EXPECT_EQ(s.Flags(13), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
  }
}

// Faces 0 to 9 flip, and flag 2 counts as unselected, so face 4 becomes 1. Flag 11 lies past the
// object and is kept. Face 4 is drawn, so count is 1, last is 4, and Adjust is on because face 4
// is textured.
TEST(SelectInvert, FlipsTheObjectsFlags) {
  TenFaces s;
  s.SetFlags({0, 1, 2, 3, 5, 6, 7, 8, 9});
  s.objects.SelectionFlags[4] = 2;  // anything but 1 becomes 1
  s.objects.SelectionFlags[11] = 1;
  s.Render();
  const SelectionResult r = SelectInvert(s.maps, s.objects, s.view);
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(s.Flags(12), (std::vector<int>{0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(r.count, 1);
  EXPECT_EQ(r.last, 4);
  EXPECT_TRUE(r.buttons.adjust) << "face 4 is textured";
  // With no faces, Invert has nothing to flip and reports no change.
  s.objects.face_count[0] = 0;
  EXPECT_FALSE(SelectInvert(s.maps, s.objects, s.view).changed) << "an object without faces";
}

// Calls SelectionButtons directly with a given count, last face and rule, so only the texture size
// in slot 0 varies between scenes.
TEST(SelectionButtons, FollowTheCountTheFaceAndTheTexture) {
  struct Case {
    const char* name;
    int texture_w, texture_h;
    int count, last;
    AdjustRule rule;
    FaceButtons want;
  } cases[] = {
      {"nothing selected", 256, 256, 0, 3, AdjustRule::kAnyFace, kNone},
      {"two faces, 256 by 256", 256, 256, 2, 3, AdjustRule::kTexturedFace,
       {true, true, true, true, true, false}},
      {"two faces, 256 by 128", 256, 128, 2, 3, AdjustRule::kTexturedFace, kManyFaces},
      {"one textured face", 64, 64, 1, 3, AdjustRule::kTexturedFace,
       {false, true, true, true, true, true}},
      {"one flat face", 64, 64, 1, 0, AdjustRule::kTexturedFace, kManyFaces},
      {"one flat face after ALL", 64, 64, 1, 0, AdjustRule::kAnyFace,
       {false, true, true, true, true, true}},
      {"last outside the faces", 64, 64, 1, 7, AdjustRule::kTexturedFace, kManyFaces},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PickScene s;
    s.Texture(0, c.texture_w, c.texture_h, [](int, int) { return std::array<uint8_t, 3>{}; });
    EXPECT_EQ(SelectionButtons(s.maps, s.objects, c.count, c.last, c.rule), c.want);
  }
}

// Flags are indexed by face number across objects. Face 1 picked on object 0 stays set after
// switching to object 1. ALL then sets only flag 0, object 1's single face, and counts 1.
TEST(Selection, FlagsFollowFaceNumbersAcrossObjects) {
  PickScene s;
  s.ScreenTriangle(100, 100, 200, 200, 100, 200);
  s.Commit(1);
  s.Render();
  FacePick(s.maps, s.objects, s.view, 110, 150);  // face 1 of object 0
  s.objects.current_object = 1;
  s.Render();
  EXPECT_EQ(s.Flags(), (std::vector<int>{0, 1, 0, 0, 0})) << "kept";
  const SelectionResult r = SelectAll(s.maps, s.objects, s.view);
  EXPECT_EQ(s.Flags(), (std::vector<int>{1, 1, 0, 0, 0})) << "object 1 has one face";
  EXPECT_EQ(r.count, 1);
}

TEST(Selection, WithoutAFrameNothingIsDrawnOrPicked) {
  Scene s;
  s.ScreenTriangle(100, 100, 200, 200, 100, 200);
  s.Commit();
  // Clearing object 0's first vertex block leaves nothing drawn: the pick misses, ALL still sets
  // flags but counts 0, and the box changes nothing.
  s.objects.vertex_block[0][0].clear();
  const ViewControls view = ScreenView();
  const PickResult r = FacePick(s.maps, s.objects, view, 150, 180);
  EXPECT_EQ(r.face, -1);
  EXPECT_EQ(r.count, 0);
  EXPECT_TRUE(SelectAll(s.maps, s.objects, view).changed);
  EXPECT_EQ(s.objects.SelectedFaceCount, 0);
  EXPECT_FALSE(BoxSelect(s.maps, s.objects, -100, -100, 500, 500).changed);
}

// Widget coordinates are scaled onto the 400 × 400 plane per axis and rounded down: 799 in 800
// gives 399, and −1 in 800 gives −1, not 0. In the case with width 0 and height −1, the point
// comes back as given.
TEST(PlanePoint, ScalesTheWidgetOntoThePlane) {
  struct Case {
    int x, y, w, h, px, py;
  } cases[] = {
      {0, 0, 400, 400, 0, 0},       {399, 123, 400, 400, 399, 123},
      {799, 799, 800, 800, 399, 399}, {1, 1, 800, 800, 0, 0},
      {397, 0, 398, 398, 398, 0},   {-1, -1, 800, 800, -1, -1},
      {-800, 1600, 800, 800, -400, 800}, {5, 5, 0, -1, 5, 5},
      {200, 100, 800, 200, 100, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " in " + std::to_string(c.w) +
                 "x" + std::to_string(c.h));
    const PlanePos p = PlanePoint(c.x, c.y, c.w, c.h);
    EXPECT_EQ(p.x, c.px);
    EXPECT_EQ(p.y, c.py);
  }
}
