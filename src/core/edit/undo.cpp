/*
 * Keeps the undo history of the document records as steps, each a list of parts that hold one
 * piece of the records. A part's Swap exchanges its held value with the live one, so one call
 * undoes a step and the next redoes it. An edit first builds a Pending from a Scope, which makes
 * the parts and takes their values before the edit; Keep then drops the parts the edit left
 * unchanged, and TakeStep moves the rest into a Step for UndoStack::Add. The stack counts
 * positions as base_ + index_, so the clean mark survives when old steps are trimmed under the
 * byte limit or the history is cleared. The step names and the message for dropped steps are built
 * here too.
 */
#include "edit/undo.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

#include "edit/edit_page.h"
#include "io/message.h"

namespace kyr {
namespace {

// ---- values a part keeps: comparison and memory -----------------------------------------------

template <typename T>
bool SameValue(const T& a, const T& b) {
  // Any type without a closer overload below is compared with its own ==.
  return a == b;
}
template <typename E>
bool SameValue(const std::vector<E>& a, const std::vector<E>& b) {
  // memcmp is only meaningful for trivially copyable elements, so a vector of anything else fails
  // to compile here instead of comparing pointers.
  static_assert(std::is_trivially_copyable_v<E>, "compared byte for byte");
  // Two empty vectors are equal without calling memcmp on their data pointers.
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(E)) == 0);
}
template <typename E, size_t N>
bool SameValue(const std::array<E, N>& a, const std::array<E, N>& b) {
  // Element by element, so each element picks its own overload: vectors byte for byte, strings by
  // ==.
  for (size_t i = 0; i < N; ++i)
    if (!SameValue(a[i], b[i])) return false;
  return true;
}

// Heap memory a value owns, bytes.
template <typename T>
size_t HeapBytes(const T&) {
  // Any other type fails to compile here, so a type that owns heap memory needs its own overload
  // rather than silently counting 0.
  static_assert(std::is_arithmetic_v<T>, "values without heap memory");
  return 0;
}
// Capacity, not size, since that is what the string has allocated.
size_t HeapBytes(const std::string& s) { return s.capacity(); }
template <typename E>
size_t HeapBytes(const std::vector<E>& v) {
  // Counts only this vector's own buffer; heap memory owned by its elements is not added.
  return v.capacity() * sizeof(E);
}
template <typename E, size_t N>
size_t HeapBytes(const std::array<E, N>& a) {
  size_t n = 0;
  for (const E& e : a) n += HeapBytes(e);
  return n;
}

// Clamps into 0 … count − 1, and to 0 when count is 0 or less; for example value 7 with count 5
// gives 4, and −2 gives 0.
int InRange(int value, int count) { return std::clamp(value, 0, std::max(count, 1) - 1); }

// After a swap the counts may be smaller than the view's positions.
void KeepCurrentInRange(mapping_lib& maps, object_lib& objects) {
  objects.current_object = InRange(objects.current_object, objects.object_count);
  // Every slot up to kMaxObjects is clamped, including those past object_count, whose frame count
  // clamps their frame to 0.
  for (int o = 0; o < kMaxObjects; ++o)
    objects.current_frame[o] = InRange(objects.current_frame[o], objects.frame_count[o]);
  maps.current_texture = InRange(maps.current_texture, maps.texture_count);
}

// ---- parts -----------------------------------------------------------------------------------

// One member of the records: `get(maps, objects)` names it (for const and non-const records).
template <typename Get>
class FieldPart final : public UndoPart {
 public:
  // The getter's lambdas take their arguments as auto& and return auto&, so one getter names the
  // member in const records (Same) and in non-const ones (Take, Swap).
  explicit FieldPart(Get get) : get_(get) {}
  void Take(mapping_lib& maps, object_lib& objects) override { stored_ = get_(maps, objects); }
  bool Same(const mapping_lib& maps, const object_lib& objects) const override {
    return SameValue(stored_, get_(maps, objects));
  }
  void Swap(mapping_lib& maps, object_lib& objects) override {
    using std::swap;
    // Right after the edit stored_ holds the value from before it; the first Swap (undo) puts that
    // back and keeps the edited one, and the next Swap (redo) reverses that.
    swap(stored_, get_(maps, objects));
  }
  // sizeof(*this) already covers stored_ itself; only the memory it owns on the heap is added.
  size_t Bytes() const override { return sizeof(*this) + HeapBytes(stored_); }

 private:
  using Value = std::decay_t<decltype(std::declval<Get>()(std::declval<mapping_lib&>(),
                                                          std::declval<object_lib&>()))>;
  Get get_;
  Value stored_{};
};

template <typename Get>
std::unique_ptr<UndoPart> Field(Get get) {
  return std::make_unique<FieldPart<Get>>(get);
}

size_t SlotBytes(const ObjectSlot& s) {
  return HeapBytes(s.frames) + HeapBytes(s.faces) + HeapBytes(s.name);
}
size_t SlotBytes(const TextureSlot& s) {
  return HeapBytes(s.pixels) + HeapBytes(s.mask) + HeapBytes(s.name);
}

// Object o out of the table: held while the object is deleted, put back by undo. Take copies the
// object, as DeleteObject is about to move it away.
class DeletedObjectPart final : public UndoPart {
 public:
  explicit DeletedObjectPart(int o) : o_(o) {}
  void Take(mapping_lib&, object_lib& objects) override {
    // The count is taken before the deletion; Same compares only this count, so the part is kept
    // exactly when the edit changed the number of objects.
    count_ = objects.object_count;
    // For an index outside the table only the count is taken and the slot stays empty.
    if (o_ < 0 || o_ >= count_) return;
    slot_.frame_count = objects.frame_count[o_];
    slot_.current_frame = objects.current_frame[o_];
    slot_.animation_rate = objects.animation_rate[o_];
    slot_.vertex_count = objects.vertex_count[o_];
    slot_.face_count = objects.face_count[o_];
    slot_.frames = objects.vertex_block[o_];
    slot_.faces = objects.face_array[o_];
    slot_.name = objects.object_name[o_];
  }
  bool Same(const mapping_lib&, const object_lib& objects) const override {
    return objects.object_count == count_;
  }
  void Swap(mapping_lib&, object_lib& objects) override {
    // out_ starts true because the edit has taken the object out of the table after Take; undo
    // inserts it back at o_, redo removes it again into slot_.
    if (out_) {
      InsertObjectSlot(objects, o_, std::move(slot_));
      // The slot is reset after the move so that it surely holds nothing and Bytes counts only the
      // part itself while the object is in the table.
      slot_ = ObjectSlot();
    } else {
      slot_ = RemoveObjectSlot(objects, o_);
    }
    out_ = !out_;
  }
  size_t Bytes() const override { return sizeof(*this) + SlotBytes(slot_); }

 private:
  int o_;
  int32_t count_ = 0;
  bool out_ = true;  // the object is held here, not in the table
  ObjectSlot slot_;
};

// The same scheme for texture slot t_: a copy taken before the deletion, kept when the texture
// count changed, and moved in and out of the table by alternating Swaps.
class DeletedTexturePart final : public UndoPart {
 public:
  explicit DeletedTexturePart(int t) : t_(t) {}
  void Take(mapping_lib& maps, object_lib&) override {
    count_ = maps.texture_count;
    if (t_ < 0 || t_ >= count_) return;
    slot_.kind = maps.texture_kind[t_];
    slot_.width = maps.texture_width[t_];
    slot_.height = maps.texture_height[t_];
    slot_.pixels = maps.pixel_data[t_];
    slot_.mask = maps.mask_data[t_];
    slot_.name = maps.texture_name[t_];
  }
  bool Same(const mapping_lib& maps, const object_lib&) const override {
    return maps.texture_count == count_;
  }
  void Swap(mapping_lib& maps, object_lib&) override {
    if (out_) {
      InsertTextureSlot(maps, t_, std::move(slot_));
      slot_ = TextureSlot();
    } else {
      slot_ = RemoveTextureSlot(maps, t_);
    }
    out_ = !out_;
  }
  size_t Bytes() const override { return sizeof(*this) + SlotBytes(slot_); }

 private:
  int t_;
  int32_t count_ = 0;
  // True after Take, as the edit has removed the texture from the table.
  bool out_ = true;
  TextureSlot slot_;
};

// The whole document.
struct DocumentValues {
  // The default values are what the records hold after DocumentPart::Take: no objects, no
  // textures, every animation rate kDefaultAnimationRate, everything else zero or empty.
  int32_t object_count = 0;
  std::array<int32_t, kMaxObjects> frame_count{};
  std::array<int32_t, kMaxObjects> current_frame{};
  std::array<int32_t, kMaxObjects> animation_rate = Filled<int32_t, kMaxObjects>(kDefaultAnimationRate);
  std::array<int32_t, kMaxObjects> vertex_count{};
  std::array<int32_t, kMaxObjects> face_count{};
  std::array<std::array<VertexBlock, kMaxFrames>, kMaxObjects> vertex_block;
  std::array<FaceArray, kMaxObjects> face_array;
  std::array<std::string, kMaxObjects> object_name;
  std::string project_name;
  int32_t texture_count = 0;
  std::array<int32_t, kMaxTextures> texture_kind{};
  std::array<int32_t, kMaxTextures> texture_width{};
  std::array<int32_t, kMaxTextures> texture_height{};
  std::array<std::vector<uint8_t>, kMaxTextures> pixel_data;
  std::array<std::vector<uint8_t>, kMaxTextures> mask_data;
  std::array<std::string, kMaxTextures> texture_name;
};

// Calls f(stored member, records' member) for every member of the document.
template <typename D, typename M, typename O, typename F>
void ForEachMember(D& d, M& maps, O& objects, F f) {
  // A member left out of this list is neither swapped nor compared by DocumentPart. The members of
  // DocumentValues carry the same names as those of the records, which lets Bytes pass the stored
  // values in place of both records.
  f(d.object_count, objects.object_count);
  f(d.frame_count, objects.frame_count);
  f(d.current_frame, objects.current_frame);
  f(d.animation_rate, objects.animation_rate);
  f(d.vertex_count, objects.vertex_count);
  f(d.face_count, objects.face_count);
  f(d.vertex_block, objects.vertex_block);
  f(d.face_array, objects.face_array);
  f(d.object_name, objects.object_name);
  f(d.project_name, objects.project_name);
  f(d.texture_count, maps.texture_count);
  f(d.texture_kind, maps.texture_kind);
  f(d.texture_width, maps.texture_width);
  f(d.texture_height, maps.texture_height);
  f(d.pixel_data, maps.pixel_data);
  f(d.mask_data, maps.mask_data);
  f(d.texture_name, maps.texture_name);
}

// The document moved out of the records: Take leaves the records empty (no objects, no
// textures) for an edit that fills them anew.
class DocumentPart final : public UndoPart {
 public:
  // A swap with the default DocumentValues: the whole document moves into stored_ without a copy
  // and the records are left empty.
  void Take(mapping_lib& maps, object_lib& objects) override { Swap(maps, objects); }
  bool Same(const mapping_lib& maps, const object_lib& objects) const override {
    bool same = true;
    // The && stops calling SameValue after the first member that differs.
    ForEachMember(*stored_, maps, objects,
                  [&same](const auto& a, const auto& b) { same = same && SameValue(a, b); });
    return same;
  }
  void Swap(mapping_lib& maps, object_lib& objects) override {
    ForEachMember(*stored_, maps, objects, [](auto& a, auto& b) {
      using std::swap;
      swap(a, b);
    });
  }
  size_t Bytes() const override {
    // stored_ lives on the heap, so sizeof(*this) covers only the pointer and
    // sizeof(DocumentValues) is added for the values themselves.
    size_t n = sizeof(*this) + sizeof(DocumentValues);
    // The lambda reads only its first argument, so passing the stored values three times counts
    // each stored member once.
    ForEachMember(*stored_, *stored_, *stored_,
                  [&n](const auto& a, const auto&) { n += HeapBytes(a); });
    return n;
  }
  // Take empties the records, so a Pending that is destroyed, or kept with carried_out false,
  // swaps this part back.
  bool Moved() const override { return true; }

 private:
  std::unique_ptr<DocumentValues> stored_ = std::make_unique<DocumentValues>();
};

// The parts a scope names, for records as they are before the edit.
void MakeParts(const Scope& scope, const object_lib& objects,
               std::vector<std::unique_ptr<UndoPart>>& parts) {
  // Parts are pushed in the order of the scope's parts; Undo swaps them in reverse and Redo in
  // this order.
  for (const Scope::Part& p : scope.parts()) {
    const int i = p.index;
    // An index outside the object or texture table gives no part for the kinds that need one; no
    // error is raised.
    const bool object = i >= 0 && i < kMaxObjects;
    const bool slot = i >= 0 && i < kMaxTextures;
    switch (p.kind) {
      case Scope::Kind::kFaces:
        if (object)
          parts.push_back(Field([i](auto&, auto& o) -> auto& { return o.face_array[i]; }));
        break;
      case Scope::Kind::kObject:
        if (!object) break;
        parts.push_back(Field([i](auto&, auto& o) -> auto& { return o.frame_count[i]; }));
        parts.push_back(Field([i](auto&, auto& o) -> auto& { return o.current_frame[i]; }));
        parts.push_back(Field([i](auto&, auto& o) -> auto& { return o.animation_rate[i]; }));
        parts.push_back(Field([i](auto&, auto& o) -> auto& { return o.vertex_count[i]; }));
        parts.push_back(Field([i](auto&, auto& o) -> auto& { return o.face_count[i]; }));
        parts.push_back(Field([i](auto&, auto& o) -> auto& { return o.object_name[i]; }));
        // The face array and every frame follow, so any replaced geometry of the object is
        // covered.
        parts.push_back(Field([i](auto&, auto& o) -> auto& { return o.face_array[i]; }));
        // One part per frame, so that a step keeps only the frames the edit replaced.
        for (int f = 0; f < kMaxFrames; ++f)
          parts.push_back(
              Field([ i, f ](auto&, auto& o) -> auto& { return o.vertex_block[i][f]; }));
        break;
      case Scope::Kind::kObjectName:
        if (object)
          parts.push_back(Field([i](auto&, auto& o) -> auto& { return o.object_name[i]; }));
        break;
      case Scope::Kind::kFrameCount:
        if (object)
          parts.push_back(Field([i](auto&, auto& o) -> auto& { return o.frame_count[i]; }));
        break;
      case Scope::Kind::kAnimationRate:
        if (object)
          parts.push_back(Field([i](auto&, auto& o) -> auto& { return o.animation_rate[i]; }));
        break;
      case Scope::Kind::kNewObject:
        // A new object fills the slot at the current object count, so that slot's Object parts are
        // taken together with the count; when the table is full only the count is taken.
        parts.push_back(Field([](auto&, auto& o) -> auto& { return o.object_count; }));
        if (objects.object_count >= 0 && objects.object_count < kMaxObjects)
          MakeParts(Scope::Object(objects.object_count), objects, parts);
        break;
      case Scope::Kind::kDeletedObject:
        // Not bound-checked here; DeletedObjectPart::Take takes only the count for an index
        // outside the table.
        parts.push_back(std::make_unique<DeletedObjectPart>(i));
        break;
      case Scope::Kind::kProjectName:
        parts.push_back(Field([](auto&, auto& o) -> auto& { return o.project_name; }));
        break;
      case Scope::Kind::kTexture:
        if (!slot) break;
        parts.push_back(Field([i](auto& m, auto&) -> auto& { return m.texture_kind[i]; }));
        parts.push_back(Field([i](auto& m, auto&) -> auto& { return m.texture_width[i]; }));
        parts.push_back(Field([i](auto& m, auto&) -> auto& { return m.texture_height[i]; }));
        parts.push_back(Field([i](auto& m, auto&) -> auto& { return m.pixel_data[i]; }));
        parts.push_back(Field([i](auto& m, auto&) -> auto& { return m.mask_data[i]; }));
        parts.push_back(Field([i](auto& m, auto&) -> auto& { return m.texture_name[i]; }));
        break;
      case Scope::Kind::kTextureName:
        if (slot)
          parts.push_back(Field([i](auto& m, auto&) -> auto& { return m.texture_name[i]; }));
        break;
      case Scope::Kind::kNewTexture:
        // Only the texture count is taken for this kind.
        parts.push_back(Field([](auto& m, auto&) -> auto& { return m.texture_count; }));
        break;
      case Scope::Kind::kDeletedTexture:
        // Faces of every object may be renumbered; the slot itself moves out.
        for (int o = 0; o < std::min(objects.object_count, kMaxObjects); ++o)
          MakeParts(Scope::Faces(o), objects, parts);
        // Pushed after the face parts, so Undo, going in reverse, puts the texture back before
        // restoring the faces, and Redo renumbers the faces before removing the texture.
        parts.push_back(std::make_unique<DeletedTexturePart>(i));
        break;
      case Scope::Kind::kDocument:
        parts.push_back(std::make_unique<DocumentPart>());
        break;
    }
  }
}

std::string Plural(int n, const char* one, const char* many) {
  // The singular word is used only for exactly 1; 0 takes the plural.
  return Say(n, " ", n == 1 ? one : many);
}

}  // namespace

// ---- Scope ---------------------------------------------------------------------------------

Scope Scope::operator+(const Scope& other) const {
  // The other scope's parts are appended after this one's; duplicates are kept.
  Scope s = *this;
  s.parts_.insert(s.parts_.end(), other.parts_.begin(), other.parts_.end());
  return s;
}

bool Scope::Has(Kind kind) const {
  return std::any_of(parts_.begin(), parts_.end(),
                     [kind](const Part& p) { return p.kind == kind; });
}

// ---- recording -------------------------------------------------------------------------------

UndoStack::Pending::Pending(mapping_lib& maps, object_lib& objects, const Scope& scope)
    : maps_(maps), objects_(objects), scope_(scope) {
  // The parts are made and their values taken from the records as they are now, so the Pending has
  // to exist before the edit changes anything; a kDocument part empties the records here.
  MakeParts(scope, objects, parts_);
  for (std::unique_ptr<UndoPart>& part : parts_) part->Take(maps, objects);
}

// Parts still held are swapped back in reverse of their Take order; after TakeStep parts_ is empty
// and nothing is swapped.
UndoStack::Pending::~Pending() {
  // Not kept (the edit threw): what was moved out goes back.
  for (auto it = parts_.rbegin(); it != parts_.rend(); ++it)
    if ((*it)->Moved()) (*it)->Swap(maps_, objects_);
}

bool UndoStack::Pending::Keep(bool carried_out) {
  std::vector<std::unique_ptr<UndoPart>> kept;
  // Walks in reverse so moved parts are swapped back in reverse order; kept is reversed afterwards
  // to restore the recording order.
  for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) {
    UndoPart& part = **it;
    // An edit not carried out gets its moved parts back and drops them; the remaining parts are
    // still compared, so an edit that changed nothing leaves no part.
    if (!carried_out && part.Moved()) {
      part.Swap(maps_, objects_);
      continue;
    }
    // A part the edit left unchanged is dropped: a kObject scope whose edit replaced one frame
    // keeps that frame's part but not those of the untouched frames.
    if (!part.Same(maps_, objects_)) kept.push_back(std::move(*it));
  }
  std::reverse(kept.begin(), kept.end());
  parts_ = std::move(kept);
  // A moved part that differs stays with the step; the destructor must not bring it back.
  return !parts_.empty();
}

UndoStack::Step UndoStack::Pending::TakeStep(std::string name) {
  // Meant for after Keep, so the step holds only parts that changed.
  Step step;
  step.name = std::move(name);
  step.scope = scope_;
  step.parts = std::move(parts_);
  // The moved-from vector is cleared so the destructor surely finds no part to swap back.
  parts_.clear();
  step.bytes = StepBytes(step);
  return step;
}

UndoStack::~UndoStack() = default;

size_t UndoStack::StepBytes(const Step& step) {
  // An estimate: the Step struct, the name's allocation, the scope's parts and each part's own
  // Bytes.
  size_t n = sizeof(Step) + step.name.capacity() + step.scope.parts().size() * sizeof(Scope::Part);
  for (const std::unique_ptr<UndoPart>& part : step.parts) n += part->Bytes();
  return n;
}

void UndoStack::Add(Step step, bool typing, const mapping_lib& maps, const object_lib& objects) {
  // Only steps whose scope renames something can be joined while typing.
  auto names_only = [](const Scope& scope) {
    return std::all_of(scope.parts().begin(), scope.parts().end(), [](const Scope::Part& p) {
      return p.kind == Scope::Kind::kObjectName || p.kind == Scope::Kind::kTextureName ||
             p.kind == Scope::Kind::kProjectName;
    });
  };
  auto same_scope = [](const Scope& a, const Scope& b) {
    return a.parts().size() == b.parts().size() &&
           std::equal(a.parts().begin(), a.parts().end(), b.parts().begin(),
                      [](const Scope::Part& x, const Scope::Part& y) {
                        return x.kind == y.kind && x.index == y.index;
                      });
  };
  // Joining needs typing, a step below, no redo steps, the current position not being the clean
  // one (so a save separates runs of typing) and the same name and scope as the newest step. For
  // example five keystrokes in one object's name leave one step.
  const bool join = typing && index_ > 0 && index_ == steps_.size() &&
                    clean_ != base_ + static_cast<int64_t>(index_) && names_only(step.scope) &&
                    steps_.back().name == step.name && same_scope(steps_.back().scope, step.scope);
  if (!join) {
    Push(std::move(step));
    return;
  }
  // The newest step already holds the values from before the typing; the new one is not needed.
  const Step& top = steps_.back();
  // The newest step holds the values from before the typing; when they all equal the records
  // again, the typing has returned to its start and the step is removed.
  const bool undone =
      std::all_of(top.parts.begin(), top.parts.end(),
                  [&](const std::unique_ptr<UndoPart>& p) { return p->Same(maps, objects); });
  if (undone) {
    // Removing the step can bring the position back to the clean one: with clean_ 5, base_ 0 and
    // index_ 6, typing the old name again leaves index_ 5 and modified() false.
    bytes_ -= top.bytes;
    steps_.pop_back();
    --index_;
  }
}

void UndoStack::Push(Step step) {
  // A new step discards every redo step above the current position.
  while (steps_.size() > index_) {
    bytes_ -= steps_.back().bytes;
    steps_.pop_back();
  }
  if (clean_ > base_ + static_cast<int64_t>(index_)) clean_ = -1;  // the clean state was undone
  bytes_ += step.bytes;
  steps_.push_back(std::move(step));
  ++index_;
  // Trim can drop the step just pushed when it alone exceeds the limit.
  Trim();
}

void UndoStack::Trim() {
  // Oldest undo steps go first; base_ rises with each so absolute positions, and with them clean_,
  // keep their meaning.
  while (bytes_ > limit_ && index_ > 0) {
    bytes_ -= steps_.front().bytes;
    steps_.pop_front();
    ++base_;
    --index_;
    ++dropped_;
  }
  // Redo steps are dropped from the newest end only when no undo step is left and the stack is
  // still over the limit.
  while (bytes_ > limit_ && steps_.size() > index_) {
    bytes_ -= steps_.back().bytes;
    steps_.pop_back();
    ++dropped_;
  }
  // A clean position past the remaining steps can no longer be reached.
  if (clean_ > base_ + static_cast<int64_t>(steps_.size())) clean_ = -1;
}

void UndoStack::SetByteLimit(size_t bytes) {
  limit_ = bytes;
  // Lowering the limit trims at once.
  Trim();
}

int UndoStack::TakeDroppedSteps() {
  // The count accumulates over every Trim until it is read here, then starts from 0.
  const int n = dropped_;
  dropped_ = 0;
  return n;
}

UndoneStep UndoStack::Undo(mapping_lib& maps, object_lib& objects) {
  UndoneStep r;
  // Nothing to undo: the result keeps done false.
  if (index_ == 0) return r;
  Step& step = steps_[--index_];
  // Reverse order of recording, so parts taken later are put back first.
  for (auto it = step.parts.rbegin(); it != step.parts.rend(); ++it) (*it)->Swap(maps, objects);
  bytes_ -= step.bytes;
  // Recomputed because the swapped values may own different amounts of memory and a deleted slot
  // part changes between holding the object or texture and holding nothing.
  step.bytes = StepBytes(step);
  bytes_ += step.bytes;
  // An undone addition or deletion can leave the current object, frame or texture past the new
  // counts.
  KeepCurrentInRange(maps, objects);
  r.done = true;
  r.name = step.name;
  r.scope = step.scope;
  return r;
}

UndoneStep UndoStack::Redo(mapping_lib& maps, object_lib& objects) {
  UndoneStep r;
  if (index_ >= steps_.size()) return r;
  Step& step = steps_[index_++];
  // Recording order, the reverse of Undo.
  for (std::unique_ptr<UndoPart>& part : step.parts) part->Swap(maps, objects);
  bytes_ -= step.bytes;
  step.bytes = StepBytes(step);
  bytes_ += step.bytes;
  KeepCurrentInRange(maps, objects);
  r.done = true;
  r.name = step.name;
  r.scope = step.scope;
  return r;
}

std::string UndoStack::UndoName() const {
  // An empty name when there is nothing to undo.
  return index_ > 0 ? steps_[index_ - 1].name : std::string();
}

std::string UndoStack::RedoName() const {
  return index_ < steps_.size() ? steps_[index_].name : std::string();
}

// Compares the absolute position with the clean one; clean_ −1 marks a clean state that is no
// longer reachable.
bool UndoStack::modified() const { return clean_ != base_ + static_cast<int64_t>(index_); }

void UndoStack::MarkClean() { clean_ = base_ + static_cast<int64_t>(index_); }

bool UndoStack::Note(bool changed) {
  // A change made outside the history makes its steps unusable, so they are cleared and the
  // document counts as modified.
  if (changed) {
    Clear();
    clean_ = -1;
  }
  return modified();
}

void UndoStack::Clear() {
  // The current absolute position becomes the new base, so a clean mark at exactly this position
  // stays valid with index_ 0.
  const int64_t position = base_ + static_cast<int64_t>(index_);
  if (clean_ != position) clean_ = -1;  // positions are counted again from here
  steps_.clear();
  bytes_ = 0;
  base_ = position;
  index_ = 0;
}

// ---- names -----------------------------------------------------------------------------------

std::string FaceStepName(FaceStep what, int faces) {
  const std::string n = Plural(faces, "face", "faces");
  switch (what) {
    case FaceStep::kPlanar:
      return "Planar mapping of " + n;
    case FaceStep::kSpherical:
      return "Spherical mapping of " + n;
    case FaceStep::kCylindrical:
      return "Cylindrical mapping of " + n;
    case FaceStep::kBox:
      return "Box mapping of " + n;
    case FaceStep::kRotateClockwise:
      return "Rotate mapping clockwise of " + n;
    case FaceStep::kRotateCounterClockwise:
      return "Rotate mapping counter-clockwise of " + n;
    case FaceStep::kMirrorU:
      return "Mirror U of " + n;
    case FaceStep::kMirrorV:
      return "Mirror V of " + n;
    case FaceStep::kCopyMapping:
      return "Copy mapping to " + n;
    case FaceStep::kEnvironment:
      return "Environment mapping of " + n;
    case FaceStep::kRemoveEnvironment:
      return "Remove environment mapping of " + n;
    case FaceStep::kFlat:
      return "Flat colour of " + n;
    case FaceStep::kGouraud:
      return "Gouraud colours of " + n;
    case FaceStep::kInvert:
      // Zero faces names the step after rebuilding the normals.
      return faces > 0 ? "Invert " + n : std::string("Rebuild normals");
    case FaceStep::kTransparent:
      return "Transparency of " + n;
    case FaceStep::kOpaque:
      return "Remove transparency of " + n;
  }
  // Reached only for a value not listed above; the step is named by the face count alone.
  return n;
}

std::string AddObjectStepName() { return "Add object"; }
std::string DeleteObjectStepName(int o) { return Say("Delete object ", o); }
std::string AddFramesStepName(int o, int number) {
  return Say("Add ", Plural(number, "frame", "frames"), " to object ", o);
}
std::string InsertFramesStepName(int o, int number) {
  return Say("Insert ", Plural(number, "frame", "frames"), " into object ", o);
}
std::string ObjectNameStepName(int o) { return Say("Name of object ", o); }
std::string AnimationRateStepName(int o, int fps) {
  return Say("Animation rate ", fps, fps == 1 ? " frame/s" : " frames/s", " of object ", o);
}
std::string ProjectNameStepName() { return "Project name"; }
std::string ImportStepName(int o, int f) { return Say("Import into frame ", f, " of object ", o); }
std::string DragHandleStepName(int handle, int face) {
  return Say("Handle ", handle, " of face ", face);
}
std::string AddTextureStepName() { return "Add texture"; }
std::string TextureNameStepName(int t) { return Say("Name of texture ", t); }
std::string TextureImageStepName(int t) { return Say("Image of texture ", t); }
std::string TextureMaskStepName(int t) { return Say("Mask of texture ", t); }
std::string CheckerStepName(int t) { return Say("Checker in texture ", t); }
std::string RemoveTextureImageStepName(int t) { return Say("Remove image of texture ", t); }
std::string DeleteTextureStepName(int t) { return Say("Delete texture ", t); }
std::string ReadProjectStepName(const std::string& path) {
  // Only the part after the last '/' is shown: "/a/b.kyr" gives "Read project b.kyr"; a path
  // without '/' is shown whole.
  const size_t slash = path.find_last_of('/');
  return "Read project " + (slash == std::string::npos ? path : path.substr(slash + 1));
}

std::string DroppedStepsMessage(int steps, size_t byte_limit) {
  // At 1 MiB or more the limit is shown in whole MiB, rounded down: 3,500,000 bytes shows as 3
  // MiB; below that in bytes.
  const std::string limit =
      byte_limit >= (size_t{1} << 20) ? Say(byte_limit >> 20, " MiB") : Say(byte_limit, " bytes");
  return Say("The undo history is limited to ", limit, ": ",
             steps == 1 ? std::string("the oldest step was dropped.")
                        : Say("the ", steps, " oldest steps were dropped."));
}

}  // namespace kyr
