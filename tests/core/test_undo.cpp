// Undo and redo: every kind of step brings the document back byte for byte and forward again,
// unchanged edits add no step, the memory bound drops the oldest steps, the modified flag follows
// the save point, and a long run of random edits undoes to the start.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "edit/colouring.h"
#include "edit/edit_page.h"
#include "edit/handles.h"
#include "edit/mapping.h"
#include "edit/objects.h"
#include "edit/undo.h"
#include "edit/uv_tools.h"
#include "import/ase_import.h"
#include "import/frame_geometry.h"
#include "project/project_file.h"
#include "test_edit_scene.h"
#include "test_support.h"
#include "texture/checker.h"
#include "texture/texture_slots.h"

using namespace kyr;
using kyr::testing::Drawn;
using kyr::testing::EditScene;
using kyr::testing::TempDir;

namespace {

// The same ASE fixture as in the tool tests; object 0 of it has 12 vertices.
const std::string kAse = std::string(KYR_FIXTURES) + "/ase/cube_and_tetra.ase";

// Appends the raw bytes of n bytes of memory, in the machine's own layout, which is enough for
// comparing two documents within one run.
void Append(std::vector<uint8_t>& out, const void* data, size_t n) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  out.insert(out.end(), p, p + n);
}

// The document as bytes: the project file, then every object's frame count and the blocks of all
// its frames (again, as the file held only frame 0 once). The file also keeps each object's
// current frame, which is the view's: stepping through frames is no undo step, so the current
// frames are left out (written as 0).
std::vector<uint8_t> DocumentBytes(const mapping_lib& maps, object_lib& objects) {
  // current_frame is swapped out for zeros while the project is serialised and swapped back at
  // once, so the bytes do not depend on the view; that is why objects is taken by non-const
  // reference.
  std::array<int32_t, kMaxObjects> current{};
  std::swap(current, objects.current_frame);
  std::vector<uint8_t> out = SerializeProject(maps, objects);
  std::swap(current, objects.current_frame);
  // Frames beyond frame 0 are not in the serialised project, so each object's frame count and all
  // its blocks are appended after it.
  for (int o = 0; o < objects.object_count; ++o) {
    Append(out, &objects.frame_count[o], sizeof(int32_t));
    // The std::min with kMaxFrames keeps the loop inside the frame array even for an out-of-range
    // count.
    for (int f = 0; f < std::min(objects.frame_count[o], kMaxFrames); ++f) {
      const VertexBlock& b = objects.vertex_block[o][f];
      // Each block is prefixed with its vertex count, so two frames whose sizes differ cannot
      // serialise to the same bytes by running together.
      const uint32_t n = static_cast<uint32_t>(b.size());
      Append(out, &n, sizeof n);
      Append(out, b.data(), b.size() * sizeof(Vec16));
    }
  }
  return out;
}

// Pixels are w × h × (bits / 8) bytes, all set to fill: 32 by 8 at 24 bits gives 32 × 8 × 3 = 768
// bytes.
BmpPicture Picture(int w, int h, int bits, uint8_t fill) {
  BmpPicture p;
  p.width = w;
  p.height = h;
  p.bits_per_pixel = bits;
  p.pixels.assign(static_cast<size_t>(w) * h * (bits / 8), fill);
  return p;
}

// A project with two objects and four texture slots:
//   object 0 "first": four faces drawn in the last render, three frames (0 and 1 defined, 2 not);
//     face 0 textured on slot 1, face 1 Gouraud with environment mapping on slot 0, face 2 flat,
//     face 3 Gouraud and transparent; faces 0, 1, 2 selected, face 0 the last selected;
//   object 1 "second": one frame, one face textured on slot 2 with environment on slot 1;
//   slots: 0 masked 16 by 16, 1 256 by 256, 2 8 by 8, 3 empty; slot 1 current.
struct Doc {
  // e owns the scene; maps and objects are references into it, and undo is the stack under test.
  EditScene e;
  mapping_lib& maps = e.maps;
  object_lib& objects = e.objects;
  UndoStack undo;

  Doc() {
    e.AddFace({100, 100, 0, 0, -127}, {200, 100, 127, 0, 0}, {100, 200, 0, 127, 0});
    e.AddFace({250, 50, 0, -127, 0}, {350, 50, -90, 0, -90}, {250, 150, 60, 60, -60});
    e.AddFace({20, 300, 0, 0, -127}, {80, 300, 0, 0, -127}, {20, 360, 0, 0, -127});
    e.AddFace({300, 300, 10, 0, -120}, {300, 350, 0, 10, -120}, {350, 300, 5, 5, -120});
    e.Commit();
    // Frame 0's vertices are overwritten with a pattern so that they differ from one another:
    // vertex i becomes (i·7 mod 50 − 20, i·13 mod 40 − 15, i·3); for i = 2 that is (−6, 11, 6).
    const int n = objects.vertex_count[0];
    VertexBlock& frame0 = objects.vertex_block[0][0];
    for (int i = 0; i < n; ++i)
      frame0[i] = Vec16{static_cast<int16_t>(i * 7 % 50 - 20),
                        static_cast<int16_t>(i * 13 % 40 - 15), static_cast<int16_t>(i * 3)};
    // Frame 1 is frame 0 shifted by 5 in x; frame 2 is counted but no block is assigned to it
    // here.
    objects.frame_count[0] = 3;
    objects.vertex_block[0][1] = frame0;
    for (int i = 0; i < n; ++i) objects.vertex_block[0][1][i].x += 5;
    Face& f0 = e.face(0);
    f0[kShadingKind] = kShadeTextured;
    f0[kTextureSlot] = 1;
    f0[kU1] = 40;
    f0[kV2] = 40;
    Face& f1 = e.face(1);
    f1[kShadingKind] = kShadeCorners;
    f1[kEnvSlot] = 0;
    f1[kEnvOn] = 1;
    e.face(3)[kShadingKind] = kShadeCorners;
    e.face(3)[kTransparent] = 1;
    objects.object_name[0] = "first";

    // Object 1 is built by hand: three vertices, of which vertex 0 keeps what MakeVertexBlock
    // gives, and one face over them.
    objects.object_count = 2;
    objects.frame_count[1] = 1;
    objects.vertex_count[1] = 3;
    objects.vertex_block[1][0] = MakeVertexBlock(3);
    objects.vertex_block[1][0][1] = Vec16{10, 0, 0};
    objects.vertex_block[1][0][2] = Vec16{0, 10, 0};
    objects.face_count[1] = 1;
    objects.face_array[1] = FaceArray{ImportedFace(0, 1, 2)};
    objects.face_array[1][0][kShadingKind] = kShadeTextured;
    objects.face_array[1][0][kTextureSlot] = 2;
    objects.face_array[1][0][kEnvSlot] = 1;
    objects.face_array[1][0][kEnvOn] = 1;
    objects.object_name[1] = "second";
    objects.project_name = "proj";

    // The slots are filled in the order 0, 2, 1; with a count of 4 and no call for it, slot 3
    // stays empty.
    e.Texture(0, 16, 16, true);
    e.Texture(2, 8, 8);
    e.Texture(1, 256, 256);
    maps.texture_count = 4;
    maps.texture_name[0] = "zero";
    maps.texture_name[1] = "one";
    maps.texture_name[2] = "two";
    // Faces 0, 1 and 2 are selected; LastSelectedFace is then set to 0 explicitly.
    e.Select(0);
    e.Select(1);
    e.Select(2);
    objects.LastSelectedFace = 0;
  }
  // Copying is deleted: the copied maps and objects references would still point into the other
  // Doc's scene.
  Doc(const Doc&) = delete;

  // Bytes can be const because objects is a reference member, so the referenced object_lib stays
  // non-const for DocumentBytes.
  std::vector<uint8_t> Bytes() const { return DocumentBytes(maps, objects); }
  // Forwards to UndoStack::Record with this document's maps and objects and returns what Record
  // returns, which the tests use as a bool or as the edit's own result.
  template <typename Name, typename Edit>
  auto Record(const Scope& scope, Name&& name, Edit&& edit) {
    return undo.Record(maps, objects, scope, std::forward<Name>(name), std::forward<Edit>(edit));
  }
  // Records a face edit on the current object; the step name is built from the edit's result, so
  // its face count is the one the edit reports.
  template <typename Edit>
  auto Faces(FaceStep what, Edit&& edit) {
    return Record(
        Scope::Faces(objects.current_object),
        [what](const auto& r) { return FaceStepName(what, r.faces); }, edit);
  }
  UndoneStep Undo() { return undo.Undo(maps, objects); }
  UndoneStep Redo() { return undo.Redo(maps, objects); }
};

// One recorded edit of each kind, with the name its step must get.
struct Command {
  const char* name;
  std::function<void(Doc&)> apply;
};

// Each entry starts from a fresh Doc in the test that uses the list, so the entries do not affect
// one another.
std::vector<Command> Commands() {
  return {
      {"Add object",
       [](Doc& d) {
         d.Record(Scope::NewObject(), AddObjectStepName(), [&] { return AddObject(d.objects); });
       }},
      {"Delete object 0",
       [](Doc& d) {
         d.Record(Scope::DeletedObject(0), DeleteObjectStepName(0),
                  [&] { return DeleteObject(d.objects, 0); });
       }},
      {"Delete object 1",
       [](Doc& d) {
         d.Record(Scope::DeletedObject(1), DeleteObjectStepName(1),
                  [&] { return DeleteObject(d.objects, 1); });
       }},
      {"Add 2 frames to object 0",
       [](Doc& d) {
         d.Record(Scope::FrameCount(0), AddFramesStepName(0, 2),
                  [&] { return AddFrames(d.objects, 0, 2); });
       }},
      {"Insert 2 frames into object 0",
       [](Doc& d) {
         // The current frame is set to 1 first, since inserting puts the new frames before the
         // current frame.
         d.objects.current_frame[0] = 1;
         d.Record(Scope::Object(0), InsertFramesStepName(0, 2),
                  [&] { return InsertFrames(d.objects, 0, 2); });
       }},
      {"Animation rate 12 frames/s of object 1",
       [](Doc& d) {
         d.Record(Scope::AnimationRate(1), AnimationRateStepName(1, 12),
                  [&] { return SetAnimationRate(d.objects, 1, 12); });
       }},
      {"Name of object 1",
       [](Doc& d) {
         d.Record(Scope::ObjectName(1), ObjectNameStepName(1),
                  [&] { return SetObjectName(d.objects, 1, "renamed"); });
       }},
      {"Project name",
       [](Doc& d) {
         d.Record(Scope::ProjectName(), ProjectNameStepName(),
                  [&] { return SetProjectName(d.objects, "other"); });
       }},
      {"Import into frame 1 of object 0",
       [](Doc& d) {
         // The fixture is scanned anew inside the edit's command; the scan itself is not part of
         // the step.
         AseScan scan;
         std::string error;
         ASSERT_TRUE(ScanAseFile(kAse, scan, error)) << error;
         ImportReport report;
         const bool ok = d.Record(Scope::Object(0), ImportStepName(0, 1), [&] {
           return ImportAse(scan, {0}, 1.0, d.objects, 0, 1, report, error);
         });
         ASSERT_TRUE(ok) << error;
         EXPECT_EQ(report.cleared_frames, std::vector<int>{0});  // the frame with 12 vertices
       }},
      {"Planar mapping of 3 faces",
       [](Doc& d) {
         d.Faces(FaceStep::kPlanar, [&] { return ApplyPlanarMapping(d.maps, d.objects); });
       }},
      {"Spherical mapping of 3 faces",
       [](Doc& d) {
         d.Faces(FaceStep::kSpherical, [&] { return ApplySphericalMapping(d.maps, d.objects); });
       }},
      {"Cylindrical mapping of 3 faces",
       [](Doc& d) {
         d.Faces(FaceStep::kCylindrical,
                 [&] { return ApplyCylindricalMapping(d.maps, d.objects); });
       }},
      {"Box mapping of 3 faces",
       [](Doc& d) {
         d.Faces(FaceStep::kBox, [&] { return ApplyBoxMapping(d.maps, d.objects, ViewControls()); });
       }},
      {"Rotate mapping clockwise of 3 faces",
       [](Doc& d) {
         d.Faces(FaceStep::kRotateClockwise, [&] { return RotateMapping(d.objects, UvTurn::kClockwise); });
       }},
      {"Rotate mapping counter-clockwise of 3 faces",
       [](Doc& d) {
         d.Faces(FaceStep::kRotateCounterClockwise,
                 [&] { return RotateMapping(d.objects, UvTurn::kCounterClockwise); });
       }},
      {"Mirror U of 3 faces",
       [](Doc& d) { d.Faces(FaceStep::kMirrorU, [&] { return MirrorMapping(d.objects, UvAxis::kU); }); }},
      {"Mirror V of 3 faces",
       [](Doc& d) { d.Faces(FaceStep::kMirrorV, [&] { return MirrorMapping(d.objects, UvAxis::kV); }); }},
      {"Copy mapping to 3 faces",
       [](Doc& d) {
         // SelectedFaceCount is set to 3 by hand before the copy, matching the three selected
         // faces.
         d.objects.SelectedFaceCount = 3;
         d.Faces(FaceStep::kCopyMapping, [&] { return CopyMapping(d.objects); });
       }},
      {"Environment mapping of 3 faces",
       [](Doc& d) {
         d.Faces(FaceStep::kEnvironment,
                 [&] { return ApplyEnvironmentMapping(d.maps, d.objects); });
       }},
      {"Remove environment mapping of 3 faces",
       [](Doc& d) {
         d.Faces(FaceStep::kRemoveEnvironment, [&] { return RemoveEnvironmentMapping(d.objects); });
       }},
      {"Handle 2 of face 0",
       [](Doc& d) {
         d.Record(Scope::Faces(0), DragHandleStepName(2, 0),
                  [&] { return DragHandle(d.objects, 2, 5, -3, false); });
       }},
      {"Flat colour of 3 faces",
       [](Doc& d) {
         d.Faces(FaceStep::kFlat, [&] { return ApplyFlatColour(d.objects, ColourMode::kRgb); });
       }},
      {"Gouraud colours of 3 faces",
       [](Doc& d) {
         d.Faces(FaceStep::kGouraud, [&] { return ApplyGouraud(d.objects, ColourMode::kRgb); });
       }},
      {"Invert 3 faces",
       [](Doc& d) {
         // Recorded with Scope::Object(0) instead of through Faces, so the step covers the whole
         // object; the name still comes from the face count InvertResult reports.
         d.Record(
             Scope::Object(0),
             [](const InvertResult& r) { return FaceStepName(FaceStep::kInvert, r.faces); },
             [&] { return InvertFaces(d.objects); });
       }},
      {"Transparency of 2 faces",
       [](Doc& d) {
         d.Faces(FaceStep::kTransparent, [&] { return ApplyTransparency(d.objects); });
       }},
      {"Remove transparency of 1 face",
       [](Doc& d) {
         // Only face 3 is selected, the one face made transparent in Doc, which is why the name
         // says "1 face".
         d.objects.SelectionFlags[3] = 1;
         d.objects.SelectionFlags[0] = d.objects.SelectionFlags[1] = d.objects.SelectionFlags[2] =
             0;
         d.Faces(FaceStep::kOpaque, [&] { return RemoveTransparency(d.objects); });
       }},
      {"Add texture",
       [](Doc& d) {
         d.Record(Scope::NewTexture(), AddTextureStepName(),
                  [&] { return AddTextureSlot(d.maps); });
       }},
      {"Name of texture 1",
       [](Doc& d) {
         d.Record(Scope::TextureName(1), TextureNameStepName(1),
                  [&] { return SetTextureName(d.maps, "new"); });
       }},
      {"Image of texture 0",
       [](Doc& d) {
         // Another size: the slot's mask block goes too.
         d.Record(Scope::Texture(0), TextureImageStepName(0), [&] {
           return LoadPictureIntoSlot(d.maps, 0, kPurposeImage, Picture(32, 8, 24, 77));
         });
       }},
      {"Mask of texture 2",
       [](Doc& d) {
         d.Record(Scope::Texture(2), TextureMaskStepName(2), [&] {
           // An 8-bit, 8 by 8 mask matching slot 2's 8 by 8 image.
           return LoadPictureIntoSlot(d.maps, 2, kPurposeMask, Picture(8, 8, 8, 255));
         });
       }},
      {"Checker in texture 1",
       [](Doc& d) {
         d.Record(Scope::Texture(1), CheckerStepName(1), [&] { return FillChecker(d.maps); });
       }},
      {"Remove image of texture 1",
       [](Doc& d) {
         d.Record(Scope::Texture(1), RemoveTextureImageStepName(1),
                  [&] { return RemoveTextureImage(d.maps); });
       }},
      {"Delete texture 0",
       [](Doc& d) {
         d.Record(Scope::DeletedTexture(0), DeleteTextureStepName(0),
                  [&] { return DeleteTextureSlot(d.maps, d.objects, 0); });
       }},
      {"Delete texture 1",
       [](Doc& d) {
         d.Record(Scope::DeletedTexture(1), DeleteTextureStepName(1),
                  [&] { return DeleteTextureSlot(d.maps, d.objects, 1); });
       }},
      {"Read project other.kyr",
       [](Doc& d) {
         // The other project differs from Doc by an added object and the name "read", so reading
         // it must change the document and add one step.
         TempDir dir;
         Doc other;
         AddObject(other.objects);
         SetProjectName(other.objects, "read");
         std::string error;
         ASSERT_TRUE(WriteProjectFile(dir / "other.kyr", other.maps, other.objects, error))
             << error;
         const bool ok = d.Record(Scope::Document(), ReadProjectStepName(dir / "other.kyr"), [&] {
           return ReadProjectFile(dir / "other.kyr", d.maps, d.objects, error);
         });
         ASSERT_TRUE(ok) << error;
       }},
  };
}

// Each command is applied to its own fresh Doc and must then undo, redo, undo and redo again, with
// the bytes checked after every call.
TEST(Undo, EveryCommandUndoesAndRedoesByteForByte) {
  for (const Command& c : Commands()) {
    SCOPED_TRACE(c.name);
    Doc d;
    const std::vector<uint8_t> before = d.Bytes();
    c.apply(d);
    const std::vector<uint8_t> after = d.Bytes();
    // Guards the list: an edit that changed nothing would make every later comparison trivial.
    ASSERT_NE(before, after) << "the edit changed nothing";
    ASSERT_EQ(d.undo.UndoCount(), 1u);
    EXPECT_EQ(d.undo.UndoName(), c.name);
    // After the edit the document counts as modified; undoing to the start clears that again, as
    // the next lines check.
    EXPECT_TRUE(d.undo.modified());

    UndoneStep u = d.Undo();
    EXPECT_TRUE(u.done);
    EXPECT_EQ(u.name, c.name);
    EXPECT_EQ(d.Bytes(), before);
    EXPECT_FALSE(d.undo.modified());
    EXPECT_EQ(d.undo.RedoName(), c.name);
    EXPECT_TRUE(d.Redo().done);
    EXPECT_EQ(d.Bytes(), after);
    // The same step serves again and again.
    d.Undo();
    EXPECT_EQ(d.Bytes(), before);
    d.Redo();
    EXPECT_EQ(d.Bytes(), after);
    // Redoing the only step leaves nothing more to redo.
    EXPECT_FALSE(d.undo.CanRedo());
  }
}

// The first four records change nothing: the same project name, zero frames, and object 5 and slot
// 4, which lie beyond the two objects and four slots of Doc.
TEST(Undo, EditsThatChangeNoByteAddNoStep) {
  Doc d;
  const std::vector<uint8_t> before = d.Bytes();
  d.Record(Scope::ProjectName(), ProjectNameStepName(),
           [&] { return SetProjectName(d.objects, "proj"); });
  d.Record(Scope::FrameCount(0), AddFramesStepName(0, 0),
           [&] { return AddFrames(d.objects, 0, 0); });
  d.Record(Scope::DeletedObject(5), DeleteObjectStepName(5),
           [&] { return DeleteObject(d.objects, 5); });
  d.Record(Scope::DeletedTexture(4), DeleteTextureStepName(4),
           [&] { return DeleteTextureSlot(d.maps, d.objects, 4); });
  d.maps.current_texture = 3;  // empty: mapping is refused
  const FaceEditResult r =
      d.Faces(FaceStep::kPlanar, [&] { return ApplyPlanarMapping(d.maps, d.objects); });
  EXPECT_TRUE(r.refused());
  // With no face selected the flat colour has nothing to change.
  d.objects.SelectionFlags.fill(0);
  d.Faces(FaceStep::kFlat, [&] { return ApplyFlatColour(d.objects, ColourMode::kRgb); });
  // Applied twice: the second time writes the values the words hold.
  d.objects.SelectionFlags[2] = 1;
  d.Faces(FaceStep::kTransparent, [&] { return ApplyTransparency(d.objects); });
  EXPECT_EQ(d.undo.UndoCount(), 1u);
  d.Faces(FaceStep::kTransparent, [&] { return ApplyTransparency(d.objects); });
  EXPECT_EQ(d.undo.UndoCount(), 1u);
  // One undo reaches the start, so of all the records above only the transparency one added a
  // step.
  d.Undo();
  EXPECT_EQ(d.Bytes(), before);
  EXPECT_FALSE(d.undo.modified());
}

TEST(Undo, NothingToUndoOrRedoDoesNothing) {
  Doc d;
  const std::vector<uint8_t> before = d.Bytes();
  EXPECT_FALSE(d.undo.CanUndo());
  EXPECT_FALSE(d.Undo().done);
  EXPECT_FALSE(d.Redo().done);
  EXPECT_EQ(d.Bytes(), before);
  EXPECT_EQ(d.undo.UndoName(), "");
  EXPECT_EQ(d.undo.RedoName(), "");
  d.Record(Scope::ProjectName(), ProjectNameStepName(),
           [&] { return SetProjectName(d.objects, "x"); });
  // Redo right after a new edit finds nothing, and the edit stays in place.
  EXPECT_FALSE(d.Redo().done);
  EXPECT_EQ(d.objects.project_name, "x");
  d.Undo();
  // The stack is empty again after one undo, so the second undo does nothing and the old name
  // "proj" stays.
  EXPECT_FALSE(d.Undo().done);
  EXPECT_EQ(d.objects.project_name, "proj");
}

// Only the flat colour is undone; the selection, the last selected face and the current slot keep
// the values set after it.
TEST(Undo, SelectionAndViewAreNotUndone) {
  Doc d;
  d.Faces(FaceStep::kFlat, [&] { return ApplyFlatColour(d.objects, ColourMode::kRgb); });
  d.objects.SelectionFlags.fill(0);
  d.objects.SelectionFlags[3] = 1;
  d.objects.LastSelectedFace = 3;
  d.maps.current_texture = 2;
  d.Undo();
  EXPECT_EQ(d.objects.SelectionFlags[0], 0);
  EXPECT_EQ(d.objects.SelectionFlags[3], 1);
  EXPECT_EQ(d.objects.LastSelectedFace, 3);
  EXPECT_EQ(d.maps.current_texture, 2);
}

// Each undo brings the view state back into range: undoing the new slot leaves slots 0 to 3, so
// current_texture 4 becomes 3; undoing the 4 frames leaves frame 3 of object 2 out of range, and
// its current frame comes back to 0; undoing the new object leaves 2 objects, so current_object 2
// becomes 1.
TEST(Undo, CurrentObjectFrameAndSlotComeBackIntoRange) {
  Doc d;
  d.Record(Scope::NewObject(), AddObjectStepName(), [&] { return AddObject(d.objects); });
  d.Record(Scope::FrameCount(2), AddFramesStepName(2, 4),
           [&] { return AddFrames(d.objects, 2, 4); });
  d.Record(Scope::NewTexture(), AddTextureStepName(), [&] { return AddTextureSlot(d.maps); });
  d.objects.current_object = 2;
  d.objects.current_frame[2] = 3;
  d.maps.current_texture = 4;
  d.Undo();
  EXPECT_EQ(d.maps.current_texture, 3);
  d.Undo();
  EXPECT_EQ(d.objects.current_frame[2], 0);
  d.Undo();
  EXPECT_EQ(d.objects.object_count, 2);
  EXPECT_EQ(d.objects.current_object, 1);
}

// Object 1 is given 200 frames of 2000 vertices, but renaming it must store only the old name: the
// step stays below 8000 bytes.
TEST(Undo, StepsHoldOnlyWhatTheEditReplaced) {
  Doc d;
  d.objects.frame_count[1] = 200;
  for (int f = 0; f < 200; ++f) d.objects.vertex_block[1][f] = MakeVertexBlock(2000);  // 24 kB each
  d.Record(Scope::Object(1), ObjectNameStepName(1),
           [&] { return SetObjectName(d.objects, 1, "n"); });
  ASSERT_EQ(d.undo.UndoCount(), 1u);
  EXPECT_LT(d.undo.bytes(), 8000u);  // the name, not the 200 frames

  // An import into frame 3 with another vertex count empties the other 199 frames: all are kept.
  ImportReport report;
  const size_t small = d.undo.bytes();
  // Frame 3 of object 1 gets geometry of 3 vertices; the other 199 frames hold another vertex
  // count and are emptied, so the step must keep all 200 old frames and grow by more than 200 ×
  // 24000 bytes.
  d.Record(Scope::Object(1), ImportStepName(1, 3), [&] {
    InstallFrameGeometry(d.objects, 1, 3, MakeVertexBlock(3), FaceArray{ImportedFace(0, 1, 2)},
                         report);
    return true;
  });
  EXPECT_EQ(report.cleared_frames.size(), 199u);
  EXPECT_GT(d.undo.bytes() - small, 200u * 24000u);
}

// A read of a missing file returns false from Record, leaves the bytes as they were and adds no
// step.
TEST(Undo, ReadProjectKeepsTheOldDocumentAndAFailedReadChangesNothing) {
  Doc d;
  TempDir dir;
  const std::vector<uint8_t> before = d.Bytes();
  std::string error;
  const bool missing = d.Record(Scope::Document(), ReadProjectStepName(dir / "none.kyr"), [&] {
    return ReadProjectFile(dir / "none.kyr", d.maps, d.objects, error);
  });
  EXPECT_FALSE(missing);
  EXPECT_EQ(d.Bytes(), before);
  EXPECT_EQ(d.undo.UndoCount(), 0u);

  // An edit that throws on a moved-out document gets it back.
  EXPECT_THROW(d.Record(Scope::Document(), "x", [&]() -> bool { throw std::runtime_error("no"); }),
               std::runtime_error);
  // The throw leaves the document as before and no step behind.
  EXPECT_EQ(d.Bytes(), before);
  EXPECT_EQ(d.undo.UndoCount(), 0u);

  // Reading the project it holds changes no byte: no step.
  ASSERT_TRUE(WriteProjectFile(dir / "same.kyr", d.maps, d.objects, error)) << error;
  Doc same;
  // same is read from the file its own content was written to, so a second read changes no byte
  // and adds no step.
  ASSERT_TRUE(ReadProjectFile(dir / "same.kyr", same.maps, same.objects, error));
  const std::vector<uint8_t> as_read = same.Bytes();
  same.Record(Scope::Document(), "read",
              [&] { return ReadProjectFile(dir / "same.kyr", same.maps, same.objects, error); });
  EXPECT_EQ(same.undo.UndoCount(), 0u);
  EXPECT_EQ(same.Bytes(), as_read);

  // A read of another project holds the old document (its 256 × 256 image among it).
  Doc empty_doc;
  // A document of zero objects and zero slots, written to disk for reading into d.
  empty_doc.objects.object_count = 0;
  empty_doc.maps.texture_count = 0;
  ASSERT_TRUE(WriteProjectFile(dir / "empty.kyr", empty_doc.maps, empty_doc.objects, error));
  ASSERT_TRUE(d.Record(Scope::Document(), ReadProjectStepName(dir / "empty.kyr"), [&] {
    return ReadProjectFile(dir / "empty.kyr", d.maps, d.objects, error);
  }));
  EXPECT_EQ(d.undo.UndoName(), "Read project empty.kyr");
  EXPECT_EQ(d.objects.object_count, 0);
  // The step holds the whole old document, so it is larger than slot 1's 256 × 256 × 3 = 196608
  // image bytes alone.
  EXPECT_GT(d.undo.bytes(), 256u * 256u * 3u);
  d.Undo();
  EXPECT_EQ(d.Bytes(), before);
}

// Five flat-colour steps of about one step's size each under a bound of 3.5 steps: the three
// newest are kept, the two oldest dropped, and undoing everything stops at states[2].
TEST(Undo, MemoryBoundDropsTheOldestSteps) {
  Doc d;
  auto paint = [&d](uint8_t red) {
    d.objects.paint_colours[0] = RGB{red, 1, 2};
    d.Faces(FaceStep::kFlat, [&] { return ApplyFlatColour(d.objects, ColourMode::kRgb); });
  };
  std::vector<std::vector<uint8_t>> states = {d.Bytes()};
  paint(10);
  states.push_back(d.Bytes());
  // one is the stack's size holding exactly one step, the unit the bound below is set in.
  const size_t one = d.undo.bytes();
  d.undo.SetByteLimit(3 * one + one / 2);
  // One step fits under the new bound, so setting it drops nothing.
  EXPECT_EQ(d.undo.TakeDroppedSteps(), 0);
  for (uint8_t red : {20, 30, 40, 50}) {
    paint(red);
    states.push_back(d.Bytes());
  }
  EXPECT_EQ(d.undo.UndoCount(), 3u);
  EXPECT_LE(d.undo.bytes(), d.undo.byte_limit());
  EXPECT_EQ(d.undo.TakeDroppedSteps(), 2);
  EXPECT_EQ(d.undo.TakeDroppedSteps(), 0);  // told once
  while (d.Undo().done) {
  }
  EXPECT_EQ(d.Bytes(), states[2]);  // the two oldest steps are gone
  EXPECT_TRUE(d.undo.modified());   // the start cannot be reached any more
  while (d.Redo().done) {
  }
  EXPECT_EQ(d.Bytes(), states[5]);

  // A step larger than the bound is not kept at all.
  d.undo.SetByteLimit(16);
  EXPECT_EQ(d.undo.UndoCount(), 0u);
  EXPECT_EQ(d.undo.TakeDroppedSteps(), 3);
  paint(60);
  EXPECT_FALSE(d.undo.CanUndo());
  EXPECT_EQ(d.undo.TakeDroppedSteps(), 1);
  EXPECT_EQ(d.undo.bytes(), 0u);
  // The message counts the dropped steps and states the default bound, in the singular for one
  // step.
  EXPECT_EQ(DroppedStepsMessage(1, kDefaultUndoBytes),
            "The undo history is limited to 256 MiB: the oldest step was dropped.");
  EXPECT_EQ(DroppedStepsMessage(3, kDefaultUndoBytes),
            "The undo history is limited to 256 MiB: the 3 oldest steps were dropped.");
}

// modified compares the stack's position with the save point set by MarkClean, not the document's
// content.
TEST(Undo, ModifiedFollowsTheSavePoint) {
  Doc d;
  auto rename = [&d](const char* name) {
    d.Record(Scope::ProjectName(), ProjectNameStepName(),
             [&] { return SetProjectName(d.objects, name); });
  };
  EXPECT_FALSE(d.undo.modified());
  rename("a");
  EXPECT_TRUE(d.undo.modified());
  d.Undo();
  EXPECT_FALSE(d.undo.modified());  // back at the start
  d.Redo();
  // After redoing "a", the rename to "b" is a second step, and the save point is set on it.
  rename("b");
  d.undo.MarkClean();  // saved with "b"
  EXPECT_FALSE(d.undo.modified());
  d.Undo();
  EXPECT_TRUE(d.undo.modified());
  d.Redo();
  EXPECT_FALSE(d.undo.modified());
  // The rename to "c" and its undo return to "b", the save point, so the document is clean.
  rename("c");
  d.Undo();
  EXPECT_FALSE(d.undo.modified());
  // Another edit after an undo below the save point: the saved state cannot come back.
  d.Undo();
  rename("d");
  EXPECT_TRUE(d.undo.modified());
  d.Undo();
  EXPECT_TRUE(d.undo.modified());
  EXPECT_TRUE(d.Redo().done);
  EXPECT_TRUE(d.undo.modified());

  // An edit outside the stack drops the steps and leaves the document modified until saved.
  EXPECT_TRUE(d.undo.Note(SetProjectName(d.objects, "outside")));
  EXPECT_FALSE(d.undo.CanUndo());
  EXPECT_TRUE(d.undo.Note(false));
  d.undo.MarkClean();
  EXPECT_FALSE(d.undo.Note(SetProjectName(d.objects, "outside")));  // unchanged
  rename("e");
  // Clear leaves the document modified, as the renames after the save point were never saved.
  d.undo.Clear();
  EXPECT_TRUE(d.undo.modified());
  rename("f");
  EXPECT_TRUE(d.undo.modified());
}

// RecordTyping joins consecutive keystrokes into the same name into one step, whose undo goes back
// to the name before the first keystroke.
TEST(Undo, TypingANameIsOneStep) {
  Doc d;
  auto type = [&d](const std::string& text) {
    d.undo.RecordTyping(d.maps, d.objects, Scope::ObjectName(1), ObjectNameStepName(1),
                        [&] { return SetObjectName(d.objects, 1, text); });
  };
  for (const char* text : {"s", "se", "sec", "seco"}) type(text);
  EXPECT_EQ(d.undo.UndoCount(), 1u);
  EXPECT_EQ(d.undo.UndoName(), "Name of object 1");
  d.Undo();
  EXPECT_EQ(d.objects.object_name[1], "second");
  d.Redo();
  EXPECT_EQ(d.objects.object_name[1], "seco");

  // Another name, an undone step or the save point between keystrokes starts a new step.
  d.undo.RecordTyping(d.maps, d.objects, Scope::TextureName(1), TextureNameStepName(1),
                      [&] { return SetTextureName(d.maps, "x"); });  // slot 1 is current
  // The texture name is another scope, so it starts the second step, and typing into the object
  // name afterwards starts a third.
  EXPECT_EQ(d.undo.UndoCount(), 2u);
  type("secon");
  EXPECT_EQ(d.undo.UndoCount(), 3u);
  // The save point lies between keystrokes, so the next keystroke starts a fourth step.
  d.undo.MarkClean();
  type("second!");
  EXPECT_EQ(d.undo.UndoCount(), 4u);
  // After the undo the count is 3; typing starts a new fourth step instead of joining the undone
  // one.
  d.Undo();
  type("second?");
  EXPECT_EQ(d.undo.UndoCount(), 4u);
  type("secon");  // typed back to the name at the save point: the step goes
  EXPECT_EQ(d.undo.UndoCount(), 3u);
  EXPECT_FALSE(d.undo.modified());

  // Other scopes are never joined.
  d.undo.RecordTyping(d.maps, d.objects, Scope::Faces(0), "flat",
                      [&] { return ApplyFlatColour(d.objects, ColourMode::kRgb); });
  d.objects.paint_colours[0] = RGB{1, 2, 3};
  d.undo.RecordTyping(d.maps, d.objects, Scope::Faces(0), "flat",
                      [&] { return ApplyFlatColour(d.objects, ColourMode::kRgb); });
  EXPECT_EQ(d.undo.UndoCount(), 5u);
}

// A count of one gives the singular "face"; kInvert with no faces has a name of its own; a read
// project is named by its file name alone.
TEST(Undo, StepNames) {
  EXPECT_EQ(FaceStepName(FaceStep::kPlanar, 12), "Planar mapping of 12 faces");
  EXPECT_EQ(FaceStepName(FaceStep::kGouraud, 1), "Gouraud colours of 1 face");
  EXPECT_EQ(FaceStepName(FaceStep::kInvert, 0), "Rebuild normals");
  EXPECT_EQ(AddFramesStepName(2, 1), "Add 1 frame to object 2");
  EXPECT_EQ(ImportStepName(2, 0), "Import into frame 0 of object 2");
  EXPECT_EQ(TextureNameStepName(3), "Name of texture 3");
  EXPECT_EQ(ReadProjectStepName("/a/b/demo.kyr"), "Read project demo.kyr");
}

// Random edits of every kind, undos and redos (fixed seed): after each, the document equals the
// one recorded for that position; undone to the start it is the start again.
TEST(Undo, RandomEditsUndoToTheStart) {
  Doc d;
  AseScan scan;
  std::string error;
  ASSERT_TRUE(ScanAseFile(kAse, scan, error)) << error;
  // A fixed seed makes every run draw the same sequence of edits.
  std::mt19937 rng(20240516);
  // Returns 0 to n − 1; n of zero or less is treated as 1, so an empty range gives 0 instead of
  // dividing by zero.
  auto pick = [&rng](int n) {
    return static_cast<int>(rng() % static_cast<unsigned>(std::max(n, 1)));
  };

  // states[i] holds the bytes after i steps of the current history, and position is the index of
  // the document's present state in it.
  std::vector<std::vector<uint8_t>> states = {d.Bytes()};
  size_t position = 0;
  // Every entry but the last two is an edit; the last two are an undo and a redo that check the
  // bytes they reach.
  const std::vector<std::function<void()>> edits = {
      [&] {
        d.Record(Scope::NewObject(), AddObjectStepName(), [&] { return AddObject(d.objects); });
      },
      [&] {
        const int o = pick(d.objects.object_count);
        d.Record(Scope::DeletedObject(o), DeleteObjectStepName(o),
                 [&] { return DeleteObject(d.objects, o); });
      },
      [&] {
        const int o = pick(d.objects.object_count), n = 1 + pick(3);
        d.Record(Scope::FrameCount(o), AddFramesStepName(o, n),
                 [&] { return AddFrames(d.objects, o, n); });
      },
      [&] {
        const int o = pick(d.objects.object_count), n = 1 + pick(3);
        d.objects.current_frame[o] = pick(d.objects.frame_count[o]);
        d.Record(Scope::Object(o), InsertFramesStepName(o, n),
                 [&] { return InsertFrames(d.objects, o, n); });
      },
      [&] {
        const int o = pick(d.objects.object_count), fps = 1 + pick(30);
        d.Record(Scope::AnimationRate(o), AnimationRateStepName(o, fps),
                 [&] { return SetAnimationRate(d.objects, o, fps); });
      },
      [&] {
        const int o = pick(d.objects.object_count);
        const std::string name = "o" + std::to_string(pick(4));
        d.Record(Scope::ObjectName(o), ObjectNameStepName(o),
                 [&] { return SetObjectName(d.objects, o, name); });
      },
      [&] {
        const int o = pick(d.objects.object_count);
        const int f = pick(d.objects.frame_count[o]);
        const std::vector<int> picked = {pick(2)};
        d.Record(Scope::Object(o), ImportStepName(o, f), [&] {
          ImportReport report;
          return ImportAse(scan, picked, 1.0, d.objects, o, f, report, error);
        });
      },
      [&] {
        // An object with faces, when there is one.
        std::vector<int> with_faces;
        for (int o = 0; o < d.objects.object_count; ++o)
          if (d.objects.face_count[o] > 0) with_faces.push_back(o);
        // An object with faces is made current when there is one, so that the face edits below
        // have faces to work on.
        d.objects.current_object = with_faces.empty()
                                       ? pick(d.objects.object_count)
                                       : with_faces[pick(static_cast<int>(with_faces.size()))];
        // A random selection of the first 16 faces, a random last selected face and slot: view
        // state that must not enter any step.
        for (int i = 0; i < 16; ++i) d.objects.SelectionFlags[i] = static_cast<uint8_t>(pick(2));
        d.objects.LastSelectedFace = static_cast<int16_t>(pick(4));
        d.maps.current_texture = pick(d.maps.texture_count);
        d.objects.paint_colours[0] = RGB{static_cast<uint8_t>(pick(256)), 0, 0};
        switch (pick(8)) {
          case 0:
            d.Faces(FaceStep::kPlanar, [&] { return ApplyPlanarMapping(d.maps, d.objects); });
            break;
          case 1:
            d.Faces(FaceStep::kSpherical, [&] { return ApplySphericalMapping(d.maps, d.objects); });
            break;
          case 2:
            d.Faces(FaceStep::kEnvironment,
                    [&] { return ApplyEnvironmentMapping(d.maps, d.objects); });
            break;
          case 3:
            d.Faces(FaceStep::kFlat, [&] { return ApplyFlatColour(d.objects, ColourMode::kRgb); });
            break;
          case 4:
            d.Faces(FaceStep::kGouraud, [&] { return ApplyGouraud(d.objects, ColourMode::kRgb); });
            break;
          case 5:
            d.Faces(FaceStep::kTransparent, [&] { return ApplyTransparency(d.objects); });
            break;
          case 6: {
            const int o = d.objects.current_object;
            d.Record(Scope::Object(o), "invert", [&] { return InvertFaces(d.objects); });
            break;
          }
          default: {
            const int handle = 1 + pick(3), dx = pick(9) - 4, dy = pick(9) - 4;
            d.Record(Scope::Faces(d.objects.current_object), "drag",
                     [&] { return DragHandle(d.objects, handle, dx, dy, false); });
          }
        }
      },
      [&] {
        d.Record(Scope::NewTexture(), AddTextureStepName(), [&] { return AddTextureSlot(d.maps); });
      },
      [&] {
        d.maps.current_texture = pick(d.maps.texture_count);
        const std::string name = "t" + std::to_string(pick(4));
        d.Record(Scope::TextureName(d.maps.current_texture), "name",
                 [&] { return SetTextureName(d.maps, name); });
      },
      [&] {
        const int t = pick(d.maps.texture_count);
        const int w = 1 << pick(9), h = 1 << pick(9);
        d.Record(Scope::Texture(t), TextureImageStepName(t), [&] {
          return LoadPictureIntoSlot(d.maps, t, kPurposeImage,
                                     Picture(w, h, 24, static_cast<uint8_t>(pick(256))));
        });
      },
      [&] {
        const int t = pick(d.maps.texture_count);
        const BmpPicture mask =
            Picture(std::max(d.maps.texture_width[t], 1), std::max(d.maps.texture_height[t], 1), 8,
                    static_cast<uint8_t>(pick(256)));
        d.Record(Scope::Texture(t), TextureMaskStepName(t),
                 [&] { return LoadPictureIntoSlot(d.maps, t, kPurposeMask, mask); });
      },
      [&] {
        d.maps.current_texture = pick(d.maps.texture_count);
        d.Record(Scope::Texture(d.maps.current_texture), "none",
                 [&] { return RemoveTextureImage(d.maps); });
      },
      [&] {
        const int t = pick(d.maps.texture_count);
        d.Record(Scope::DeletedTexture(t), DeleteTextureStepName(t),
                 [&] { return DeleteTextureSlot(d.maps, d.objects, t); });
      },
      [&] {
        // The draw loop skips undo at position 0, so this assertion only guards the invariant.
        ASSERT_GT(position, 0u);
        d.Undo();
        --position;
        ASSERT_EQ(d.Bytes(), states[position]) << "undo to " << position;
      },
      [&] {
        // At the top of the history there is nothing to redo, so the draw is skipped.
        if (position + 1 >= states.size()) return;
        d.Redo();
        ++position;
        ASSERT_EQ(d.Bytes(), states[position]) << "redo to " << position;
      },
  };
  // kUndo is the index of the undo entry and kUndo + 1 that of the redo; every index below kUndo
  // is an edit.
  const size_t kUndo = edits.size() - 2;
  constexpr size_t kFaceEdit = 6;  // drawn eight times as often as the others
  std::vector<size_t> deck;
  // The deck holds each index once and index kFaceEdit eight times, so uniform draws from it
  // weight that entry eightfold.
  for (size_t k = 0; k < edits.size(); ++k) deck.insert(deck.end(), k == kFaceEdit ? 8 : 1, k);
  for (int i = 0; i < 1500; ++i) {
    const size_t k = deck[static_cast<size_t>(pick(static_cast<int>(deck.size())))];
    // An undo drawn at the start is skipped instead of failing the assertion inside it.
    if (k == kUndo && position == 0) continue;
    const size_t count = d.undo.UndoCount();
    edits[k]();
    if (::testing::Test::HasFatalFailure()) return;
    // A new step ends the redo history: states is cut after position and the new bytes appended.
    // At position 3 with 6 states, it is cut to 4 and grows to 5, and position becomes 4.
    if (k < kUndo && d.undo.UndoCount() != count) {
      ASSERT_EQ(d.undo.UndoCount(), count + 1);
      states.resize(position + 1);
      states.push_back(d.Bytes());
      ++position;
    } else if (k < kUndo) {
      // An edit that added no step must have left every byte as it was.
      ASSERT_EQ(d.Bytes(), states[position]) << "edit " << i << " changed bytes without a step";
    }
    // The stack's undo count always equals position, for edits, undos and redos alike.
    ASSERT_EQ(d.undo.UndoCount(), position);
  }
  // At least 200 states show that the random run made real progress.
  EXPECT_GT(states.size(), 200u);
  while (position > 0) {
    ASSERT_TRUE(d.Undo().done);
    --position;
    ASSERT_EQ(d.Bytes(), states[position]) << "undo to " << position;
  }
  // Back at the start, which was never marked otherwise, the document is clean.
  EXPECT_FALSE(d.undo.modified());
  while (d.Redo().done) ASSERT_EQ(d.Bytes(), states[++position]) << "redo to " << position;
  // Redo runs to the newest state, the last entry of states.
  EXPECT_EQ(position + 1, states.size());
}

}  // namespace
