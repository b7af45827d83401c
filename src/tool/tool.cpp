/*
 * Holds the command registry, project load and save, and a small argument parser. Registrar
 * objects push commands into a function-local static table at start-up, before main reads
 * Commands(). ParseArgs splits arguments into positionals and ordered options; Get and Has look
 * them up, and TargetObject and ParseInt check numbers against ranges, throwing InputError.
 */
#include "tool/tool.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "project/project_file.h"

namespace kyr::tool {

static std::vector<Command>& Table() {
  static std::vector<Command> table;
  return table;
}

Registrar::Registrar(const Command& c) { Table().push_back(c); }

const std::vector<Command>& Commands() { return Table(); }

Project LoadProject(const std::string& path) {
  Project project = NewProject();
  std::string error;
  if (!ReadProjectFile(path, *project.maps, *project.objects, error)) throw InputError(error);
  return project;
}

void SaveProject(const Project& project, const std::string& path) {
  std::string error;
  if (!WriteProjectFile(path, *project.maps, *project.objects, error)) throw InputError(error);
}

bool ParsedArgs::Has(const std::string& name) const { return Get(name) != nullptr; }

const Args* ParsedArgs::Get(const std::string& name) const {
  const Args* found = nullptr;
  // The scan goes on after a match, so a repeated option yields its last occurrence.
  for (const auto& o : options)
    if (o.first == name) found = &o.second;
  return found;
}

ParsedArgs ParseArgs(const Args& args, const std::vector<std::pair<std::string, int>>& with_value,
                     const std::vector<std::string>& flags) {
  ParsedArgs out;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Text shorter than three characters or not starting with "--" is positional, so "-", "--" and
    // "-5" pass through.
    if (a.size() < 3 || a.compare(0, 2, "--") != 0) {
      out.positional.push_back(a);
      continue;
    }
    if (std::find(flags.begin(), flags.end(), a) != flags.end()) {
      out.options.push_back({a, {}});
      continue;
    }
    auto it = std::find_if(with_value.begin(), with_value.end(),
                           [&](const auto& p) { return p.first == a; });
    if (it == with_value.end()) throw UsageError("unknown option " + a);
    // Example: "--move" taking 3 values at i = 4 among 7 arguments needs indexes 5 to 7; 4 + 3 >=
    // 7, so it throws.
    if (i + it->second >= args.size()) throw UsageError(a + " needs " + std::to_string(it->second) + " value(s)");
    Args values(args.begin() + i + 1, args.begin() + i + 1 + it->second);
    i += it->second;
    out.options.push_back({a, values});
  }
  return out;
}

int TargetObject(const ParsedArgs& p, const object_lib& objects, bool allow_new) {
  const Args* v = p.Get("--object");
  const std::string text = v ? (*v)[0] : "0";
  int hi = objects.object_count - 1;
  // allow_new admits the object count itself, capped at kMaxObjects - 1; without it an empty
  // project gives hi = -1 and the error below.
  if (allow_new) hi = std::min(objects.object_count, kMaxObjects - 1);
  if (hi < 0) throw InputError("bad value for --object: " + text + " (the project has no objects)");
  return ParseInt("--object", text, 0, hi);
}

int ParseInt(const std::string& option, const std::string& text, int lo, int hi) {
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || v < lo || v > hi)
    throw InputError("bad value for " + option + ": " + text + " (expected " + std::to_string(lo) +
                     " … " + std::to_string(hi) + ")");
  return static_cast<int>(v);
}

}  // namespace kyr::tool
