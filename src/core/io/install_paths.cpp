/*
 * Builds the folder lists searched for the converter and the pictures, and returns the first
 * listed folder holding a regular file of that name. ProgramFolder reads /proc/self/exe; an
 * unknown program folder makes BesideBin's entry empty, which FindInFolders skips.
 */
#include "io/install_paths.h"

#include <sys/stat.h>
#include <unistd.h>

namespace kyr {
namespace {

// <prefix>/<below> for a program in <prefix>/bin (any other folder: its parent's <below>).
std::string BesideBin(const std::string& program_folder, const char* below) {
  if (program_folder.empty()) return std::string();
  const size_t slash = program_folder.find_last_of('/');
  // "/usr/bin" gives "/usr/lib/kyr"; "bin" gives "./lib/kyr"; "/" gives "/lib/kyr".
  const std::string prefix = slash == std::string::npos ? "." : program_folder.substr(0, slash);
  return (prefix.empty() ? std::string() : prefix) + "/" + below;
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return "./" + name;
  // "/" and "conv.exe" give "/conv.exe", not "//conv.exe".
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

std::string ProgramFolder() {
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return std::string();
  const std::string exe(path, static_cast<size_t>(n));
  const size_t slash = exe.rfind('/');
  // A program at the root keeps "/" as its folder.
  return slash == std::string::npos ? std::string() : exe.substr(0, slash == 0 ? 1 : slash);
}

std::vector<std::string> ConverterFolders(const std::string& start_folder, const std::string& program_folder) {
  return {start_folder, program_folder, BesideBin(program_folder, "lib/kyr")};
}

std::vector<std::string> AssetFolders(const std::string& start_folder, const std::string& program_folder) {
  return {start_folder, program_folder, BesideBin(program_folder, "share/kyr")};
}

std::string FindInFolders(const std::vector<std::string>& folders, const std::string& name) {
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    const std::string path = Join(folder, name);
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file counts; a folder of that name is
    // passed over.
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return path;
  }
  return std::string();
}

}  // namespace kyr
