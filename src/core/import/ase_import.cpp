#include "import/ase_import.h"

#include <cmath>

#include "import/ase_text.h"
#include "io/file_io.h"
#include "io/message.h"

namespace kyr {
namespace {

bool IsObjectLine(std::string_view r) { return KeyTest(r, {{1, 'G'}, {5, 'O'}, {9, 'C'}}); }
bool IsVertexCountLine(std::string_view r) { return KeyTest(r, {{1, 'M'}, {9, 'V'}, {14, 'X'}}); }
bool IsFaceCountLine(std::string_view r) { return KeyTest(r, {{1, 'M'}, {9, 'F'}, {13, 'S'}}); }
bool IsVertexListLine(std::string_view r) { return KeyTest(r, {{1, 'M'}, {6, 'V'}, {13, 'L'}}); }
bool IsFaceListLine(std::string_view r) { return KeyTest(r, {{1, 'M'}, {6, 'F'}, {11, 'L'}}); }

// Characters [from, from + count) of a read, cut at its end.
std::string_view Slice(std::string_view r, size_t from, size_t count = std::string_view::npos) {
  return from >= r.size() ? std::string_view() : r.substr(from, count);
}

// The text of a count line from `from` up to its line end, as written in the file.
std::string ValueText(std::string_view r, size_t from) {
  std::string_view v = Slice(r, from);
  if (!v.empty() && v.back() == '\n') v.remove_suffix(1);
  return std::string(v);
}

// The name on the read after an object line: from p+12 up to, not including, its last two
// characters (the closing quote and the line end).
std::string NameFrom(std::string_view r) {
  const size_t p = KeyPosition(r);
  if (p == std::string_view::npos || r.size() < 2 || p + 12 >= r.size() - 2) return std::string();
  return std::string(r.substr(p + 12, r.size() - 2 - (p + 12)));
}

// Skips white space from i; returns the new index.
size_t SkipSpace(std::string_view s, size_t i) {
  while (i < s.size() && IsAseSpace(s[i])) ++i;
  return i;
}
size_t SkipToken(std::string_view s, size_t i) {
  while (i < s.size() && !IsAseSpace(s[i])) ++i;
  return i;
}

// The read from its key position when its first word is `keyword`, else empty; `after` receives
// the index after the keyword.
std::string_view KeywordRest(std::string_view r, std::string_view keyword, size_t& after) {
  const size_t p = KeyPosition(r);
  if (p == std::string_view::npos) return std::string_view();
  std::string_view rest = r.substr(p);
  after = SkipToken(rest, 0);
  if (rest.substr(0, after) != keyword) return std::string_view();
  return rest;
}

// "*MESH_VERTEX" index x y z, read by fields. False when the read is not such a line.
bool VertexByFields(std::string_view r, double xyz[3]) {
  size_t i = 0;
  const std::string_view rest = KeywordRest(r, "*MESH_VERTEX", i);
  if (rest.empty()) return false;
  bool digits = false;
  size_t end = 0;
  i = SkipSpace(rest, i);
  ReadAseInt(rest.substr(i), &digits, &end);
  if (!digits) return false;
  i = SkipToken(rest, i + end);
  for (int k = 0; k < 3; ++k) {
    i = SkipSpace(rest, i);
    if (i == rest.size()) return false;
    xyz[k] = ReadAseDecimal(rest.substr(i), &digits, &end);
    if (!digits) return false;
    i = SkipToken(rest, i + end);  // like the column reading, characters after the number are ignored
  }
  return true;
}

// The same line by columns: x at p+18, y and z after the first two characters below code 20
// (tabs, the line end) from p+18 on. A value without such a character reads as 0.
void VertexByColumns(std::string_view r, double xyz[3]) {
  xyz[0] = xyz[1] = xyz[2] = 0.0;
  const size_t p = KeyPosition(r);
  if (p == std::string_view::npos) return;
  xyz[0] = ReadAseDecimal(Slice(r, p + 18));
  int noted = 0;
  for (size_t j = p + 18; j < r.size() && noted < 2; ++j)
    if (static_cast<unsigned char>(r[j]) < 20) xyz[1 + noted++] = ReadAseDecimal(r.substr(j));
}

// "*MESH_FACE" ... "A:" a "B:" b "C:" c, read by fields. False when the read is not such a line.
bool FaceByFields(std::string_view r, int32_t abc[3]) {
  size_t i = 0;
  const std::string_view rest = KeywordRest(r, "*MESH_FACE", i);
  if (rest.empty()) return false;
  static const char* const kLabels[3] = {"A:", "B:", "C:"};
  for (int k = 0; k < 3; ++k) {
    size_t at = rest.find(kLabels[k], i);
    while (at != std::string_view::npos && !IsAseSpace(rest[at - 1])) at = rest.find(kLabels[k], at + 1);
    if (at == std::string_view::npos) return false;
    bool digits = false;
    size_t end = 0;
    abc[k] = ReadAseInt(rest.substr(at + 2), &digits, &end);
    if (!digits) return false;
    i = at + 2 + end;
  }
  return true;
}

// The same line by columns: the integers in the five characters at p+22, p+30 and p+38.
void FaceByColumns(std::string_view r, int32_t abc[3]) {
  abc[0] = abc[1] = abc[2] = 0;
  const size_t p = KeyPosition(r);
  if (p == std::string_view::npos) return;
  for (int k = 0; k < 3; ++k) abc[k] = ReadAseInt(Slice(r, p + 22 + 8 * k, 5));
}

// Notes where the lists of entry `e` are: walks its part of the text, from the read after its
// object line (at byte `from`, read number start_line + 1) up to the next object line.
void MarkLists(std::string_view text, size_t from, AseEntry& e) {
  AseReads reads(text, from);
  int32_t line = e.start_line;
  std::string_view r;
  size_t at = reads.position();
  while (reads.Next(r)) {
    ++line;
    if (IsObjectLine(r)) {
      e.end = at;
      e.end_line = line;
      return;
    }
    if (e.vertex_list == AseEntry::kNone) {
      if (IsVertexListLine(r)) {
        e.vertex_list = at;
        e.vertex_list_line = line;
      }
    } else if (e.face_list == AseEntry::kNone && IsFaceListLine(r)) {
      e.face_list = at;
      e.face_list_line = line;
    }
    at = reads.position();
  }
  e.end = text.size();
  e.end_line = 0;
}

// The lines of one list: `count` reads after the list line at `list`, all before byte `stop`.
class ListLines {
 public:
  ListLines(std::string_view text, size_t list, int32_t list_line, size_t stop)
      : reads_(text, list), line_(list_line), stop_(stop) {
    std::string_view r;
    reads_.Next(r);  // the list line itself
  }
  // The next line of the list; false when it would start at or beyond the stop.
  bool Next(std::string_view& r) {
    if (reads_.position() >= stop_ || !reads_.Next(r)) return false;
    ++line_;
    return true;
  }
  int32_t line() const { return line_; }

 private:
  AseReads reads_;
  int32_t line_;
  size_t stop_;
};

// Reads one picked entry's vertices into positions vb … and its faces into faces fb … .
bool ReadEntry(const AseScan& scan, const AseEntry& e, double scale, int vb, int fb,
               VertexBlock& block, FaceArray& faces, std::string& error) {
  auto where = [&] { return Say(scan.path, ": object \"", e.name, "\" (line ", e.start_line, ")"); };
  // What ends the object's part: its next object line, or the end of the file (empty).
  const std::string next_object = e.end_line > 0 ? Say("the next object (line ", e.end_line, ")") : std::string();
  auto missing = [&](const char* list) {
    return next_object.empty() ? Say(where(), ": the file ends before its ", list)
                               : Say(where(), ": no ", list, " before ", next_object);
  };
  // A list cut short by `stop` (empty: by the end of the file).
  auto cut = [&](int32_t done, int32_t count, const char* what, const std::string& stop) {
    if (stop.empty()) return Say(where(), ": the file ends after ", done, " of its ", count, " ", what);
    return Say(where(), ": ", stop, " begins after ", done, " of its ", count, " ", what);
  };

  if (e.vertex_list == AseEntry::kNone) {
    error = missing("vertex list");
    return false;
  }
  const bool has_faces = e.face_list != AseEntry::kNone;
  const size_t vertex_stop = has_faces ? e.face_list : e.end;
  ListLines vertices(scan.text, e.vertex_list, e.vertex_list_line, vertex_stop);
  std::string_view r;
  for (int32_t i = 0; i < e.vertex_count; ++i) {
    if (!vertices.Next(r)) {
      error = cut(i, e.vertex_count, "vertices",
                  has_faces ? Say("its face list (line ", e.face_list_line, ")") : next_object);
      return false;
    }
    double xyz[3];
    if (!VertexByFields(r, xyz)) VertexByColumns(r, xyz);
    block[vb + i] = Vec16{AseScaledCoordinate(xyz[0], scale), AseScaledCoordinate(xyz[1], scale),
                          AseScaledCoordinate(xyz[2], scale)};
  }

  if (!has_faces) {
    error = missing("face list");
    return false;
  }
  ListLines face_lines(scan.text, e.face_list, e.face_list_line, e.end);
  for (int32_t j = 0; j < e.face_count; ++j) {
    if (!face_lines.Next(r)) {
      error = cut(j, e.face_count, "faces", next_object);
      return false;
    }
    int32_t abc[3];
    if (!FaceByFields(r, abc)) FaceByColumns(r, abc);
    for (int k = 0; k < 3; ++k)
      if (abc[k] < 0 || abc[k] >= e.vertex_count) {
        error = Say(scan.path, ", line ", face_lines.line(), ": face ", j, " of object \"", e.name, "\" uses vertex ",
                    abc[k], "; the object has ", e.vertex_count, " vertices");
        return false;
      }
    faces[fb + j] = ImportedFace(abc[0] + vb, abc[1] + vb, abc[2] + vb);
  }
  return true;
}

}  // namespace

std::string AseListLine(const std::string& name, const std::string& vertex_text,
                        const std::string& face_text) {
  std::string line = name;
  if (line.size() < 10) line.resize(10, ' ');
  line += ' ';
  line += vertex_text;
  if (line.size() < 19) line.resize(19, ' ');
  line += face_text;
  return line;
}

bool ScanAseText(std::string&& bytes, const std::string& name, AseScan& scan, std::string& error) {
  AseScan out;
  out.path = name;
  out.text = std::move(bytes);
  std::string reason;
  if (!DecodeAseTextInPlace(out.text, reason)) {
    error = Say(name, ": ", reason);
    return false;
  }

  // The listing: an object line, the name on the next read, then the first vertex count line and
  // the first face count line after it, wherever they are.
  std::vector<size_t> parts;  // per entry: the byte offset of the read after its object line
  AseReads reads(out.text);
  std::string_view r;
  int32_t count = 0;
  while (reads.Next(r)) {
    ++count;
    if (!IsObjectLine(r)) continue;
    AseEntry e;
    e.start_line = count;
    const size_t part = reads.position();
    if (!reads.Next(r)) break;
    ++count;
    e.name = NameFrom(r);

    bool found = false;
    while (!found && reads.Next(r)) {
      ++count;
      found = IsVertexCountLine(r);
    }
    if (!found) break;
    const std::string vertex_text = ValueText(r, KeyPosition(r) + 16);
    e.vertex_count = ReadAseInt(vertex_text);

    found = false;
    while (!found && reads.Next(r)) {
      ++count;
      found = IsFaceCountLine(r);
    }
    if (!found) break;
    const std::string face_text = ValueText(r, KeyPosition(r) + 15);
    e.face_count = ReadAseInt(face_text);

    if (out.entries.size() == kMaxAseEntries) {
      error = Say(name, ": more than ", kMaxAseEntries, " mesh objects (the list holds at most ", kMaxAseEntries,
                  ")");
      return false;
    }
    out.list_lines.push_back(AseListLine(e.name, vertex_text, face_text));
    out.entries.push_back(std::move(e));
    parts.push_back(part);
  }
  out.reads = count;

  // The lists, each looked for in its own object's part. Parts of different objects do not
  // overlap, so this reads the text at most once more.
  for (size_t k = 0; k < out.entries.size(); ++k) MarkLists(out.text, parts[k], out.entries[k]);
  scan = std::move(out);
  return true;
}

bool ScanAseBytes(const std::vector<uint8_t>& bytes, const std::string& name, AseScan& scan,
                  std::string& error) {
  return ScanAseText(std::string(bytes.begin(), bytes.end()), name, scan, error);
}

bool ScanAseFile(const std::string& path, AseScan& scan, std::string& error) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes, error, kMaxAseFileBytes)) return false;
  return ScanAseText(std::move(bytes), path, scan, error);
}

int16_t AseScaledCoordinate(double v, double scale) {
  const double s = v * scale;
  if (!std::isfinite(s)) return 0;
  // fmod is exact, so this is the low 16 bits of the truncated value at any magnitude.
  const double low = std::fmod(std::trunc(s), 65536.0);
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<int32_t>(low)));
}

bool ImportAse(AseScan& scan, const std::vector<int>& picked_lines, double scale, object_lib& objects,
               int o, int f, ImportReport& report, std::string& error) {
  std::string reason;
  if (!CheckImportTarget(objects, o, f, reason)) {
    error = Say(scan.path, ": cannot import: ", reason);
    return false;
  }
  std::vector<bool> pick(scan.entries.size(), false);
  for (int l : picked_lines)
    if (l >= 0 && static_cast<size_t>(l) < pick.size()) pick[l] = true;

  int64_t total_v = 0, total_f = 0;
  const AseEntry* last = nullptr;
  for (size_t k = 0; k < scan.entries.size(); ++k) {
    AseEntry& e = scan.entries[k];
    e.picked = pick[k] ? 1 : 0;
    if (!pick[k]) continue;
    if (e.vertex_count < 0 || e.face_count < 0) {
      error = Say(scan.path, ": object \"", e.name, "\" (line ", e.start_line, ") has ", e.vertex_count,
                  " vertices and ", e.face_count, " faces");
      return false;
    }
    total_v += e.vertex_count;
    total_f += e.face_count;
    last = &e;
  }
  if (total_v > kMaxVertices || total_f > kMaxFaces) {
    error = Say(scan.path, ": the picked objects have ", total_v, " vertices and ", total_f,
                " faces together; an object holds at most ", kMaxVertices, " vertices and ", kMaxFaces, " faces");
    return false;
  }

  VertexBlock block = MakeVertexBlock(static_cast<int>(total_v));
  FaceArray faces = MakeFaceArray(static_cast<int>(total_f));
  int vb = 0, fb = 0;
  for (size_t k = 0; k < scan.entries.size(); ++k) {
    const AseEntry& e = scan.entries[k];
    if (!pick[k]) continue;
    if (!ReadEntry(scan, e, scale, vb, fb, block, faces, error)) return false;
    vb += e.vertex_count;
    fb += e.face_count;
  }

  InstallFrameGeometry(objects, o, f, std::move(block), std::move(faces), report);
  if (last) objects.object_name[o] = last->name;
  return true;
}

bool ImportAseIntoCurrentFrame(AseScan& scan, const std::vector<int>& picked_lines, double scale,
                               object_lib& objects, ImportReport& report, std::string& error) {
  const int o = objects.current_object;
  const int f = (o >= 0 && o < kMaxObjects) ? objects.current_frame[o] : 0;
  return ImportAse(scan, picked_lines, scale, objects, o, f, report, error);
}

AseBounds AseEntryBounds(const AseScan& scan, size_t k) {
  AseBounds b;
  if (k >= scan.entries.size()) return b;
  const AseEntry& e = scan.entries[k];
  if (e.vertex_list == AseEntry::kNone) return b;
  const size_t stop = e.face_list != AseEntry::kNone ? e.face_list : e.end;
  ListLines lines(scan.text, e.vertex_list, e.vertex_list_line, stop);
  std::string_view r;
  for (int32_t i = 0; i < e.vertex_count && lines.Next(r); ++i) {
    double xyz[3];
    if (!VertexByFields(r, xyz)) VertexByColumns(r, xyz);
    for (int a = 0; a < 3; ++a) {
      const double v = std::isfinite(xyz[a]) ? xyz[a] : 0.0;
      if (b.vertices == 0 || v < b.min[a]) b.min[a] = v;
      if (b.vertices == 0 || v > b.max[a]) b.max[a] = v;
    }
    ++b.vertices;
  }
  return b;
}

int PickedVertexCount(const AseScan& scan, const std::vector<int>& picked_lines) {
  int vertices = 0;
  for (int line : picked_lines)
    if (line >= 0 && line < static_cast<int>(scan.entries.size())) vertices += scan.entries[line].vertex_count;
  return vertices;
}

}  // namespace kyr
