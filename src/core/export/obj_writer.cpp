#include "export/obj_writer.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string_view>

#include "export/export_files.h"
#include "export/parts_in_order.h"
#include "io/file_stream.h"
#include "io/message.h"

namespace kyr {
namespace {

// Text gathered and handed to the file in pieces, so a large OBJ is never held whole; without a
// file, the text is kept (text()).
class TextOut {
 public:
  explicit TextOut(AtomicFileWriter* file = nullptr) : file_(file) {}
  ~TextOut() { Flush(); }
  TextOut& operator<<(const char* s) {
    text_ += s;
    return Check();
  }
  TextOut& operator<<(std::string_view s) {
    text_ += s;
    return Check();
  }
  TextOut& operator<<(char c) {
    text_ += c;
    return Check();
  }
  TextOut& operator<<(size_t v) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    text_.append(buffer, static_cast<size_t>(end - buffer));
    return *this;
  }
  // The shortest text that reads back as the same float, whatever the locale.
  TextOut& operator<<(float v) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    text_.append(buffer, static_cast<size_t>(end - buffer));
    return *this;
  }
  void Flush() {
    if (!file_) return;
    file_->Write(text_.data(), text_.size());
    text_.clear();
  }
  std::string& text() { return text_; }

 private:
  TextOut& Check() {
    if (file_ && text_.size() > (1u << 20)) Flush();
    return *this;
  }
  AtomicFileWriter* file_;
  std::string text_;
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

// The numbers of an object's v lines by vertex and colour: each vertex's colours in a chain, as
// a vertex takes few colours.
class VertexColours {
 public:
  VertexColours(int vertices, size_t expected) : head_(static_cast<size_t>(vertices), -1) {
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

// The text of byte / 255 for every byte: a colour's channel on a v line. Three decimals give
// every byte back (rounding to them moves a value by at most 0.0005, an eighth of a byte's step),
// in two thirds of the characters of the shortest exact text.
const std::array<std::string, 256>& ChannelTexts() {
  static const std::array<std::string, 256> texts = [] {
    std::array<std::string, 256> t;
    for (int i = 0; i < 256; ++i) {
      char buffer[16];
      char* end = std::to_chars(buffer, buffer + sizeof buffer, i / 255.0, std::chars_format::fixed, 3).ptr;
      while (end[-1] == '0') --end;  // "0.500" is "0.5", "1.000" is "1"
      if (end[-1] == '.') --end;
      t[i].assign(buffer, end);
    }
    return t;
  }();
  return texts;
}

// Each vertex's "x y z" in one frame, made once for all the v lines that carry it (a vertex has
// a line for each colour it takes).
class PositionTexts {
 public:
  PositionTexts(const VertexBlock& block, int n, double scale)
      : block_(block), scale_(scale), start_(static_cast<size_t>(n), kNone), length_(static_cast<size_t>(n), 0) {}

  // Valid until the next call.
  std::string_view Of(uint16_t vertex) {
    if (start_[vertex] == kNone) {
      const std::array<float, 3> at = ExportPosition(block_[vertex], scale_);
      TextOut out;
      out << at[0] << ' ' << at[1] << ' ' << at[2];
      start_[vertex] = static_cast<uint32_t>(text_.size());
      length_[vertex] = static_cast<uint8_t>(out.text().size());
      text_ += out.text();
    }
    return std::string_view(text_).substr(start_[vertex], length_[vertex]);
  }

 private:
  static constexpr uint32_t kNone = 0xFFFFFFFF;
  const VertexBlock& block_;
  double scale_;
  std::string text_;
  std::vector<uint32_t> start_;
  std::vector<uint8_t> length_;
};

// What one object adds to an OBJ in one frame, numbered within the object: its new v, vt and vn
// lines and, for each corner, the numbers of its lines (1 on). Made on any thread; the face lines,
// which need the numbers of the lines before the object, come after (ObjFile::Text).
struct ObjectLines {
  std::vector<std::string> vertex_lines;                 // per primitive: the lines it adds
  std::vector<std::vector<std::array<size_t, 3>>> refs;  // per primitive, per corner: v, vt, vn
  std::array<size_t, 3> counts{};                        // the v, vt and vn lines it adds
};

class ObjFile {
 public:
  ObjFile(const ExportScene& scene, const object_lib& objects, const mapping_lib& maps)
      : scene_(scene), objects_(objects), maps_(maps) {
    for (const ExportMaterial& m : scene.materials) colours_ = colours_ || !IsTextured(m.look);
  }

  ObjectLines Lines(const ExportMesh& mesh, int frame) const {
    const int n = objects_.vertex_count[mesh.object];
    const VertexBlock& block = *FrameBlock(objects_, mesh.object, frame);
    const Face* faces = objects_.face_array[mesh.object].data();
    size_t corners = 0;
    for (const ExportPrimitive& p : mesh.primitives) corners += p.corners.size();
    // The numbers of the lines made so far: v lines by vertex and colour (a vertex has few
    // colours: a chain each), vt lines by coordinates, vn lines by vertex (and by vertex and face
    // for the few whose normal a face stands in for).
    VertexColours positions(n, corners);
    // One table of coordinates per thread, reused from object to object: fresh memory for each
    // would cost a page fault per 4 kB.
    thread_local LineNumbers coordinates(0);
    coordinates.Reset(corners);
    LineNumbers face_normals(16);
    std::vector<size_t> vertex_normals(static_cast<size_t>(n), 0);
    PositionTexts position_texts(block, n, scene_.scale);
    ObjectLines lines;
    for (const ExportPrimitive& p : mesh.primitives) {
      const ExportMaterial& material = scene_.materials[p.material];
      const bool textured = IsTextured(material.look);
      TextOut out;
      out.text().reserve(p.corners.size() * 72);
      std::vector<std::array<size_t, 3>> refs(p.corners.size());
      for (size_t i = 0; i < p.corners.size(); ++i) {
        const ExportCorner& c = p.corners[i];
        const uint8_t white[3] = {255, 255, 255};
        const uint8_t* rgb = textured ? white : c.rgb;
        const uint32_t colour = uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
        refs[i][0] = Index(positions.Number(c.vertex, colour), lines.counts[0], [&] {
          out << "v " << position_texts.Of(c.vertex);
          if (colours_) {
            const std::array<std::string, 256>& channel = ChannelTexts();
            out << ' ' << channel[rgb[0]] << ' ' << channel[rgb[1]] << ' ' << channel[rgb[2]];
          }
          out << '\n';
        });
        if (textured) {
          const std::array<float, 2> uv =
              TexelCentre(c.u, c.v, maps_.texture_width[material.slot], maps_.texture_height[material.slot]);
          const float up = 1.0f - uv[1];
          refs[i][1] = Index(coordinates[FloatBits(uv[0], up)], lines.counts[1],
                             [&] { out << "vt " << uv[0] << ' ' << up << '\n'; });
        }
        size_t& normal = c.normal_face < 0
                             ? vertex_normals[c.vertex]
                             : face_normals[uint64_t{c.vertex} << 16 | static_cast<uint16_t>(c.normal_face)];
        refs[i][2] = Index(normal, lines.counts[2], [&] {
          const std::array<float, 3> turned = ExportNormal(c, faces, block, n);
          out << "vn " << turned[0] << ' ' << turned[1] << ' ' << turned[2] << '\n';
        });
      }
      lines.vertex_lines.push_back(std::move(out.text()));
      lines.refs.push_back(std::move(refs));
    }
    return lines;
  }

  // The object's text in pieces, its lines numbered after `before` v, vt and vn lines of the
  // objects before it (`lines` gives up its text); returns its triangles.
  size_t Text(const ExportMesh& mesh, ObjectLines& lines, const std::array<size_t, 3>& before,
              std::vector<std::string>& pieces) const {
    // The pieces are written one after the other: the v, vt and vn lines stay where Lines made
    // them, and only the face lines are new text.
    pieces.clear();
    pieces.push_back("o " + mesh.name + "\n");
    size_t triangles = 0;
    for (size_t pi = 0; pi < mesh.primitives.size(); ++pi) {
      const ExportPrimitive& p = mesh.primitives[pi];
      const ExportMaterial& material = scene_.materials[p.material];
      const bool textured = IsTextured(material.look);
      pieces.push_back(std::move(lines.vertex_lines[pi]));
      TextOut out;
      out.text().reserve(p.indices.size() / 3 * 64 + 64);
      out << "usemtl " << material.name << '\n';
      for (size_t t = 0; t + 2 < p.indices.size(); t += 3) {
        out << 'f';
        for (int k = 0; k < 3; ++k) {
          const std::array<size_t, 3>& r = lines.refs[pi][p.indices[t + k]];
          out << ' ' << r[0] + before[0] << '/';
          if (textured) out << r[1] + before[1];
          out << '/' << r[2] + before[2];
        }
        out << '\n';
        ++triangles;
      }
      pieces.push_back(std::move(out.text()));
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

// One object's text and its triangles.
struct ObjectText {
  std::vector<std::string> pieces;
  size_t triangles = 0;
};

std::vector<uint8_t> MtlText(const std::string& path, const ExportScene& scene) {
  std::string text = "# KYR editor: materials\n";
  for (const ExportMaterial& m : scene.materials) {
    text += "\nnewmtl " + m.name + "\nillum 0\nKa 0 0 0\nKd 1 1 1\nKs 0 0 0\n";
    if (IsBlended(m.look)) text += "d 0.5\n";
    if (IsTextured(m.look)) {
      const std::string png = FileNameOf(TexturePath(path, m.slot));
      text += "map_Kd " + png + "\n";
      if (m.look == Look::kTextureMask) text += "map_d " + png + "\n";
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
  files.MakeRoom(scene.slots.size());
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
    {
      TextOut out(writer);
      out << "# KYR editor: " << std::to_string(scene.meshes.size()) << " objects, "
          << (number < 0 ? std::string("their current frames") : Say("frame ", number)) << '\n';
      out << "mtllib " << FileNameOf(mtl) << '\n';
      out.Flush();
      ObjFile obj(scene, objects, maps);
      LinesBefore before(scene.meshes.size());
      MakePartsInOrder<ObjectText>(
          scene.meshes.size(),
          [&](size_t i, ObjectText& part) {
            // The first file's makers build the meshes.
            if (number == numbers.front()) scenes.BuildMesh(i);
            const ExportMesh& mesh = scene.meshes[i];
            ObjectLines lines = obj.Lines(mesh, number < 0 ? mesh.frames[0] : PoseAt(mesh, number));
            part.triangles = obj.Text(mesh, lines, before.Follow(i, lines.counts), part.pieces);
          },
          [&](size_t, const ObjectText& part) {
            for (const std::string& piece : part.pieces) writer->Write(piece.data(), piece.size());
            triangles += static_cast<int64_t>(part.triangles);
            if (progress) progress(++done, steps);
            return true;
          });
    }
    result.triangles = triangles;
  }
  if (!WaitForPngFiles(pngs, files, path, error)) return false;
  return files.Commit(result, error);
}

}  // namespace kyr
