#pragma once
// Running the external 3DS converter: where it and its output live, and the child process.

#include <functional>
#include <string>
#include <vector>

#include "model/project_model.h"

namespace kyr {

// The fixed names in the start directory (objects.start_directory; "." when it is empty):
// "<start>/conv.exe" and "<start>/obj.$$$".
std::string JoinPath(const std::string& folder, const std::string& name);
std::string ConverterPath(const object_lib& objects);
std::string ConverterOutputPath(const object_lib& objects);

// The first folder of `folders` that holds an executable regular file "conv.exe", joined with the
// name; empty when none does.
std::string FindConverter(const std::vector<std::string>& folders);

struct ConverterRunOptions {
  // The converter multiplies every coordinate by this before it rounds to whole units; passed as
  // "-s SCALE" after "-b" when it is not 1 (without it the output is the file's own units).
  double scale = 1.0;
  int timeout_ms = 120000;  // a converter still running after this is stopped (SIGKILL)
  // Polled about every 50 ms, on the thread that runs the converter, while it runs (the editor
  // keeps its windows alive here, or a measurement on a worker thread looks whether it is still
  // wanted); returning false stops the converter. May be null.
  std::function<bool()> keep_waiting;
};

// The converter's argument vector: (converter, "-b", input, output), with "-s", SCALE inserted
// after "-b" when `scale` is not 1 (SCALE as the shortest "C" text of the value: "0.1", "100").
std::vector<std::string> ConverterArguments(const std::string& converter, const std::string& input,
                                            const std::string& output, double scale);

// Runs the converter `arguments[0]` as a child process with the argument vector `arguments`,
// without a shell, stdin on /dev/null, its stderr collected for messages and its stdout into
// `standard_output` (at most 1 MiB kept; null: stdout on /dev/null), and waits for it. `input`
// names the file converted, for the messages; of `options` the timeout and keep_waiting count (the
// scale is the arguments' business). True when it exited with status 0; otherwise false
// with `error` as RunConverter says.
bool RunConverterProgram(const std::vector<std::string>& arguments, const std::string& input,
                         const ConverterRunOptions& options, std::string* standard_output, std::string& error);

// Runs `converter` as a child process with ConverterArguments (options.scale),
// without a shell, stdin and stdout on /dev/null and its stderr collected, and waits for it.
// True when it exited with status 0. Otherwise false with `error` saying what happened: the
// converter is missing or not executable, could not be started, exited with a non-zero status
// (with the first lines of its stderr), was ended by a signal, or was stopped after the timeout
// or by `keep_waiting` (its process group is then killed and reaped).
bool RunConverter(const std::string& converter, const std::string& input, const std::string& output,
                  const ConverterRunOptions& options, std::string& error);

}  // namespace kyr
