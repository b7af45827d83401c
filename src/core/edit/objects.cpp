/*
 * Changes the object table and the names, each returning whether the document changed or why the
 * edit was refused. An index counts as an object only below object_count, except for naming, which
 * accepts any slot below kMaxObjects.
 */
#include "edit/objects.h"

#include "io/message.h"

namespace kyr {
namespace {
bool IsObject(const object_lib& objects, int o) { return o >= 0 && o < objects.object_count; }
}  // namespace

EditResult AddObject(object_lib& objects) {
  if (objects.object_count >= kMaxObjects)
    return EditResult::Refused(Say("the project already holds ", kMaxObjects, " objects, the most it can"));
  // The slot is emptied before the count grows, so the new object never inherits what an earlier
  // one left there.
  ClearObjectSlot(objects, objects.object_count);
  ++objects.object_count;
  return EditResult::Changed(true);
}

int FrameRoom(const object_lib& objects, int o) {
  // Zero for anything that is not an object, so callers need no separate check.
  return IsObject(objects, o) ? kMaxFrames - objects.frame_count[o] : 0;
}

EditResult AddFrames(object_lib& objects, int o, int number) {
  if (!IsObject(objects, o)) return EditResult::Refused(Say("there is no object ", o));
  if (number < 1) return EditResult::Refused(Say("cannot add ", number, " frames"));
  const int room = FrameRoom(objects, o);
  // Example: with 250 of 256 frames, room is 6, so adding 7 is refused and the message offers 6.
  if (number > room)
    return EditResult::Refused(room > 0 ? Say("An object holds at most ", kMaxFrames, " frames: ", room,
                                              " more can be added.")
                                        : Say("An object holds at most ", kMaxFrames,
                                              " frames: no more can be added."));
  objects.frame_count[o] += number;
  return EditResult::Changed(true);
}

EditResult SetObjectName(object_lib& objects, int o, const std::string& name) {
  if (o < 0 || o >= kMaxObjects) return EditResult::Refused(Say("there is no object slot ", o));
  if (objects.object_name[o] == name) return EditResult::Changed(false);
  objects.object_name[o] = name;
  // A slot beyond the object count is not part of the document: its name is not saved, and
  // adding the object empties it.
  return EditResult::Changed(o < objects.object_count);
}

EditResult SetProjectName(object_lib& objects, const std::string& name) {
  if (objects.project_name == name) return EditResult::Changed(false);
  objects.project_name = name;
  return EditResult::Changed(true);
}

}  // namespace kyr
