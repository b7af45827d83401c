#include "export/obj_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>

#include "export/export_files.h"
#include "export/parts_in_order.h"
#include "io/file_stream.h"
#include "io/message.h"

namespace kyr {
namespace {

// Text made line by line into memory that is kept from one object to the next: each line asks
// for room for its longest first, then says where it ended.
class LineText {
 public:
  void clear() { size_ = 0; }
  char* Room(size_t most) {
    if (size_ + most > data_.size()) data_.resize(std::max(2 * data_.size(), size_ + most));
    return data_.data() + size_;
  }
  void Done(const char* end) { size_ = static_cast<size_t>(end - data_.data()); }
  void Append(std::string_view s) { Done(Put(Room(s.size()), s)); }
  const char* data() const { return data_.data(); }
  size_t size() const { return size_; }

  static char* Put(char* at, std::string_view s) {
    std::memcpy(at, s.data(), s.size());
    return at + s.size();
  }
  // A line number (at most 20 digits).
  static char* Put(char* at, uint64_t v) { return std::to_chars(at, at + 20, v).ptr; }
  // The shortest text that reads back as the same float, whatever the locale: at most 15
  // characters ("-1.17549435e-38"), room for more kept all the same.
  static char* Put(char* at, float v) { return std::to_chars(at, at + kFloatChars, v).ptr; }
  static constexpr size_t kFloatChars = 24;
  // `v` with six decimals, the zeros at the end left out ("0.5", "-0.717084", "3"), as modelling
  // programs write texture coordinates and normals: a millionth is far below a texel or a visible
  // turn of a normal, and the text takes a third of the time of the shortest exact one. Values
  // beyond 10^9 (never a coordinate or a normal) get the shortest text.
  static char* PutSixDecimals(char* at, float v) {
    const double millionths = static_cast<double>(v) * 1e6;
    if (!(std::fabs(millionths) < 1e15)) return Put(at, v);
    int64_t q = static_cast<int64_t>(millionths + (millionths < 0 ? -0.5 : 0.5));
    if (q < 0) {
      *at++ = '-';
      q = -q;
    }
    at = Put(at, static_cast<uint64_t>(q / 1000000));
    uint32_t fraction = static_cast<uint32_t>(q % 1000000);
    if (fraction == 0) return at;
    *at++ = '.';
    int digits = 6;
    while (fraction % 10 == 0) fraction /= 10, --digits;
    for (int k = digits - 1; k >= 0; --k, fraction /= 10) at[k] = static_cast<char>('0' + fraction % 10);
    return at + digits;
  }

 private:
  std::vector<char> data_;
  size_t size_ = 0;
};

std::string FramePath(const std::string& path, int frame) {
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, "_f%03d.obj", frame);
  return SiblingPath(path, suffix);
}

// The frame of `mesh` shown at frame number `number` of an export of all frames.
int PoseAt(const ExportMesh& mesh, int number) {
  int pose = mesh.frames[0];
  for (int f : mesh.frames)
    if (f <= number) pose = f;
  return pose;
}

// The line numbers of an object's v, vt or vn lines by their keys: open addressing in one block,
// as the keys of one object are few (at most a few times its corners) and looked up once per corner.
class LineNumbers {
 public:
  explicit LineNumbers(size_t expected) { Reset(expected); }
  // Empty again, sized for `expected` keys (keeping its memory when that size is the same).
  void Reset(size_t expected) {
    size_t size = 16;
    while (size < 2 * expected) size *= 2;
    Size(size);
    used_ = 0;
  }
  // The number stored for `key`, or 0 when there is none yet (numbers start at 1).
  size_t& operator[](uint64_t key) {
    if (2 * (used_ + 1) > slots_.size()) Grow();
    size_t i = Start(key);
    while (slots_[i].number != 0 && slots_[i].key != key) i = (i + 1) & (slots_.size() - 1);
    if (slots_[i].number == 0) {
      slots_[i].key = key;
      ++used_;
    }
    return slots_[i].number;
  }

 private:
  struct Slot {
    uint64_t key = 0;
    size_t number = 0;
  };
  // The top bits of the key times 2^64 / φ: every bit of the key counts.
  size_t Start(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_); }
  void Size(size_t size) {
    slots_.assign(size, Slot{});
    shift_ = 64;
    while (size > 1) size /= 2, --shift_;
  }
  void Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    Size(old.size() * 2);
    for (const Slot& s : old)
      if (s.number != 0) {
        size_t i = Start(s.key);
        while (slots_[i].number != 0) i = (i + 1) & (slots_.size() - 1);
        slots_[i] = s;
      }
  }
  std::vector<Slot> slots_;  // a power of two of them
  int shift_ = 64;           // 64 − log2 of their count
  size_t used_ = 0;
};

// The line counts before each object of one OBJ file, told by the object before it: an object's
// face lines are numbered after every line of the objects before it, so the thread making an
// object finishes its numbers only when the object before has told how many lines it adds.
class LinesBefore {
 public:
  explicit LinesBefore(size_t objects) : before_(objects + 1), known_(objects + 1, false) { known_[0] = true; }

  // The lines before object i, once known; then those before object i + 1 are these and `adds`.
  std::array<size_t, 3> Follow(size_t i, const std::array<size_t, 3>& adds) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return known_[i]; });
    const std::array<size_t, 3> before = before_[i];
    for (int k = 0; k < 3; ++k) before_[i + 1][k] = before[k] + adds[k];
    known_[i + 1] = true;
    changed_.notify_all();
    return before;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::array<size_t, 3>> before_;  // the v, vt and vn lines before each object
  std::vector<bool> known_;                    // before_[i] is known
};

// The numbers of an object's v lines by vertex and colour: each vertex's colours in a chain, as
// a vertex takes few colours.
class VertexColours {
 public:
  // Empty again for an object of `vertices` vertices and about `expected` lines.
  void Reset(int vertices, size_t expected) {
    head_.assign(static_cast<size_t>(vertices), -1);
    entries_.clear();
    entries_.reserve(expected);
  }

  // The number stored for the vertex in the colour, or a new 0 to set.
  size_t& Number(uint16_t vertex, uint32_t colour) {
    for (int32_t i = head_[vertex]; i >= 0; i = entries_[i].next)
      if (entries_[i].colour == colour) return entries_[i].number;
    entries_.push_back(Entry{colour, head_[vertex], 0});
    head_[vertex] = static_cast<int32_t>(entries_.size() - 1);
    return entries_.back().number;
  }

 private:
  struct Entry {
    uint32_t colour;
    int32_t next;  // the vertex's entry before, −1 at the end
    size_t number;
  };
  std::vector<int32_t> head_;  // per vertex: its latest entry, −1 for none
  std::vector<Entry> entries_;
};

uint64_t FloatBits(float a, float b) {
  uint32_t x, y;
  std::memcpy(&x, &a, 4);
  std::memcpy(&y, &b, 4);
  return uint64_t{x} << 32 | y;
}

// " r g b" of a colour's channel bytes on a v line: byte / 255 with three decimals, which give
// every byte back (rounding to them moves a value by at most 0.0005, an eighth of a byte's step)
// in two thirds of the characters of the shortest exact text.
class ChannelTexts {
 public:
  static char* Put(char* at, const uint8_t rgb[3]) {
    static const ChannelTexts texts;
    for (int k = 0; k < 3; ++k) {
      *at++ = ' ';
      const Text& t = texts.text_[rgb[k]];
      std::memcpy(at, t.chars, sizeof t.chars);  // whole, as one move; only `length` count
      at += t.length;
    }
    return at;
  }
  static constexpr size_t kMostChars = 3 * 6;

 private:
  ChannelTexts() {
    for (int i = 0; i < 256; ++i) {
      char* end = std::to_chars(text_[i].chars, text_[i].chars + sizeof text_[i].chars, i / 255.0,
                                std::chars_format::fixed, 3).ptr;
      while (end[-1] == '0') --end;  // "0.500" is "0.5", "1.000" is "1"
      if (end[-1] == '.') --end;
      text_[i].length = static_cast<uint8_t>(end - text_[i].chars);
    }
  }
  struct Text {
    char chars[5];  // "0.216", "1"
    uint8_t length;
  };
  std::array<Text, 256> text_;
};

// What a thread keeps from object to object (fresh memory for each would cost a page fault per
// 4 kB): the numbers of the object's lines made so far and its vertices' position texts.
struct ObjectScratch {
  VertexColours positions;      // v lines by vertex and colour
  LineNumbers coordinates{0};   // vt lines by their coordinates
  LineNumbers face_normals{0};  // vn lines of corners whose normal a face stands in for
  std::vector<size_t> vertex_normals;         // vn lines by vertex
  std::vector<std::array<size_t, 3>> refs;    // per corner of the object: its v, vt and vn
  // Each vertex's " x y z", made once for all the v lines that carry it (a vertex has a line for
  // each colour it takes): where it starts in `position_texts` and its length, 0 until made.
  std::vector<uint32_t> position_at;
  std::vector<uint8_t> position_length;
  LineText position_texts;
  // A primitive's triangles by material (TriangleGroups).
  std::vector<int64_t> group_colours;  // per group: its one colour, −1 for corners that differ
  LineNumbers groups{0};               // 1 + each group by 1 + its colour
  std::vector<uint32_t> group_of;      // per triangle: its group
  std::vector<uint32_t> order;         // the triangles group after group
  std::vector<size_t> group_start;     // per group: where its triangles start in `order`, and the end
  std::vector<size_t> group_next;      // per group: where its next triangle goes in `order`
};

// The material name of the faces of one colour (0xRRGGBB) of colour material `m`:
// "colour_ff8000", "colour_half_transparent_ff8000".
std::string SingleColourName(const ExportMaterial& m, uint32_t colour) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "_%06x", static_cast<unsigned>(colour & 0xFFFFFF));
  return m.name + hex;
}

// The colour all three corners of triangle t of `p` share (0xRRGGBB), or −1 when they differ.
int64_t TriangleColour(const ExportPrimitive& p, size_t t) {
  const uint8_t* first = p.corners[p.indices[t]].rgb;
  for (int k = 1; k < 3; ++k)
    if (std::memcmp(p.corners[p.indices[t + k]].rgb, first, 3) != 0) return -1;
  return PackedRgb(first);
}

// Groups the triangles of `p` by the material each is written with: for a colour look each
// colour its own (MtlText), in the order the colours first come; else one group. Fills
// scratch.group_colours, order and group_start.
void TriangleGroups(const ExportPrimitive& p, bool by_colour, ObjectScratch& scratch) {
  const size_t triangles = p.indices.size() / 3;
  scratch.group_colours.clear();
  scratch.group_of.assign(triangles, 0);
  if (by_colour) {
    scratch.groups.Reset(16);
    int64_t last = -2;  // faces of one colour often come one after the other
    uint32_t group = 0;
    for (size_t t = 0; t < triangles; ++t) {
      const int64_t colour = TriangleColour(p, 3 * t);
      if (colour != last) {
        size_t& number = scratch.groups[static_cast<uint64_t>(colour + 1)];
        if (number == 0) {
          scratch.group_colours.push_back(colour);
          number = scratch.group_colours.size();
        }
        group = static_cast<uint32_t>(number - 1);
        last = colour;
      }
      scratch.group_of[t] = group;
    }
  } else {
    scratch.group_colours.push_back(-1);
  }
  // A counting sort keeps the triangles of a group in their order.
  scratch.group_start.assign(scratch.group_colours.size() + 1, 0);
  for (uint32_t g : scratch.group_of) ++scratch.group_start[g + 1];
  for (size_t g = 1; g < scratch.group_start.size(); ++g) scratch.group_start[g] += scratch.group_start[g - 1];
  scratch.order.resize(triangles);
  scratch.group_next.assign(scratch.group_start.begin(), scratch.group_start.end() - 1);
  for (size_t t = 0; t < triangles; ++t) scratch.order[scratch.group_next[scratch.group_of[t]]++] = static_cast<uint32_t>(t);
}

class ObjFile {
 public:
  ObjFile(const ExportScene& scene, const object_lib& objects, const mapping_lib& maps)
      : scene_(scene), objects_(objects), maps_(maps) {
    for (const ExportMaterial& m : scene.materials) colours_ = colours_ || !IsTextured(m.look);
  }

  // The text of mesh i in one frame into `text`: its name, its v, vt and vn lines (those its
  // corners share made once), then per material its face lines, numbered after the lines of the
  // objects before it, which `before` tells once the object before has told it. Returns the
  // triangles.
  size_t Text(size_t i, const ExportMesh& mesh, int frame, LinesBefore& before, LineText& text) const {
    thread_local ObjectScratch scratch;
    const int n = objects_.vertex_count[mesh.object];
    const VertexBlock& block = *FrameBlock(objects_, mesh.object, frame);
    const Face* faces = objects_.face_array[mesh.object].data();
    size_t corners = 0;
    for (const ExportPrimitive& p : mesh.primitives) corners += p.corners.size();
    scratch.positions.Reset(n, corners);
    scratch.coordinates.Reset(corners);
    scratch.face_normals.Reset(16);
    scratch.vertex_normals.assign(static_cast<size_t>(n), 0);
    scratch.refs.resize(corners);
    scratch.position_at.resize(static_cast<size_t>(n));
    scratch.position_length.assign(static_cast<size_t>(n), 0);
    scratch.position_texts.clear();
    auto position = [&](uint16_t vertex) {
      if (scratch.position_length[vertex] == 0) {
        const std::array<float, 3> at = ExportPosition(block[vertex], scene_.scale);
        char* out = scratch.position_texts.Room(3 * (1 + LineText::kFloatChars));
        char* const start = out;
        for (float x : at) {
          *out++ = ' ';
          out = LineText::Put(out, x);
        }
        scratch.position_at[vertex] = static_cast<uint32_t>(start - scratch.position_texts.data());
        scratch.position_length[vertex] = static_cast<uint8_t>(out - start);
        scratch.position_texts.Done(out);
      }
      return std::string_view(scratch.position_texts.data() + scratch.position_at[vertex],
                              scratch.position_length[vertex]);
    };

    text.clear();
    text.Append("o ");
    text.Append(mesh.name);
    text.Append("\n");
    std::array<size_t, 3> counts{};  // the v, vt and vn lines the object adds
    size_t corner = 0;
    for (const ExportPrimitive& p : mesh.primitives) {
      const ExportMaterial& material = scene_.materials[p.material];
      const bool textured = IsTextured(material.look);
      const int w = textured ? maps_.texture_width[material.slot] : 1;
      const int h = textured ? maps_.texture_height[material.slot] : 1;
      for (const ExportCorner& c : p.corners) {
        std::array<size_t, 3>& ref = scratch.refs[corner++];
        const uint8_t white[3] = {255, 255, 255};
        const uint8_t* rgb = textured ? white : c.rgb;
        const uint32_t colour = uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
        ref[0] = Index(scratch.positions.Number(c.vertex, colour), counts[0], [&] {
          char* out = text.Room(1 + 3 * (1 + LineText::kFloatChars) + ChannelTexts::kMostChars + 1);
          *out++ = 'v';
          out = LineText::Put(out, position(c.vertex));
          if (colours_) out = ChannelTexts::Put(out, rgb);
          *out++ = '\n';
          text.Done(out);
        });
        ref[1] = 0;
        if (textured) {
          const std::array<float, 2> uv = TexelCentre(c.u, c.v, w, h);
          ref[1] = Index(scratch.coordinates[FloatBits(uv[0], 1.0f - uv[1])], counts[1], [&] {
            char* out = text.Room(3 + 2 * (1 + LineText::kFloatChars) + 1);
            out = LineText::Put(out, std::string_view("vt ", 3));
            out = LineText::PutSixDecimals(out, uv[0]);
            *out++ = ' ';
            out = LineText::PutSixDecimals(out, 1.0f - uv[1]);
            *out++ = '\n';
            text.Done(out);
          });
        }
        size_t& normal = c.normal_face < 0
                             ? scratch.vertex_normals[c.vertex]
                             : scratch.face_normals[uint64_t{c.vertex} << 16 | static_cast<uint16_t>(c.normal_face)];
        ref[2] = Index(normal, counts[2], [&] {
          const std::array<float, 3> turned = ExportNormal(c, faces, block, n);
          char* out = text.Room(2 + 3 * (1 + LineText::kFloatChars) + 1);
          out = LineText::Put(out, std::string_view("vn", 2));
          for (float x : turned) {
            *out++ = ' ';
            out = LineText::PutSixDecimals(out, x);
          }
          *out++ = '\n';
          text.Done(out);
        });
      }
    }

    const std::array<size_t, 3> first = before.Follow(i, counts);
    size_t triangles = 0;
    corner = 0;
    for (const ExportPrimitive& p : mesh.primitives) {
      const ExportMaterial& material = scene_.materials[p.material];
      const bool textured = IsTextured(material.look);
      const std::array<size_t, 3>* refs = scratch.refs.data() + corner;
      corner += p.corners.size();
      TriangleGroups(p, !textured, scratch);
      for (size_t g = 0; g < scratch.group_colours.size(); ++g) {
        const int64_t colour = scratch.group_colours[g];
        text.Append("usemtl ");
        text.Append(colour < 0 ? material.name : SingleColourName(material, static_cast<uint32_t>(colour)));
        text.Append("\n");
        for (size_t i = scratch.group_start[g]; i < scratch.group_start[g + 1]; ++i) {
          const size_t t = 3 * size_t{scratch.order[i]};
          char* out = text.Room(2 + 3 * (3 + 3 * 20));
          *out++ = 'f';
          for (int k = 0; k < 3; ++k) {
            const std::array<size_t, 3>& r = refs[p.indices[t + k]];
            *out++ = ' ';
            out = LineText::Put(out, uint64_t{r[0] + first[0]});
            *out++ = '/';
            if (textured) out = LineText::Put(out, uint64_t{r[1] + first[1]});
            *out++ = '/';
            out = LineText::Put(out, uint64_t{r[2] + first[2]});
          }
          *out++ = '\n';
          text.Done(out);
          ++triangles;
        }
      }
    }
    return triangles;
  }

 private:
  // The 1-based number of a line (`number`, 0 while it has none), writing the line first when it
  // is new.
  template <typename WriteLine>
  static size_t Index(size_t& number, size_t& count, WriteLine write) {
    if (number == 0) {
      write();
      number = ++count;
    }
    return number;
  }

  const ExportScene& scene_;
  const object_lib& objects_;
  const mapping_lib& maps_;
  bool colours_ = false;
};

// One object's text and its triangles.
struct ObjectText {
  LineText text;
  size_t triangles = 0;
};

// One material of the MTL. `illum 1` (colour on, ambient on: no highlights) is the nearest of
// the lighting models that Blender and assimp both read to the editor's unlit look; `illum 0`
// (no lighting) makes Blender warn.
void AddMaterial(std::string& text, const std::string& name, const uint8_t kd[3], const ExportMaterial& m,
                 const std::string& png) {
  char channels[ChannelTexts::kMostChars + 1];
  const std::string_view rgb(channels, static_cast<size_t>(ChannelTexts::Put(channels, kd) - channels));
  text += "\nnewmtl " + name + "\nillum 1\nKa 0 0 0\nKd";
  text += rgb;
  text += "\nKs 0 0 0\n";
  if (IsBlended(m.look)) text += "d 0.5\n";
  if (IsTextured(m.look)) {
    text += "map_Kd " + png + "\n";
    if (m.look == Look::kTextureMask) text += "map_d " + png + "\n";
  }
}

// The materials: a textured one white with its map; a colour one for each colour of its faces of
// one colour (Kd that colour, for readers that ignore the v lines' colours), and white for its
// faces whose corners differ, as the v lines carry their colours.
std::vector<uint8_t> MtlText(const std::string& path, const ExportScene& scene) {
  std::string text = "# KYR editor: materials\n";
  const uint8_t white[3] = {255, 255, 255};
  for (const ExportMaterial& m : scene.materials) {
    if (IsTextured(m.look)) {
      AddMaterial(text, m.name, white, m, FileNameOf(TexturePath(path, m.slot)));
      continue;
    }
    if (m.mixed_colours || m.single_colours.empty()) AddMaterial(text, m.name, white, m, std::string());
    for (uint32_t colour : m.single_colours) {
      const uint8_t rgb[3] = {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)};
      AddMaterial(text, SingleColourName(m, colour), rgb, m, std::string());
    }
  }
  return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace

bool WriteObj(const std::string& path, bool all_frames, ExportSceneBuilder& scenes, const object_lib& objects,
              const mapping_lib& maps, ExportResult& result, std::string& error, const ExportProgressFn& progress) {
  const ExportScene& scene = scenes.scene();
  // The PNGs are written by the threads that make them while the OBJ text is written.
  ExportFiles files;
  SlotPngs pngs(maps, scene.slots, PngFiles(files, path, scene.slots));
  const std::string mtl = SiblingPath(path, ".mtl");
  if (!files.Add(mtl, MtlText(path, scene), error)) return false;

  // The files: one with each mesh's own pose, or one per frame number.
  std::vector<int> numbers;
  if (all_frames) {
    for (const ExportMesh& mesh : scene.meshes) numbers.insert(numbers.end(), mesh.frames.begin(), mesh.frames.end());
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  } else {
    numbers.push_back(-1);
  }
  const int steps = static_cast<int>(numbers.size() * scene.meshes.size());
  int done = 0;
  result.triangles = 0;
  for (int number : numbers) {
    const std::string file = number < 0 ? path : FramePath(path, number);
    AtomicFileWriter* writer = files.Open(file, error);
    if (!writer) return false;
    int64_t triangles = 0;
    const std::string head = Say("# KYR editor: ", scene.meshes.size(), " objects, ",
                                 number < 0 ? std::string("their current frames") : Say("frame ", number),
                                 "\nmtllib ", FileNameOf(mtl), "\n");
    writer->Write(head.data(), head.size());
    ObjFile obj(scene, objects, maps);
    LinesBefore before(scene.meshes.size());
    MakePartsInOrder<ObjectText>(
        scene.meshes.size(),
        [&](size_t i, ObjectText& part) {
          // The first file's makers build the meshes.
          if (number == numbers.front()) scenes.BuildMesh(i);
          const ExportMesh& mesh = scene.meshes[i];
          part.triangles = obj.Text(i, mesh, number < 0 ? mesh.frames[0] : PoseAt(mesh, number), before, part.text);
        },
        [&](size_t, const ObjectText& part) {
          triangles += static_cast<int64_t>(part.triangles);
          if (progress) progress(++done, steps);
          // After a failed write the commit reports it; the makers need not go on.
          return writer->Write(part.text.data(), part.text.size());
        });
    result.triangles = triangles;
  }
  if (!WaitForPngFiles(pngs, files, path, error)) return false;
  return files.Commit(result, error);
}

}  // namespace kyr
