/*
 * Runs a 3DS import from start to finish: check the target, run the converter, then hand its
 * parsed output to ImportConvertedMesh. Converter and output paths come from the options, or from
 * the start directory when those are empty. Progress is reported twice, before conversion and
 * before installation. Each step returns false at its first failure with `error` set. Only the
 * final call touches the object.
 */
#include "import/import_3ds.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "io/file_io.h"
#include "io/message.h"

namespace kyr {

namespace {
// ReadWholeFile is given this cap, so a larger output is refused, not read.
constexpr uint64_t kMaxOutputBytes = 1u << 20;  // the largest valid file is about 230 KB
}

bool Import3dsFile(const std::string& path, object_lib& objects, int o, int f, const Import3dsOptions& options,
                   ImportReport& report, std::string& error) {
  std::string reason;
  if (!CheckImportTarget(objects, o, f, reason)) {
    error = Say(path, ": cannot import: ", reason);
    return false;
  }
  const std::string converter = options.converter.empty() ? ConverterPath(objects) : options.converter;
  const std::string output = options.output.empty() ? ConverterOutputPath(objects) : options.output;

  ImportProgress state;
  state.label1 = "Loading";
  state.label2 = path;
  if (options.progress) options.progress(state);

  // A stale output would otherwise pass for the new file's mesh if the converter wrote nothing.
  if (::unlink(output.c_str()) != 0 && errno != ENOENT) {
    error = Say(output, ": cannot remove the previous converter output: ", std::strerror(errno));
    return false;
  }
  if (!RunConverter(converter, path, output, options.run, error)) return false;

  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(output, bytes, reason, kMaxOutputBytes)) {
    // A missing file after a clean exit means the converter wrote nothing; other read errors keep
    // ReadWholeFile's own wording.
    error = reason.find(": file not found") != std::string::npos
                ? Say(converter, " wrote no output file ", output, " for ", path)
                : reason;
    return false;
  }
  state.label1 = "Importation";
  if (options.progress) options.progress(state);

  ConvertedMesh mesh;
  if (!ParseConvertedMesh(bytes, output, mesh, error)) return false;
  return ImportConvertedMesh(mesh, path, objects, o, f, state, options.progress, report, error);
}

bool Import3dsIntoCurrentFrame(const std::string& path, object_lib& objects, const Import3dsOptions& options,
                               ImportReport& report, std::string& error) {
  const int o = objects.current_object;
  // The bounds check keeps current_frame from being indexed with a bad object; CheckImportTarget
  // then rejects that object.
  const int f = (o >= 0 && o < kMaxObjects) ? objects.current_frame[o] : 0;
  return Import3dsFile(path, objects, o, f, options, report, error);
}

}  // namespace kyr
