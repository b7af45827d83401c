/*
 * Writes and reads the converter's output file in the header's layout and puts a parsed mesh into
 * an object's frame. SerializeConvertedMesh and ParseConvertedMesh mirror each other through the
 * shared offset constants. The parser checks every count and offset against the length before
 * reading, and every corner index against nv. ImportConvertedMesh checks the target and the object
 * limits before it changes anything, then builds the vertex block and face array, hands them to
 * InstallFrameGeometry and reports progress along the way.
 */
#include "import/converter_output.h"

#include <cstring>

#include "io/byte_cursor.h"
#include "io/message.h"

namespace kyr {

bool SerializeConvertedMesh(const ConvertedMesh& mesh, std::vector<uint8_t>& bytes, std::string& error) {
  const size_t nv = mesh.vertices.size(), nf = mesh.faces.size();
  // The face block offset must fit a signed 16-bit value: 3273 vertices put it at 32 + 10 × 3273 =
  // 32762.
  if (nv > static_cast<size_t>(kConvMaxVertices) || nf > 32767) {
    error = Say(nv, " vertices and ", nf, " faces do not fit the output file (at most ", kConvMaxVertices,
                " vertices and 32767 faces)");
    return false;
  }
  bytes.clear();
  // The exact file size, so the writer never reallocates.
  bytes.reserve(kConvVerticesAt + kConvVertexBytes * nv + 4 + kConvFaceBytes * nf);
  ByteWriter w(bytes);
  for (int i = 0; i < 8; ++i) w.U8(static_cast<uint8_t>(kConverterMagic[i]));
  w.I16(static_cast<int16_t>(nv));
  w.I16(static_cast<int16_t>(nf));
  w.I16(mesh.meshes);
  // Pads offsets 14 to 23: 24 − 12 − 2 = 10 zero bytes.
  w.Fill(0, kConvFaceBlockAt - kConvMeshCountAt - 2);
  // F0 points just past the vertex records; for example, 3 vertices give 62.
  w.I16(static_cast<int16_t>(kConvVerticesAt + kConvVertexBytes * nv));
  w.Fill(0, kConvVerticesAt - kConvFaceBlockAt - 2);
  for (const auto& v : mesh.vertices) {
    for (int16_t c : v) w.I16(c);
    // Six coordinate bytes and four zero bytes make the 10-byte record.
    w.Fill(0, 4);
  }
  w.I16(static_cast<int16_t>(nf));
  w.I16(0);
  for (const auto& face : mesh.faces)
    for (int16_t c : face) w.I16(c);
  return true;
}

bool ParseConvertedMesh(const std::vector<uint8_t>& bytes, const std::string& name, ConvertedMesh& mesh,
                        std::string& error) {
  const size_t size = bytes.size();
  auto fail = [&](const std::string& what) {
    error = Say(name, ": ", what);
    return false;
  };
  // Offset 24 plus two bytes is the least that holds F0.
  if (size < kConvFaceBlockAt + 2)
    return fail(Say("too short for the converter's header (", size, " bytes)"));
  ByteCursor in(bytes);
  in.Seek(kConvVertexCountAt);
  const int nv = in.I16();
  in.Seek(kConvFaceBlockAt);
  const int f0 = in.I16();
  if (nv < 0) return fail(Say("negative vertex count ", nv));
  if (f0 < 0) return fail(Say("face block offset ", f0, " lies before the file's start"));
  const size_t vertices_end = kConvVerticesAt + kConvVertexBytes * static_cast<size_t>(nv);
  // Without vertices no vertex records are required, so such a file may be shorter than 32 bytes.
  if (nv > 0 && vertices_end > size)
    return fail(Say(nv, " vertex records need ", vertices_end, " bytes; the file has ", size));
  // An odd offset is rounded down to even: 63 becomes 62.
  const size_t face_block = 2 * static_cast<size_t>(f0 / 2);
  // The face count and its two padding bytes must be present.
  if (face_block + 4 > size)
    return fail(Say("face block at offset ", face_block, " lies beyond the end (", size, " bytes)"));
  in.Seek(face_block);
  const int nf = in.I16();
  if (nf < 0) return fail(Say("negative face count ", nf));
  const size_t faces_end = face_block + 4 + kConvFaceBytes * static_cast<size_t>(nf);
  if (faces_end > size)
    return fail(Say(nf, " face records from offset ", face_block + 4, " need ", faces_end,
                    " bytes; the file has ", size));

  ConvertedMesh out;
  out.vertices.resize(static_cast<size_t>(nv));
  if (nv > 0) in.Seek(kConvVerticesAt);  // a file without vertices may end before offset 32
  for (auto& v : out.vertices) {
    for (int16_t& c : v) c = in.I16();
    in.Skip(4);
  }
  out.faces.resize(static_cast<size_t>(nf));
  in.Seek(face_block + 4);
  for (size_t i = 0; i < out.faces.size(); ++i)
    for (int16_t& c : out.faces[i]) {
      c = in.I16();
      // Corners outside 0 … nv − 1 are refused here, so a parsed mesh never indexes past its
      // vertices; `mesh` stays untouched.
      if (c < 0 || c >= nv)
        return fail(Say("face ", i, " uses vertex ", c, "; the mesh has ", nv, " vertices"));
    }
  if (in.failed()) return fail(Say("truncated at offset ", in.offset()));
  // The header's mesh count is not read, so a parsed mesh always reports 1.
  out.meshes = 1;
  mesh = std::move(out);
  return true;
}

bool ConvertedMeshFitsObject(int vertices, int faces, const std::string& name, std::string& error) {
  if (vertices <= kMaxVertices && faces <= kMaxFaces) return true;
  error = Say(name, ": the mesh has ", vertices, " vertices and ", faces, " faces; an object holds at most ",
              kMaxVertices, " vertices and ", kMaxFaces, " faces");
  return false;
}

bool ImportConvertedMesh(const ConvertedMesh& mesh, const std::string& name, object_lib& objects, int o,
                         int f, ImportProgress& state, const ImportProgressFn& progress,
                         ImportReport& report, std::string& error) {
  auto show = [&] {
    if (progress) progress(state);
  };
  const int nv = static_cast<int>(mesh.vertices.size());
  const int nf = static_cast<int>(mesh.faces.size());
  // Label 3 shows the vertex count and then the face count, one update each.
  state.label3 = std::to_string(nv);
  show();
  state.label3 = std::to_string(nf);
  show();

  std::string reason;
  // Both checks run before the object is touched, so a refusal leaves it as it was.
  if (!CheckImportTarget(objects, o, f, reason)) {
    error = Say(name, ": cannot import: ", reason);
    return false;
  }
  if (!ConvertedMeshFitsObject(nv, nf, name, error)) return false;

  // Within the limits 2 nf + nv stays below 2^15, the 16-bit maximum of the bar.
  state.maximum = 2 * nf + nv;
  state.position = 0;
  // Advances the bar every step but shows it only on every 64th and on the last. With 100 vertices
  // it shows after the 64th and after the 100th.
  auto step = [&](int done, int count) {
    ++state.position;
    if ((done + 1) % 64 == 0 || done + 1 == count) show();
  };

  VertexBlock block = MakeVertexBlock(nv);
  FaceArray faces = MakeFaceArray(nf);
  state.label3 = "Importing vertex coordidates";
  show();
  for (int i = 0; i < nv; ++i) {
    const auto& v = mesh.vertices[i];
    // Swaps the second and third coordinates from the file's order.
    block[i] = ProjectPosition(v);
    step(i, nv);
  }
  state.label3 = "Importing face index";
  show();
  for (int i = 0; i < nf; ++i) {
    faces[i] = ImportedFace(mesh.faces[i][0], mesh.faces[i][1], mesh.faces[i][2]);
    step(i, nf);
  }
  state.label3 = "Calculating nomarls";
  show();
  InstallFrameGeometry(objects, o, f, std::move(block), std::move(faces), report);
  // The normals are counted in one lump after the install, bringing the bar to its maximum of 2 nf
  // + nv.
  state.position += nf;  // one step per face normal
  show();
  state.label3 = "Importing mapping coordidates";
  show();
  return true;
}

}  // namespace kyr
