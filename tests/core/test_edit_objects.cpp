// Object, frame and name edits: what each reports, the unchanged cases and the limits.
#include <gtest/gtest.h>

#include "edit/objects.h"
#include "texture/texture_slots.h"

namespace kyr {
namespace {

TEST(ObjectEdits, AddObjectUpToTheLimit) {
  Project p = NewProject();
  object_lib& o = *p.objects;
  o.object_name[0] = "left over";
  EditResult r = AddObject(o);
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(o.object_count, 1);
  EXPECT_EQ(o.current_object, 0);
  EXPECT_EQ(o.frame_count[0], 0);  // no frames until "Add" frames
  EXPECT_EQ(o.object_name[0], "");
  for (int i = 1; i < kMaxObjects; ++i) ASSERT_TRUE(AddObject(o).changed);
  r = AddObject(o);
  EXPECT_FALSE(r.changed);
  EXPECT_TRUE(r.refused());
  EXPECT_NE(r.message.find("256"), std::string::npos);
  EXPECT_EQ(o.object_count, kMaxObjects);
}

TEST(ObjectEdits, AddFrames) {
  struct Case {
    const char* what;
    int before, object, number;
    bool changed;
    int after;
    const char* says;  // part of the refusal, or null
  };
  const Case cases[] = {
      {"first frames", 0, 0, 3, true, 3, nullptr},
      {"more frames", 3, 0, 2, true, 5, nullptr},
      {"up to the limit", 156, 0, 100, true, 256, nullptr},
      {"one past the limit", 157, 0, 100, false, 157, "99 more can be added"},
      {"full object", 256, 0, 1, false, 256, "no more can be added"},
      {"no number", 2, 0, 0, false, 2, "cannot add 0"},
      {"no such object", 0, 1, 1, false, 0, "no object 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Project p = NewProject();
    object_lib& o = *p.objects;
    AddObject(o);
    o.frame_count[0] = c.before;
    const EditResult r = AddFrames(o, c.object, c.number);
    EXPECT_EQ(r.changed, c.changed);
    EXPECT_EQ(o.frame_count[0], c.after);
    EXPECT_EQ(r.refused(), c.says != nullptr);
    if (c.says) EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
    for (const VertexBlock& b : o.vertex_block[0]) EXPECT_TRUE(b.empty());  // frames stay undefined
  }
}

TEST(ObjectEdits, NamesReportUnchangedWhenTheSameNameIsTypedAgain) {
  Project p = NewProject();
  object_lib& o = *p.objects;
  AddObject(o);
  const std::string twenty = "Box_with_a_long_name";  // longer than the edit takes by typing
  EXPECT_TRUE(SetObjectName(o, 0, twenty).changed);
  EXPECT_EQ(o.object_name[0], twenty);
  EXPECT_FALSE(SetObjectName(o, 0, twenty).changed);
  // A slot beyond the count takes the name, which is not saved: no change of the document.
  EXPECT_FALSE(SetObjectName(o, 1, "ghost").changed);
  EXPECT_EQ(o.object_name[1], "ghost");

  EXPECT_TRUE(SetProjectName(o, "demo").changed);
  EXPECT_FALSE(SetProjectName(o, "demo").changed);
  EXPECT_EQ(o.project_name, "demo");

  mapping_lib& m = *p.maps;
  EXPECT_FALSE(SetTextureName(m, "none yet").changed);  // no slot in use
  AddTextureSlot(m);
  EXPECT_TRUE(SetTextureName(m, "wall").changed);
  EXPECT_FALSE(SetTextureName(m, "wall").changed);
}

TEST(ObjectEdits, ModifiedFlagFollowsTheResults) {
  Project p = NewProject();
  DocumentState doc;
  EXPECT_FALSE(doc.modified());
  AddObject(*p.objects);
  EXPECT_FALSE(doc.Note(SetProjectName(*p.objects, "")));  // the name it had
  EXPECT_TRUE(doc.Note(SetObjectName(*p.objects, 0, "a")));
  EXPECT_TRUE(doc.Note(SetObjectName(*p.objects, 0, "a")));  // stays modified
  doc.MarkClean();
  EXPECT_FALSE(doc.modified());
  EXPECT_FALSE(doc.Note(AddFrames(*p.objects, 0, 0)));  // refused: nothing changed
}

}  // namespace
}  // namespace kyr
