#pragma once
// 3DS import ("Ok" of the 3DS dialog): the converter turns the 3DS file into "obj.$$$", whose mesh
// then fills one frame of an object.

#include <string>

#include "import/converter_output.h"
#include "import/converter_run.h"
#include "import/frame_geometry.h"
#include "model/project_model.h"

namespace kyr {

struct Import3dsOptions {
  std::string converter;  // empty: ConverterPath(objects), "<start directory>/conv.exe"
  std::string output;     // empty: ConverterOutputPath(objects), "<start directory>/obj.$$$"
  ConverterRunOptions run;    // run.scale: the dialog's scale button, applied by the converter
  ImportProgressFn progress;  // may be null; see ImportProgress
};

// Imports the 3DS file `path` into frame f of object o:
//  1. progress: label 1 "Loading", label 2 the file's path;
//  2. the old output file is removed (a missing one is fine);
//  3. the converter runs (RunConverter) and must exit with status 0;
//  4. the output file (at most 1 MiB) is read whole and parsed (ParseConvertedMesh);
//  5. progress: label 1 "Importation"; ImportConvertedMesh fills the frame.
// The output file stays on disk afterwards. False, with the object exactly as it was and `error`
// naming the file and the reason, when the target is not an existing object and frame, the old
// output cannot be removed, the converter fails, or its output is missing, damaged or over the
// object limits.
bool Import3dsFile(const std::string& path, object_lib& objects, int o, int f, const Import3dsOptions& options,
                   ImportReport& report, std::string& error);

// The same into the current frame of the current object, as the dialog does.
bool Import3dsIntoCurrentFrame(const std::string& path, object_lib& objects, const Import3dsOptions& options,
                               ImportReport& report, std::string& error);

}  // namespace kyr
