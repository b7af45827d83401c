#pragma once
// kyr-tool's common ground: the command table, errors with their exit status, and the project
// load and save that every command shares.
//
// Exit status: 0 success; 1 bad input (one line "kyr-tool: <file>: <reason>" on stderr, and no
// output file written); 2 unknown option or wrong argument count (a usage line).

#include <stdexcept>
#include <string>
#include <vector>

#include "model/project_model.h"

namespace kyr::tool {

using Args = std::vector<std::string>;

struct Command {
  const char* name;
  const char* usage;  // arguments after the command name
  int (*run)(const Args& args);
};

// Each command file registers its commands at start-up.
struct Registrar {
  explicit Registrar(const Command& c);
};
const std::vector<Command>& Commands();

// Bad input: exit status 1.
struct InputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// Bad usage: exit status 2, the command's usage line is printed.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Loads a project file; InputError names the file and the reason.
Project LoadProject(const std::string& path);
// Saves all or nothing; InputError on failure.
void SaveProject(const Project& project, const std::string& path);

// Splits arguments into positional ones and options. `with_value` lists the options that take
// values and how many; `flags` the options without. Anything else starting with "--" is a
// UsageError.
struct ParsedArgs {
  Args positional;
  std::vector<std::pair<std::string, Args>> options;  // in the order given
  bool Has(const std::string& name) const;
  const Args* Get(const std::string& name) const;  // the last occurrence
};
ParsedArgs ParseArgs(const Args& args, const std::vector<std::pair<std::string, int>>& with_value,
                     const std::vector<std::string>& flags);

// The object an option `--object N` names (default 0): an existing object; `allow_new` also admits
// N = object count (below 256), for a command that adds it. InputError otherwise.
int TargetObject(const ParsedArgs& p, const object_lib& objects, bool allow_new = false);

// Whole-number option values; InputError "bad value for --name: text" when the text is not a
// number in [lo, hi].
int ParseInt(const std::string& option, const std::string& text, int lo, int hi);

}  // namespace kyr::tool
