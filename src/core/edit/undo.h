#pragma once
// Undo and redo of document edits. A step is recorded around one call of a core edit function:
//
//   undo.Record(maps, objects, Scope::Faces(objects.current_object),
//               [](const FaceEditResult& r) { return FaceStepName(FaceStep::kPlanar, r.faces); },
//               [&] { return ApplyPlanarMapping(maps, objects); });
//
// Before the edit runs, the step takes a copy of the part of the document its scope names; after
// it, the parts the edit left as they were are dropped, so a step holds only what the edit
// replaced, and an edit that changed no byte adds no step (a refused edit changes nothing). Undo
// and redo are one swap of the stored values with the records' values; swapping again redoes.
//
// The document is what the project holds for the user: the object count, each object's frames,
// counts, faces, name and animation rate, the project name, the texture count and each slot's
// kind, size, pixels, mask and name. The view (current object, frame and slot), the face selection
// and the colour tools are not part of it: stepping through objects and frames is never a step,
// and after an undo or redo the current object, frame and slot are brought back into range. An
// object's current frame is saved with the object, though, so a step that keeps a whole object
// (Object, DeletedObject, Document) brings its current frame back with its frames.
//
// Every change of the document must go through Record: a step swaps back exactly what it holds,
// so an edit made beside the stack would be mixed with older values. Note() reports such an edit
// and drops the steps (see there).
//
// Scopes of the core edits (o = the object edited, normally objects.current_object; t = the slot):
//   AddObject                                  Scope::NewObject()
//   DeleteObject(o)                            Scope::DeletedObject(o)
//   AddFrames(o, n)                            Scope::FrameCount(o)
//   InsertFrames(o, n), InvertFaces, imports   Scope::Object(o)
//     (ImportAse…, Import3ds…, InstallFrameGeometry)
//   SetObjectName(o)                           Scope::ObjectName(o)     (typed: RecordTyping)
//   SetAnimationRate(o)                        Scope::AnimationRate(o)
//   SetProjectName                             Scope::ProjectName()     (typed: RecordTyping)
//   mapping, environment, DragHandle, Flat,    Scope::Faces(o)
//     Gour., transparency, RotateMapping,
//     MirrorMapping, CopyMapping
//   AddTextureSlot                             Scope::NewTexture()
//   SetTextureName                             Scope::TextureName(t)    (typed: RecordTyping)
//   LoadPictureIntoSlot, LoadBitmapFile,       Scope::Texture(t)
//     AcceptBitmapFile, RemoveTextureImage,
//     FillChecker
//   DeleteTextureSlot(t)                       Scope::DeletedTexture(t)
//   ReadProjectFile                            Scope::Document()
// Of the copying scopes a wider one is always correct, only larger (Object(o) covers Faces(o) and
// the names); a narrower one loses changes. DeletedObject, DeletedTexture and Document belong to
// their edits only.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "edit/edit_result.h"
#include "model/project_model.h"

namespace kyr {

constexpr size_t kDefaultUndoBytes = size_t{256} << 20;  // 256 MiB

// What part of the document a step keeps.
class Scope {
 public:
  enum class Kind {
    kFaces,           // object o's face array
    kObject,          // object o: its frames, vertex blocks, counts, current frame, animation
                      // rate, name and faces
    kObjectName,      // object o's name
    kFrameCount,      // object o's frame count
    kAnimationRate,   // object o's animation rate
    kNewObject,       // the object count and the slot at the count (AddObject empties it)
    kDeletedObject,   // object o taken out of the table (the objects after it move)
    kProjectName,     // the project name
    kTexture,         // slot t: kind, size, pixels, mask, name
    kTextureName,     // slot t's name
    kNewTexture,      // the texture count
    kDeletedTexture,  // slot t taken out, and the faces of every object (renumbered)
    kDocument,        // the whole document, moved out of the records (not copied)
  };
  struct Part {
    Kind kind;
    int index;  // the object or slot; 0 where none is named
  };

  static Scope Faces(int o) { return Scope(Kind::kFaces, o); }
  static Scope Object(int o) { return Scope(Kind::kObject, o); }
  static Scope ObjectName(int o) { return Scope(Kind::kObjectName, o); }
  static Scope FrameCount(int o) { return Scope(Kind::kFrameCount, o); }
  static Scope AnimationRate(int o) { return Scope(Kind::kAnimationRate, o); }
  static Scope NewObject() { return Scope(Kind::kNewObject, 0); }
  static Scope DeletedObject(int o) { return Scope(Kind::kDeletedObject, o); }
  static Scope ProjectName() { return Scope(Kind::kProjectName, 0); }
  static Scope Texture(int t) { return Scope(Kind::kTexture, t); }
  static Scope TextureName(int t) { return Scope(Kind::kTextureName, t); }
  static Scope NewTexture() { return Scope(Kind::kNewTexture, 0); }
  static Scope DeletedTexture(int t) { return Scope(Kind::kDeletedTexture, t); }
  // For edits that replace the whole document without reading it (a project read): the document
  // is moved into the step before the edit runs, and moved back when the edit fails.
  static Scope Document() { return Scope(Kind::kDocument, 0); }

  Scope() = default;
  // Both scopes together.
  Scope operator+(const Scope& other) const;

  const std::vector<Part>& parts() const { return parts_; }
  bool Has(Kind kind) const;

 private:
  Scope(Kind kind, int index) : parts_{Part{kind, index}} {}
  std::vector<Part> parts_;
};

// One kept part of a step: a stored value that Swap exchanges with the records' value.
class UndoPart {
 public:
  virtual ~UndoPart() = default;
  // Before the edit: keep what the edit may replace.
  virtual void Take(mapping_lib& maps, object_lib& objects) = 0;
  // After the edit: the records still hold what Take kept (the part can be dropped).
  virtual bool Same(const mapping_lib& maps, const object_lib& objects) const = 0;
  virtual void Swap(mapping_lib& maps, object_lib& objects) = 0;
  // Memory the part holds, bytes.
  virtual size_t Bytes() const = 0;
  // Take moved the records' values out (they must come back if the edit fails).
  virtual bool Moved() const { return false; }
};

// What Undo and Redo did, for the change route.
struct UndoneStep {
  bool done = false;  // false: there was nothing to undo or redo, nothing changed
  std::string name;   // the step's name
  Scope scope;        // what it swapped (the windows refresh what it names)
};

class UndoStack {
 public:
  explicit UndoStack(size_t byte_limit = kDefaultUndoBytes) : limit_(byte_limit) {}
  UndoStack(const UndoStack&) = delete;
  UndoStack& operator=(const UndoStack&) = delete;
  UndoStack(UndoStack&&) = default;
  UndoStack& operator=(UndoStack&&) = default;
  ~UndoStack();

  // Runs `edit` (a call of one core edit function) and keeps what it replaced as a step named
  // `name`: a text, or a function that makes it from the edit's result. Returns the edit's
  // result. No step is added when the edit changed no byte of the scope. The steps that could be
  // redone are discarded when a step is added. With Scope::Document the document comes back when
  // the edit returns false or a refused EditResult (or throws).
  template <typename Name, typename Edit>
  auto Record(mapping_lib& maps, object_lib& objects, const Scope& scope, Name&& name,
              Edit&& edit) {
    return Run(false, maps, objects, scope, std::forward<Name>(name), std::forward<Edit>(edit));
  }

  // The same for typing into a name edit (ObjectName, TextureName, ProjectName scopes), where
  // every keystroke is an edit: when the newest step has the same name and scope, was not undone
  // and is not the save point, the edit joins it, so that typing a name is one step (undone, the
  // name before the typing comes back). A joined step that no longer changes anything (the name
  // was typed back) is dropped.
  template <typename Name, typename Edit>
  auto RecordTyping(mapping_lib& maps, object_lib& objects, const Scope& scope, Name&& name,
                    Edit&& edit) {
    return Run(true, maps, objects, scope, std::forward<Name>(name), std::forward<Edit>(edit));
  }

  // Swaps the newest step back (undo) or the next undone one forward (redo). Nothing happens when
  // there is none. The current object, frames and slot are brought into range afterwards; the
  // caller renders and recounts the selection.
  UndoneStep Undo(mapping_lib& maps, object_lib& objects);
  UndoneStep Redo(mapping_lib& maps, object_lib& objects);

  bool CanUndo() const { return index_ > 0; }
  bool CanRedo() const { return index_ < steps_.size(); }
  // The names of the step Undo and Redo would take; empty when there is none.
  std::string UndoName() const;
  std::string RedoName() const;
  size_t UndoCount() const { return index_; }
  size_t RedoCount() const { return steps_.size() - index_; }

  // The memory bound: when the steps hold more than this, the oldest are dropped, down to none
  // (a step larger than the bound is not kept).
  size_t byte_limit() const { return limit_; }
  void SetByteLimit(size_t bytes);
  size_t bytes() const { return bytes_; }
  // Steps dropped for the bound since the last call; the window tells the user when above 0.
  int TakeDroppedSteps();

  // The modified flag, kept as DocumentState keeps it: the document differs from the state of
  // the last save, read or start, which undo and redo can return to.
  bool modified() const;
  // The document equals a file now (read or saved) or the start-up state.
  void MarkClean();
  // An edit made without Record: with `changed` the steps are dropped (they can no longer be
  // swapped back safely) and the document is modified. Returns the flag afterwards.
  bool Note(const EditResult& r) { return Note(r.changed); }
  bool Note(bool changed);
  // Drops every step (the modified flag stays as it is).
  void Clear();

 private:
  struct Step {
    std::string name;
    Scope scope;
    std::vector<std::unique_ptr<UndoPart>> parts;
    size_t bytes = 0;
  };

  // The parts of a step being recorded. Destroyed without Keep, it moves back what Take moved
  // out.
  class Pending {
   public:
    Pending(mapping_lib& maps, object_lib& objects, const Scope& scope);
    ~Pending();
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;
    // After the edit: drops the parts the edit left as they were; false when none is left (or
    // the edit failed on moved-out parts, which then come back).
    bool Keep(bool carried_out);
    Step TakeStep(std::string name);

   private:
    mapping_lib& maps_;
    object_lib& objects_;
    Scope scope_;
    std::vector<std::unique_ptr<UndoPart>> parts_;
  };

  template <typename R>
  static bool CarriedOut(const R& result) {
    if constexpr (std::is_same_v<R, bool>)
      return result;
    else if constexpr (std::is_base_of_v<EditResult, R>)
      return !result.refused();
    else
      return true;
  }

  template <typename Name, typename Edit>
  auto Run(bool typing, mapping_lib& maps, object_lib& objects, const Scope& scope, Name&& name,
           Edit&& edit);
  void Add(Step step, bool typing, const mapping_lib& maps, const object_lib& objects);
  void Push(Step step);
  // Drops steps until the bound holds: the oldest undo steps first, then the newest redo steps.
  void Trim();
  static size_t StepBytes(const Step& step);

  std::deque<Step> steps_;
  size_t index_ = 0;   // steps_[0 … index_ − 1] can be undone, the rest redone
  int64_t base_ = 0;   // steps dropped from the bottom so far
  int64_t clean_ = 0;  // base_ + index_ at the clean state; −1 when no longer reachable
  size_t limit_;
  size_t bytes_ = 0;
  int dropped_ = 0;  // dropped since TakeDroppedSteps
};

template <typename Name, typename Edit>
auto UndoStack::Run(bool typing, mapping_lib& maps, object_lib& objects, const Scope& scope,
                    Name&& name, Edit&& edit) {
  using R = std::invoke_result_t<Edit&>;
  Pending pending(maps, objects, scope);
  if constexpr (std::is_void_v<R>) {
    edit();
    if (pending.Keep(true)) Add(pending.TakeStep(std::string(name)), typing, maps, objects);
  } else {
    R result = edit();
    if (pending.Keep(CarriedOut(result))) {
      if constexpr (std::is_invocable_v<Name&, const R&>)
        Add(pending.TakeStep(std::string(name(result))), typing, maps, objects);
      else
        Add(pending.TakeStep(std::string(name)), typing, maps, objects);
    }
    return result;
  }
}

// ---- step names (the toolbar hints read "Undo " + name) --------------------------------------

enum class FaceStep {
  kPlanar,             // "Planar mapping of 12 faces"
  kSpherical,          // "Spherical mapping of 12 faces"
  kCylindrical,        // "Cylindrical mapping of 12 faces"
  kBox,                // "Box mapping of 12 faces"
  kRotateClockwise,    // "Rotate mapping clockwise of 12 faces"
  kRotateCounterClockwise,  // "Rotate mapping counter-clockwise of 12 faces"
  kMirrorU,            // "Mirror U of 12 faces"
  kMirrorV,            // "Mirror V of 12 faces"
  kCopyMapping,        // "Copy mapping to 12 faces"
  kEnvironment,        // "Environment mapping of 12 faces"
  kRemoveEnvironment,  // "Remove environment mapping of 12 faces"
  kFlat,               // "Flat colour of 12 faces"
  kGouraud,            // "Gouraud colours of 12 faces"
  kInvert,             // "Invert 12 faces"
  kTransparent,        // "Transparency of 12 faces"
  kOpaque,             // "Remove transparency of 12 faces"
};
std::string FaceStepName(FaceStep what, int faces);  // "of 1 face" for one

std::string AddObjectStepName();                           // "Add object"
std::string DeleteObjectStepName(int o);                   // "Delete object 2"
std::string AddFramesStepName(int o, int number);          // "Add 3 frames to object 2"
std::string InsertFramesStepName(int o, int number);       // "Insert 3 frames into object 2"
std::string ObjectNameStepName(int o);                     // "Name of object 2"
std::string AnimationRateStepName(int o, int fps);         // "Animation rate 12 frames/s of object 2"
std::string ProjectNameStepName();                         // "Project name"
std::string ImportStepName(int o, int f);                  // "Import into frame 0 of object 2"
std::string DragHandleStepName(int handle, int face);      // "Handle 1 of face 7"
std::string AddTextureStepName();                          // "Add texture"
std::string TextureNameStepName(int t);                    // "Name of texture 3"
std::string TextureImageStepName(int t);                   // "Image of texture 3"
std::string TextureMaskStepName(int t);                    // "Mask of texture 3"
std::string CheckerStepName(int t);                        // "Checker in texture 3"
std::string RemoveTextureImageStepName(int t);             // "Remove image of texture 3"
std::string DeleteTextureStepName(int t);                  // "Delete texture 3"
std::string ReadProjectStepName(const std::string& path);  // "Read project demo.kyr"

// What the window says when the bound dropped steps: "The undo history is limited to 256 MiB:
// the oldest step was dropped." ("the 3 oldest steps were dropped.")
std::string DroppedStepsMessage(int steps, size_t byte_limit);

}  // namespace kyr
