// The "Edit" page's "Delete" (object), "Insert" (frames), the "Animated" frame order and rate, and
// the material menu's "delete" with the renumbering of the faces that use later slots.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "edit/edit_page.h"
#include "edit/objects.h"
#include "import/frame_geometry.h"
#include "model/normals.h"
#include "render/render_view.h"
#include "test_render_scene.h"

using namespace kyr;
using kyr::testing::NoWindow;
using kyr::testing::Scene;

namespace {

// Objects named "a", "b", … each with `frames` frames of which frame 0 is defined with i + 1
// vertices, so that every object's data is told apart.
Project Objects(int count, int frames = 2) {
  // Each object's current frame is its last one, and its face count i lets the face array, as well
  // as the vertex count, show which object a slot holds.
  Project p = NewProject();
  object_lib& o = *p.objects;
  for (int i = 0; i < count; ++i) {
    AddObject(o);
    o.object_name[i] = std::string(1, static_cast<char>('a' + i));
    o.frame_count[i] = frames;
    o.current_frame[i] = frames - 1;
    o.vertex_count[i] = i + 1;
    o.vertex_block[i][0] = MakeVertexBlock(i + 1);
    o.face_count[i] = i;
    o.face_array[i] = MakeFaceArray(i);
  }
  return p;
}

// Concatenates the one-letter names, e.g. "acd" after "b" is deleted from four objects.
std::string Names(const object_lib& o) {
  std::string s;
  for (int i = 0; i < o.object_count; ++i) s += o.object_name[i];
  return s;
}

// The current index should follow its object: it drops by one when an earlier object goes and
// stays when a later one goes. When the deleted object was both current and last, it moves to the
// new last, so 3 becomes 2.
TEST(DeleteObject, LaterObjectsMoveDownAndTheCurrentOneStaysInRange) {
  struct Case {
    const char* what;
    int count, current, deleted;
    const char* names;
    int current_after;
  };
  const Case cases[] = {
      {"the current one, in the middle", 4, 1, 1, "acd", 1},
      {"the current one, the last", 4, 3, 3, "abc", 2},
      {"the current one, the first", 4, 0, 0, "bcd", 0},
      {"one before the current one", 4, 2, 0, "bcd", 1},  // "c" stays current
      {"one after the current one", 4, 1, 2, "abd", 1},
      {"the only one", 1, 0, 0, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Project p = Objects(c.count);
    object_lib& o = *p.objects;
    o.current_object = c.current;
    // Only the last object gets frame 0 as current while the others keep 1, so the checks can see
    // current_frame move with its object.
    o.current_frame[c.count - 1] = 0;  // per object: moves with its object
    for (int i = 0; i < c.count; ++i) o.animation_rate[i] = 20 + i;  // so does the rate
    const EditResult r = DeleteObject(o, c.deleted);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(o.object_count, c.count - 1);
    EXPECT_EQ(Names(o), c.names);
    EXPECT_EQ(o.current_object, c.current_after);
    for (int i = 0; i < o.object_count; ++i) {
      // Indices at or past the deleted one held the object one higher before the deletion.
      const int was = i < c.deleted ? i : i + 1;
      EXPECT_EQ(o.vertex_count[i], was + 1);
      EXPECT_EQ(o.vertex_block[i][0].size(), 2u * (was + 1));
      EXPECT_EQ(o.face_count[i], was);
      EXPECT_EQ(static_cast<int>(o.face_array[i].size()), was);
      EXPECT_EQ(o.current_frame[i], was == c.count - 1 ? 0 : 1);
      EXPECT_EQ(o.animation_rate[i], 20 + was);
    }
    // The slot freed at the end is empty, as "Add" expects.
    const int end = o.object_count;
    EXPECT_EQ(o.object_name[end], "");
    EXPECT_EQ(o.frame_count[end], 0);
    EXPECT_EQ(o.vertex_count[end], 0);
    EXPECT_EQ(o.animation_rate[end], kDefaultAnimationRate);
    EXPECT_TRUE(o.vertex_block[end][0].empty());
    EXPECT_TRUE(o.face_array[end].empty());
  }
}

TEST(DeleteObject, RefusedForNoObject) {
  // −1, the count 3 and 255 name no object; the names must still read "abc".
  for (int bad : {-1, 3, 255}) {
    Project p = Objects(3);
    const EditResult r = DeleteObject(*p.objects, bad);
    EXPECT_FALSE(r.changed);
    EXPECT_TRUE(r.refused());
    EXPECT_EQ(Names(*p.objects), "abc");
  }
}

TEST(DeleteObject, RemoveAndInsertSlotAreInverse) {
  Project p = Objects(5);
  object_lib& o = *p.objects;
  ObjectSlot slot = RemoveObjectSlot(o, 1);
  EXPECT_EQ(slot.name, "b");
  EXPECT_EQ(slot.frames[0].size(), 4u);
  EXPECT_EQ(Names(o), "acde");
  InsertObjectSlot(o, 1, std::move(slot));
  EXPECT_EQ(Names(o), "abcde");
  EXPECT_EQ(o.vertex_count[1], 2);
  EXPECT_EQ(o.vertex_block[1][0].size(), 4u);
  // "e" is back at index 4 with four faces, so insertion moved the later objects up again.
  EXPECT_EQ(o.face_count[4], 4);
}

// Frame f of object 0 holds f + 1 vertices (so frames are told apart); "U" frames are undefined.
TEST(InsertFrames, NewUndefinedFramesGoBeforeTheCurrentFrame) {
  // New frames go in before the current frame, and the current index rises by the number inserted
  // so it still names the same frame. For example, frames 1, 2, 3 with current 1 and 2 inserted
  // give 1, U, U, 2, 3 with current 3.
  struct Case {
    const char* what;
    int frames, current, number;
    std::vector<int> after;  // vertices of each frame afterwards, 0 = undefined
    int current_after;
  };
  const Case cases[] = {
      {"before frame 1", 3, 1, 2, {1, 0, 0, 2, 3}, 3},
      {"before frame 0", 2, 0, 1, {0, 1, 2}, 1},
      {"before the last frame", 3, 2, 1, {1, 2, 0, 3}, 3},
      {"an object without frames", 0, 0, 3, {0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Project p = NewProject();
    object_lib& o = *p.objects;
    AddObject(o);
    o.frame_count[0] = c.frames;
    for (int f = 0; f < c.frames; ++f) o.vertex_block[0][f] = MakeVertexBlock(f + 1);
    o.current_frame[0] = c.current;
    const EditResult r = InsertFrames(o, 0, c.number);
    EXPECT_TRUE(r.changed);
    ASSERT_EQ(o.frame_count[0], static_cast<int>(c.after.size()));
    for (size_t f = 0; f < c.after.size(); ++f)
      EXPECT_EQ(o.vertex_block[0][f].size(), 2u * c.after[f]) << "frame " << f;
    for (int f = o.frame_count[0]; f < kMaxFrames; ++f) EXPECT_TRUE(o.vertex_block[0][f].empty());
    EXPECT_EQ(o.current_frame[0], c.current_after);
  }
}

// 250 + 7 frames would pass kMaxFrames (256), so the refusal names the 6 that fit. Inserting 0
// frames, or into the nonexistent object 1, is refused too, and nothing changes.
TEST(InsertFrames, RefusedAsAddFramesIs) {
  Project p = NewProject();
  object_lib& o = *p.objects;
  AddObject(o);
  o.frame_count[0] = 250;
  o.vertex_block[0][0] = MakeVertexBlock(1);
  o.current_frame[0] = 0;
  EditResult r = InsertFrames(o, 0, 7);
  EXPECT_TRUE(r.refused());
  EXPECT_NE(r.message.find("6 more can be added"), std::string::npos) << r.message;
  EXPECT_TRUE(InsertFrames(o, 0, 0).refused());
  EXPECT_TRUE(InsertFrames(o, 1, 1).refused());
  EXPECT_EQ(o.frame_count[0], 250);
  EXPECT_EQ(o.vertex_block[0][0].size(), 2u);
  EXPECT_EQ(o.current_frame[0], 0);
  // Six frames go before frame 0, so its one-vertex block moves to frame 6 and the current index
  // moves with it.
  r = InsertFrames(o, 0, 6);  // up to 256 exactly
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(o.frame_count[0], kMaxFrames);
  EXPECT_EQ(o.vertex_block[0][6].size(), 2u);
  EXPECT_EQ(o.current_frame[0], 6);
}

// Expected search: from the frame after from, it goes forward and wraps to frame 0, returning the
// first defined frame. It returns from itself if that is the only defined frame, and −1 if none
// is. An out-of-range from starts at frame 0.
TEST(Animation, NextDefinedFrameSkipsUndefinedFramesAndWraps) {
  struct Case {
    const char* frames;  // 'D' defined, 'U' undefined
    int from, next;
  };
  const Case cases[] = {
      {"DUDU", 0, 2},  {"DUDU", 2, 0}, {"DUDU", 1, 2},
      {"DUDU", 3, 0},  {"UUDU", 2, 2},  // the only defined frame: itself
      {"UUUU", 0, -1}, {"", 0, -1},    {"DDD", 2, 0},
      {"DDD", 0, 1},   {"UDD", 7, 1},  // out of range: from the start
      {"UDD", -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.frames) + " from " + std::to_string(c.from));
    Project p = NewProject();
    object_lib& o = *p.objects;
    AddObject(o);
    o.frame_count[0] = static_cast<int>(std::strlen(c.frames));
    // A defined frame gets a one-vertex block; an undefined one keeps its empty block.
    for (int f = 0; c.frames[f]; ++f)
      if (c.frames[f] == 'D') o.vertex_block[0][f] = MakeVertexBlock(1);
    EXPECT_EQ(NextDefinedFrame(o, 0, c.from), c.next);
    if (c.next >= 0) {
      EXPECT_TRUE(FrameDefined(o, 0, c.next));
    }
  }
  Project p = NewProject();
  EXPECT_EQ(NextDefinedFrame(*p.objects, 0, 0), -1);  // no object
}

// Rates clamp to 1 … 30, and the interval is 1000 ms divided by the clamped rate, rounded to
// nearest: 1000 / 7 ≈ 142.9 gives 143, and −4 gives 1000.
TEST(Animation, RateStaysWithinOneToThirtyFramesPerSecond) {
  const struct {
    int fps, clamped, interval;
  } cases[] = {{-4, 1, 1000}, {0, 1, 1000}, {1, 1, 1000}, {7, 7, 143},
               {10, 10, 100}, {30, 30, 33}, {31, 30, 33}};
  for (const auto& c : cases) {
    EXPECT_EQ(ClampAnimationRate(c.fps), c.clamped) << c.fps;
    EXPECT_EQ(AnimationInterval(c.fps), c.interval) << c.fps;
  }
  EXPECT_EQ(ClampAnimationRate(kDefaultAnimationRate), kDefaultAnimationRate);
}

// "-" and "+" set the current object's own rate, within 1 … 30; the other objects keep theirs.
TEST(Animation, EachObjectHasItsOwnRate) {
  Project p = Objects(2);
  object_lib& o = *p.objects;
  EXPECT_EQ(o.animation_rate[0], kDefaultAnimationRate);
  const struct {
    int fps, rate;
    bool changed;
  } steps[] = {{11, 11, true}, {11, 11, false}, {40, kMaxAnimationRate, true}, {0, kMinAnimationRate, true}};
  for (const auto& s : steps) {
    const EditResult r = SetAnimationRate(o, 1, s.fps);
    EXPECT_EQ(r.changed, s.changed) << s.fps;
    EXPECT_EQ(o.animation_rate[1], s.rate) << s.fps;
  }
  EXPECT_EQ(o.animation_rate[0], kDefaultAnimationRate);
  // With two objects, index 2 does not exist, so the rate change is refused and that slot keeps
  // the default.
  EXPECT_TRUE(SetAnimationRate(o, 2, 5).refused());
  EXPECT_EQ(o.animation_rate[2], kDefaultAnimationRate);
}

// Four slots of 2 by 2 texels, each in one colour: slot t is (40 t + 10, 20, 200 − 40 t).
void Slots(Scene& s, int count) {
  for (int t = 0; t < count; ++t)
    s.Texture(t, 2, 2, [t](int, int) {
      return std::array<uint8_t, 3>{static_cast<uint8_t>(40 * t + 10), 20,
                                    static_cast<uint8_t>(200 - 40 * t)};
    });
}

// A face counts if it is textured with the slot or has its environment on with it, and it counts
// once when both hold. Object 0 contributes faces 0, 1 and 4, and object 1 one more, for 4 in all.
TEST(DeleteTexture, FacesUsingASlotAreCountedOnce) {
  Scene s;
  Slots(s, 3);
  for (int i = 0; i < 5; ++i) s.AddFace(0, 0, 0);
  s.faces[0][kShadingKind] = kShadeTextured;
  s.faces[0][kTextureSlot] = 1;
  s.faces[1][kShadingKind] = kShadeTextured;
  s.faces[1][kTextureSlot] = 1;
  s.faces[1][kEnvSlot] = 1;
  s.faces[1][kEnvOn] = 1;        // both ways: one face
  s.faces[2][kTextureSlot] = 1;  // flat: its slot word is not read
  s.faces[3][kEnvSlot] = 1;      // environment off
  s.faces[4][kEnvSlot] = 1;
  s.faces[4][kEnvOn] = 1;
  s.Vertex(0, 0, 0);
  s.Commit(0);
  s.AddFace(0, 0, 0)[kShadingKind] = kShadeTextured;
  s.faces[0][kTextureSlot] = 1;
  s.Vertex(0, 0, 0);
  s.Commit(1);
  EXPECT_EQ(FacesUsingTexture(s.objects, 1), 4);
  EXPECT_EQ(FacesUsingTexture(s.objects, 0), 0);
  s.objects.face_count[1] = 0;  // faces beyond the count are not the object's
  EXPECT_EQ(FacesUsingTexture(s.objects, 1), 3);
}

// A textured face on the deleted slot becomes flat and loses transparency, and an environment on
// that slot is turned off with slot 0. Slot words above the deleted slot drop by one: the texture
// word only on textured faces, the environment word even when it is off. 300 and −1 stay
// unchanged.
TEST(DeleteTexture, LaterSlotsMoveDownAndFacesAreRenumbered) {
  Scene s;
  Slots(s, 4);
  s.maps.texture_name[2] = "two";
  s.maps.texture_name[3] = "three";
  s.Vertex(0, 0, 0);
  struct FaceCase {
    const char* what;
    int kind, slot, env_slot, env_on, transparent;
    int kind_after, slot_after, env_slot_after, env_on_after, transparent_after;
  };
  // Slot 1 is deleted.
  const FaceCase cases[] = {
      {"textured on the slot", 1, 1, 0, 0, 1, 0, 1, 0, 0, 0},
      {"textured on a later slot", 1, 3, 0, 0, 1, 1, 2, 0, 0, 1},
      {"textured on an earlier slot", 1, 0, 2, 1, 0, 1, 0, 1, 1, 0},
      {"Gouraud, environment on the slot", 2, 2, 1, 1, 1, 2, 1, 0, 0, 1},
      {"flat, environment on a later slot", 0, 1, 3, 1, 0, 0, 1, 2, 1, 0},
      {"flat, environment off on a later slot", 0, 2, 2, 0, 0, 0, 1, 1, 0, 0},
      {"textured on a slot out of range", 1, 300, -1, 1, 0, 1, 300, -1, 1, 0},
      {"textured on slot 255", 1, 255, 255, 1, 0, 1, 254, 254, 1, 0},
  };
  for (const FaceCase& c : cases) {
    Face& f = s.AddFace(0, 0, 0, 1, 2, 3);
    f[kShadingKind] = static_cast<int16_t>(c.kind);
    f[kTextureSlot] = static_cast<int16_t>(c.slot);
    f[kEnvSlot] = static_cast<int16_t>(c.env_slot);
    f[kEnvOn] = static_cast<int16_t>(c.env_on);
    f[kTransparent] = static_cast<int16_t>(c.transparent);
  }
  s.Commit(0);
  // Object 1 is counted but has no faces, so the renumbering must cope with an empty face array.
  s.objects.object_count = 2;  // object 1 has no faces
  s.maps.current_texture = 3;
  const FaceArray before = s.objects.face_array[0];

  const EditResult r = DeleteTextureSlot(s.maps, s.objects, 1);
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(s.maps.texture_count, 3);
  EXPECT_EQ(s.maps.current_texture, 2);  // still the slot it showed
  EXPECT_EQ(s.maps.texture_name[1], "two");
  EXPECT_EQ(s.maps.texture_name[2], "three");
  // The old slot 3's first byte, 130, now sits in slot 2.
  EXPECT_EQ(s.maps.pixel_data[2][0], 130);
  EXPECT_EQ(s.maps.texture_kind[3], kTextureEmpty);
  EXPECT_TRUE(s.maps.pixel_data[3].empty());
  EXPECT_EQ(s.maps.texture_name[3], "");
  for (size_t i = 0; i < std::size(cases); ++i) {
    const FaceCase& c = cases[i];
    SCOPED_TRACE(c.what);
    const Face& f = s.objects.face_array[0][i];
    EXPECT_EQ(f[kShadingKind], c.kind_after);
    EXPECT_EQ(f[kTextureSlot], c.slot_after);
    EXPECT_EQ(f[kEnvSlot], c.env_slot_after);
    EXPECT_EQ(f[kEnvOn], c.env_on_after);
    EXPECT_EQ(f[kTransparent], c.transparent_after);
    // Colour words and texture coordinates are left untouched by the renumbering.
    for (int w :
         std::vector<int>{kColour0, kColour0 + 1, kColour0 + 2, kColour1, kColour2 + 2, kU0, kV2})
      EXPECT_EQ(f[w], before[i][w]) << "word " << w;
  }
}

TEST(DeleteTexture, RefusedForASlotNotInUse) {
  Scene s;
  Slots(s, 2);
  s.maps.current_texture = 1;
  for (int bad : {-1, 2, 255}) {
    const EditResult r = DeleteTextureSlot(s.maps, s.objects, bad);
    EXPECT_TRUE(r.refused());
    EXPECT_EQ(s.maps.texture_count, 2);
  }
  // The removed slot 0 returns its pixels (first byte 10), and the old slot 1 (first byte 50)
  // moves down to index 0.
  const TextureSlot slot = RemoveTextureSlot(s.maps, 0);
  EXPECT_EQ(slot.pixels[0], 10);
  EXPECT_EQ(s.maps.pixel_data[0][0], 50);
  EXPECT_EQ(s.maps.current_texture, 1);  // the slot moves alone do not touch it
}

// Every face still shows the same picture: with the mapped view, deleting a slot that no face
// uses changes no pixel, and deleting a slot that faces use draws them as the renderer draws a
// face whose slot has no image (flat, in its corner-0 colour).
TEST(DeleteTexture, EveryFaceShowsTheSamePicture) {
  // Four triangles 90 pixels apart use slots 1, 2, 3 and 3, each with its own corner-0 colour, and
  // face 3 adds an environment from slot 2.
  auto build = [](Scene& s) {
    Slots(s, 4);
    const int slots[] = {1, 2, 3, 3};
    for (int i = 0; i < 4; ++i) {
      const int x = 20 + 90 * i;
      Face& f = s.ScreenTriangle(x, 100, x + 80, 100, x, 300);
      f[kShadingKind] = kShadeTextured;
      f[kTextureSlot] = static_cast<int16_t>(slots[i]);
      f[kColour0] = static_cast<int16_t>(60 + i);
      f[kU1] = 1;
      f[kV2] = 1;
    }
    s.Commit(0);
    NormalRebuild(s.objects, 0, 0);
    s.objects.face_array[0][3][kEnvSlot] = 2;  // environment from slot 2 on top
    s.objects.face_array[0][3][kEnvOn] = 1;
  };
  ViewControls view = kyr::testing::ScreenView();
  view.flat = false;
  auto render = [&view](Scene& s) {
    NoWindow window;
    CreateDisplaySurface(s.objects.object_view, &window, kObjectViewSize);
    RenderObjectView(s.maps, s.objects, view);
    return s.objects.frame_buffer;
  };
  {
    Scene s;
    build(s);
    const std::vector<uint8_t> before = render(s);
    // Row 120, column 30 lies inside face 0's triangle, whose top edge runs from x 20 to 100; each
    // pixel takes 3 bytes.
    const uint8_t* inside_face_0 = &before[(120 * kObjectViewSize + 30) * 3];
    EXPECT_EQ(inside_face_0[0], 50);  // slot 1's blue: the faces are drawn
    // No face uses slot 0, and every higher slot number drops by one, so each face still finds its
    // image.
    ASSERT_TRUE(DeleteTextureSlot(s.maps, s.objects, 0).changed);  // used by no face
    EXPECT_EQ(render(s), before);
  }
  {
    Scene emptied, deleted;
    build(emptied);
    build(deleted);
    // emptied keeps every slot but gives slot 2 no size and turns face 3's environment off. That
    // is what deleting slot 2 should match: face 1 drawn flat, face 3 without environment, and
    // faces 2 and 3 on the old slot 3's image.
    emptied.maps.texture_width[2] = emptied.maps.texture_height[2] = 0;
    emptied.objects.face_array[0][3][kEnvOn] = 0;  // no environment picture either
    ASSERT_TRUE(DeleteTextureSlot(deleted.maps, deleted.objects, 2).changed);
    EXPECT_EQ(deleted.objects.face_array[0][1][kShadingKind], kShadeFlat);
    EXPECT_EQ(render(deleted), render(emptied));
  }
}

}  // namespace
