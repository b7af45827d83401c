#pragma once
// ASE import: the scan that lists the mesh objects of an ASE text file, and the import that merges
// picked ones into one frame of an object.
//
// The reader takes the subset of ASE that 3ds Max's exporter writes, by key positions: p is the
// index of the first '*' of a read (see ase_text.h for reads and their numbering), and
//   *GEOMOBJECT       p+1 'G', p+5 'O', p+9 'C'   begins a mesh object; the next read is its name
//                                                 line, the name runs from p+12 up to the last two
//                                                 characters of that read (quote and line end)
//   *MESH_NUMVERTEX   p+1 'M', p+9 'V', p+14 'X'  vertex count, the text from p+16 to the line end
//   *MESH_NUMFACES    p+1 'M', p+9 'F', p+13 'S'  face count, the text from p+15 to the line end
//   *MESH_VERTEX_LIST p+1 'M', p+6 'V', p+13 'L'  the vertex lines follow, one per vertex
//   *MESH_FACE_LIST   p+1 'M', p+6 'F', p+11 'L'  the face lines follow, one per face
// In 3ds Max's layout a vertex line has x at p+18 and y, z after the next two tabs, and a face line
// has A, B, C in the five characters at p+22, p+30, p+38. Exporters that do not pad indices or that
// separate by spaces (AC3D, Blender 2.4x, DarkRadiant, Q3Map2) write lines that do not fit those
// columns; a line that is a complete vertex line ("*MESH_VERTEX", index, x, y, z) or face line
// ("*MESH_FACE" ... "A:" a "B:" b "C:" c) is therefore read by its fields. On lines that fit the
// columns both readings give the same numbers, so files in Max's layout import exactly as by
// columns; lines that are neither are read by columns.

#include <cstdint>
#include <string>
#include <vector>

#include "import/frame_geometry.h"
#include "import/mesh_extent.h"
#include "model/project_model.h"

namespace kyr {

constexpr int kMaxAseEntries = 512;

// One mesh object found by the scan.
//
// The object's part of the text runs from the read after its object line up to its next object
// line (any read that passes the *GEOMOBJECT test, listed or not) or the end of the text. Its lists
// are looked for in its part only, so an object without lists of its own never takes another
// object's: the vertex list is the first *MESH_VERTEX_LIST read of the part, the face list the
// first *MESH_FACE_LIST read after it.
struct AseEntry {
  static constexpr size_t kNone = static_cast<size_t>(-1);

  std::string name;          // as written in the file (at most 240 characters)
  int32_t start_line = 0;    // number of the read holding the object line
  int32_t vertex_count = 0;  // the values of its count lines
  int32_t face_count = 0;
  uint8_t picked = 0;        // 1 when the last import took it
  // Byte offsets in the text of the reads holding the list lines (kNone: not in the part), and
  // their numbers.
  size_t vertex_list = kNone;
  int32_t vertex_list_line = 0;
  size_t face_list = kNone;
  int32_t face_list_line = 0;
  size_t end = 0;            // byte offset where the part ends
  int32_t end_line = 0;      // number of the next object line; 0 when the part runs to the end
};

// The result of a scan: what the dialog's list shows, and the text the import reads.
struct AseScan {
  std::string path;                     // the file scanned (names it in messages)
  std::string text;                     // its text as DecodeAseText makes it
  std::vector<AseEntry> entries;        // in file order, at most 512
  std::vector<std::string> list_lines;  // one list line per entry (ListBox1), same order
  int32_t reads = 0;                    // reads the scan did

  // What "Label1" shows after the scan: the start line of the first entry, or the number of
  // reads when there is none.
  int32_t FirstLineLabel() const { return entries.empty() ? reads : entries[0].start_line; }
};

// The list line of an entry: the name padded with spaces to 10 characters, one more space, the
// vertex count's text as written in the file, spaces up to 19 characters, the face count's text.
// ("Box01", "8", "12" gives "Box01      8       12".)
std::string AseListLine(const std::string& name, const std::string& vertex_text,
                        const std::string& face_text);

// Scans ASE text (file bytes) for mesh objects. The scan lists the objects whose name line and
// two count lines it finds; an object cut off by the end of the file before them is left out.
// It also notes where each listed object's lists are (see AseEntry), so that the import reads
// only the picked objects' own lines. Time and memory grow with the text's length only.
// False when the bytes are not 8-bit text (see DecodeAseText) or hold more than 512 mesh objects;
// `error` then reads "<name>: <reason>" and `scan` is left as it was.
bool ScanAseBytes(const std::vector<uint8_t>& bytes, const std::string& name, AseScan& scan,
                  std::string& error);

// The same on file bytes moved in: they become the scan's text in place (see
// DecodeAseTextInPlace), so a scanned file costs about its own size in memory.
bool ScanAseText(std::string&& bytes, const std::string& name, AseScan& scan, std::string& error);

// The largest ASE file that "Open" reads.
constexpr uint64_t kMaxAseFileBytes = 256ull << 20;

// Reads and scans a file ("Open"). False with "<path>: <reason>" when it is missing, unreadable,
// larger than 256 MiB (refused before it is read), or refused by ScanAseText; `scan` is then left
// as it was.
bool ScanAseFile(const std::string& path, AseScan& scan, std::string& error);

// The five scale buttons: "x 100", "x 10", "x 1", "x 0.1", "x 0.01".
constexpr double kAseScales[5] = {100.0, 10.0, 1.0, 0.1, 0.01};

// Import ("Import"): merges the entries whose list lines are picked (`picked_lines`: line numbers,
// any order; numbers outside the list are ignored) in list order into frame f of object o:
//  - vertex count V and face count F are the sums over the picked entries; the object is named
//    after the last picked entry (its name stays when nothing is picked);
//  - each coordinate is multiplied by `scale`, truncated toward zero, and its low 16 bits kept;
//  - the corners of the k-th picked entry are offset by the vertex counts of the entries before;
//  - every face is flat grey (ImportedFace), then NormalRebuild;
//  - frame f's vertex block and the object's face array are replaced (InstallFrameGeometry: other
//    frames with another vertex count are emptied and listed in `report`).
// The picked flags of `scan.entries` are set as the import reads them. Nothing picked gives an
// object with 0 vertices and 0 faces.
//
// The import reads each picked object's lines once, from the list positions the scan noted, and
// nothing outside the object's part: time grows with the picked objects' lines, not with the file.
//
// Refused, with the object left exactly as it was and `error` naming the file, the read (line)
// and the object: a target that is not an existing object and frame; negative counts; more than
// 2250 vertices or 4500 faces together; a picked object without a vertex list or face list in its
// part ("no vertex list before the next object (line 40)", "the file ends before its face list"), or
// whose lists hold fewer lines than its counts before its face list, its next object or the end of
// the file; a corner index below 0 or at or beyond its object's vertex count.
bool ImportAse(AseScan& scan, const std::vector<int>& picked_lines, double scale, object_lib& objects,
               int o, int f, ImportReport& report, std::string& error);

// The vertex count an import of `picked_lines` would give (numbers outside the list ignored).
int PickedVertexCount(const AseScan& scan, const std::vector<int>& picked_lines);

// The same into the current frame of the current object, as the dialog's "Import" does.
bool ImportAseIntoCurrentFrame(AseScan& scan, const std::vector<int>& picked_lines, double scale,
                               object_lib& objects, ImportReport& report, std::string& error);

// The bounds of one entry's vertex positions as the import reads them, before scaling: the vertex
// lines of its list up to its vertex count, stopping early where the import would refuse the list
// (no list, or a list cut short). Values beyond double range count as 0, as the import stores them.
using AseBounds = MeshBounds;
// Entry k of the scan (an index outside the entries gives no vertices). Reads only the entry's
// own vertex lines.
AseBounds AseEntryBounds(const AseScan& scan, size_t k);

// Position value as the import stores it: v × scale truncated toward zero, low 16 bits kept
// (40000 is stored as −25536); values beyond double range (infinities) give 0.
int16_t AseScaledCoordinate(double v, double scale);

}  // namespace kyr
