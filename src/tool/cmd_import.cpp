// kyr-tool scan-ase, import-ase, scan-3ds, import-3ds, scan-mesh, import-mesh: mesh import without
// the dialogs.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "edit/objects.h"
#include "import/ase_import.h"
#include "import/converter_extent.h"
#include "import/mesh_conversion.h"
#include "import/import_3ds.h"
#include "import/import_mesh.h"
#include "io/install_paths.h"
#include "io/message.h"
#include "io/scratch_folder.h"
#include "tool/tool.h"

namespace kyr::tool {
namespace {

// `--frame F`, default 0: the frame of object o an import defines, as "Define" does on the current
// frame. It must be one of the object's frames (a new object, o = object count, gets one).
int TargetFrame(const ParsedArgs& p, const object_lib& objects, int o) {
  const Args* v = p.Get("--frame");
  const std::string text = v ? (*v)[0] : "0";
  const int frames = o < objects.object_count ? objects.frame_count[o] : 1;
  if (frames <= 0)
    throw InputError("bad value for --frame: " + text + " (object " + std::to_string(o) + " has no frames)");
  return ParseInt("--frame", text, 0, frames - 1);
}

// An import into N = object count adds the object as the object menu's "Add" does, then one
// frame as the insert-frames dialog does.
void AddObjectIfNew(object_lib& objects, int o) {
  if (o < objects.object_count) return;
  EditResult r = AddObject(objects);
  if (!r.refused()) r = AddFrames(objects, o, 1);
  if (r.refused()) throw InputError(r.message);
}

// `--pick`: "all" or comma-separated 0-based entry numbers (an empty text picks nothing) among
// `count` entries.
std::vector<int> Picks(const ParsedArgs& p, size_t count) {
  std::vector<int> picks;
  const Args* v = p.Get("--pick");
  const std::string text = v ? (*v)[0] : "all";
  if (text == "all") {
    for (size_t i = 0; i < count; ++i) picks.push_back(static_cast<int>(i));
    return picks;
  }
  const int hi = static_cast<int>(count) - 1;
  size_t start = 0;
  while (start < text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    const std::string item = text.substr(start, comma - start);
    bool ok = !item.empty() && item.find_first_not_of("0123456789") == std::string::npos && item.size() < 10;
    const int n = ok ? std::stoi(item) : -1;
    if (!ok || n > hi)
      throw InputError("bad value for --pick: " + text + " (expected all or entry numbers 0 … " +
                       std::to_string(hi) + ", separated by commas)");
    picks.push_back(n);
    start = comma + 1;
  }
  return picks;
}

double Scale(const ParsedArgs& p) {
  const Args* v = p.Get("--scale");
  if (!v) return 1.0;
  static const char* const kTexts[5] = {"100", "10", "1", "0.1", "0.01"};
  for (int i = 0; i < 5; ++i)
    if ((*v)[0] == kTexts[i]) return kAseScales[i];
  throw InputError("bad value for --scale: " + (*v)[0] + " (expected 100, 10, 1, 0.1 or 0.01)");
}

int RunScanAse(const Args& args) {
  ParsedArgs p = ParseArgs(args, {}, {});
  if (p.positional.size() != 1) throw UsageError("scan-ase takes one ASE file");
  AseScan scan;
  std::string error;
  if (!ScanAseFile(p.positional[0], scan, error)) throw InputError(error);
  for (const std::string& line : scan.list_lines) std::printf("%s\n", line.c_str());
  std::printf("objects: %zu\n", scan.entries.size());
  return 0;
}

int RunImportAse(const Args& args) {
  ParsedArgs p = ParseArgs(args, {{"--object", 1}, {"--frame", 1}, {"--pick", 1}, {"--scale", 1}}, {});
  if (p.positional.size() != 3) throw UsageError("import-ase takes IN.kyr FILE.ase OUT.kyr");
  Project project = LoadProject(p.positional[0]);
  object_lib& objects = *project.objects;
  const int o = TargetObject(p, objects, true);
  const int f = TargetFrame(p, objects, o);
  const double scale = Scale(p);
  AseScan scan;
  std::string error;
  if (!ScanAseFile(p.positional[1], scan, error)) throw InputError(error);
  const std::vector<int> picks = Picks(p, scan.entries.size());
  AddObjectIfNew(objects, o);
  ImportReport report;
  if (!ImportAse(scan, picks, scale, objects, o, f, report, error)) throw InputError(error);
  SaveProject(project, p.positional[2]);
  return 0;
}

// "obj.$$$" in a private folder, removed with its contents when done, so that parallel runs never
// share one.
std::string ScratchOutput(const ScratchFolder& scratch) {
  if (scratch.path().empty()) throw InputError(scratch.error());
  return JoinPath(scratch.path(), "obj.$$$");
}

// conv.exe in the working directory, else beside kyr-tool, else in the installation's lib/kyr.
std::string Converter() {
  const std::vector<std::string> folders = ConverterFolders(".", ProgramFolder());
  const std::string converter = FindConverter(folders);
  if (converter.empty())
    throw InputError(Say("conv.exe not found in the working directory, beside kyr-tool or in ", folders.back()));
  return converter;
}

// The mesh's counts and its size at the scale, as the 3DS dialog shows it; nothing is written.
int RunScan3ds(const Args& args) {
  ParsedArgs p = ParseArgs(args, {{"--scale", 1}}, {});
  if (p.positional.size() != 1) throw UsageError("scan-3ds takes one 3DS file");
  const double scale = Scale(p);
  ConverterExtent extent;
  std::string error;
  if (!Measure3dsFile(Converter(), p.positional[0], ConverterRunOptions{}, extent, error)) throw InputError(error);
  std::printf("vertices: %d\nfaces: %d\n%s\n", extent.vertices, extent.faces,
              ExtentText(Imported3dsExtent(extent, scale), scale).c_str());
  return 0;
}

int RunImport3ds(const Args& args) {
  ParsedArgs p = ParseArgs(args, {{"--object", 1}, {"--frame", 1}, {"--scale", 1}}, {});
  if (p.positional.size() != 3) throw UsageError("import-3ds takes IN.kyr FILE.3ds OUT.kyr");
  Project project = LoadProject(p.positional[0]);
  object_lib& objects = *project.objects;
  const int o = TargetObject(p, objects, true);
  const int f = TargetFrame(p, objects, o);
  Import3dsOptions options;
  options.run.scale = Scale(p);
  options.converter = Converter();
  const ScratchFolder scratch("kyr-tool-mesh");
  options.output = ScratchOutput(scratch);
  AddObjectIfNew(objects, o);
  ImportReport report;
  std::string error;
  if (!Import3dsFile(p.positional[1], objects, o, f, options, report, error)) throw InputError(error);
  SaveProject(project, p.positional[2]);
  return 0;
}

// The file's meshes (all of them, without picks or simplification), to check --pick against.
ConverterExtent ListMeshes(const std::string& converter, const std::string& path, bool texture) {
  MeshConversion all;
  all.texture = texture;
  ConverterExtent extent;
  std::string error;
  if (!MeasureMeshFile(converter, path, all, ConverterRunOptions{}, extent, error)) throw InputError(error);
  return extent;
}

// The choices of the mesh-file dialog: --pick (checked against the file's meshes), --no-uv,
// --simplify; the scale apart.
MeshConversion Conversion(const ParsedArgs& p, const std::string& converter, const std::string& path) {
  MeshConversion c;
  c.texture = !p.Has("--no-uv");
  c.simplify = p.Has("--simplify");
  const Args* pick = p.Get("--pick");
  if (!pick || (*pick)[0] == "all") return c;  // no picks: every mesh
  c.picks = Picks(p, ListMeshes(converter, path, c.texture).meshes.size());
  if (c.picks.empty()) throw InputError("bad value for --pick: no mesh picked");
  return c;
}

// The mesh-file dialog's list: each mesh's counts, the picked meshes' counts (simplified with
// --simplify) and their size at the scale.
int RunScanMesh(const Args& args) {
  ParsedArgs p = ParseArgs(args, {{"--scale", 1}, {"--pick", 1}}, {"--no-uv", "--simplify"});
  if (p.positional.size() != 1) throw UsageError("scan-mesh takes one mesh file");
  const double scale = Scale(p);
  const std::string converter = Converter();
  ConverterExtent extent;
  std::string error;
  if (!MeasureMeshFile(converter, p.positional[0], Conversion(p, converter, p.positional[0]), ConverterRunOptions{},
                       extent, error))
    throw InputError(error);
  for (size_t i = 0; i < extent.meshes.size(); ++i) {
    const ConverterMeshEntry& m = extent.meshes[i];
    std::printf("%zu %s: %d vertices, %d faces%s\n", i, m.name.c_str(), m.vertices, m.faces,
                m.textured ? ", texture coordinates and texture" : "");
  }
  std::printf("vertices: %d\nfaces: %d\n%s\n", extent.vertices, extent.faces,
              ExtentText(Imported3dsExtent(extent, scale), scale).c_str());
  if (extent.frames > 1) std::printf("frames: %d (--all-frames imports every one)\n", extent.frames);
  return 0;
}

// Why the converter refused a mesh over an object's limits, with kyr-tool's own ways out:
// "<file>: the mesh has … (--simplify simplifies it to fit)", naming --no-uv first when the mesh
// without texture coordinates fits. Empty when the mesh measures within the limits, cannot be
// measured, or was simplified already (the converter's message then says how far it got).
std::string OverTheLimits(const std::string& converter, const std::string& path, const MeshConversion& conversion) {
  if (conversion.simplify) return std::string();
  ConverterExtent extent;
  std::string error, reason;
  if (!MeasureMeshFile(converter, path, conversion, ConverterRunOptions{}, extent, error) ||
      ConvertedMeshFitsObject(extent.vertices, extent.faces, path, reason))
    return std::string();
  if (conversion.texture) {
    MeshConversion plain = conversion;
    plain.texture = false;
    ConverterExtent without;
    if (MeasureMeshFile(converter, path, plain, ConverterRunOptions{}, without, error) &&
        ConvertedMeshFitsObject(without.vertices, without.faces, path, error))
      return Say(reason, " (--no-uv alone makes it fit: without texture coordinates it has ", without.vertices,
                 " vertices and ", without.faces, " faces; --simplify simplifies it to fit)");
  }
  return reason + " (--simplify simplifies it to fit)";
}

int RunImportMesh(const Args& args) {
  ParsedArgs p = ParseArgs(args, {{"--object", 1}, {"--frame", 1}, {"--scale", 1}, {"--pick", 1}},
                           {"--no-uv", "--simplify", "--all-frames"});
  if (p.positional.size() != 3) throw UsageError("import-mesh takes IN.kyr FILE OUT.kyr");
  Project project = LoadProject(p.positional[0]);
  object_lib& objects = *project.objects;
  const int o = TargetObject(p, objects, true);
  const int f = TargetFrame(p, objects, o);
  const double scale = Scale(p);
  MeshImportOptions options;
  options.converter = Converter();
  options.conversion = Conversion(p, options.converter, p.positional[1]);
  options.conversion.scale = scale;
  options.conversion.all_frames = p.Has("--all-frames");
  const ScratchFolder scratch("kyr-tool-mesh");
  options.output = ScratchOutput(scratch);
  AddObjectIfNew(objects, o);
  ImportReport report;
  MeshTextureReport textures;
  std::string error;
  if (!ImportMeshFile(p.positional[1], *project.maps, objects, o, f, options, report, textures, error)) {
    const std::string over = OverTheLimits(options.converter, p.positional[1], options.conversion);
    throw InputError(over.empty() ? error : over);
  }
  // The geometry came in; an image that did not is said, as the dialog says it.
  for (const std::string& missing : textures.missing) std::fprintf(stderr, "kyr-tool: texture not loaded: %s\n", missing.c_str());
  SaveProject(project, p.positional[2]);
  return 0;
}

const Registrar kScanAse({"scan-ase", "FILE.ase", RunScanAse});
const Registrar kImportAse({"import-ase", "IN.kyr FILE.ase OUT.kyr [--object N] [--frame F] [--pick LIST] [--scale S]",
                            RunImportAse});
const Registrar kScan3ds({"scan-3ds", "FILE.3ds [--scale S]", RunScan3ds});
const Registrar kImport3ds({"import-3ds", "IN.kyr FILE.3ds OUT.kyr [--object N] [--frame F] [--scale S]",
                            RunImport3ds});
const Registrar kScanMesh({"scan-mesh", "FILE [--scale S] [--pick LIST|all] [--simplify] [--no-uv]", RunScanMesh});
const Registrar kImportMesh({"import-mesh",
                             "IN.kyr FILE OUT.kyr [--object N] [--frame F] [--scale S] [--pick LIST|all] [--simplify] [--no-uv] "
                             "[--all-frames]",
                             RunImportMesh});

}  // namespace
}  // namespace kyr::tool
