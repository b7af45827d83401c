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
  int timeout_ms = 120000;  // a converter still running after this is stopped (SIGKILL)
  // Polled about every 50 ms while the converter runs (the editor keeps its windows alive here);
  // returning false stops the converter. May be null.
  std::function<bool()> keep_waiting;
};

// Runs `converter` as a child process with the argument vector (converter, "-b", input, output),
// without a shell, stdin and stdout on /dev/null and its stderr collected, and waits for it.
// True when it exited with status 0. Otherwise false with `error` saying what happened: the
// converter is missing or not executable, could not be started, exited with a non-zero status
// (with the first lines of its stderr), was ended by a signal, or was stopped after the timeout
// or by `keep_waiting` (its process group is then killed and reaped).
bool RunConverter(const std::string& converter, const std::string& input, const std::string& output,
                  const ConverterRunOptions& options, std::string& error);

}  // namespace kyr
