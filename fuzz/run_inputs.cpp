// The plain runner of a fuzz target: runs LLVMFuzzerTestOneInput once over every file named on the
// command line and every file below every folder named (in name order; hidden files and READMEs
// in folders are left out), each input in a heap block of exactly its size so that a sanitizer
// build sees any read past its end. Exit status 0 when all ran, 1 when a path is missing or
// unreadable; a broken check aborts.
//
//   fuzz_<target>_inputs PATH...

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_check.h"

namespace {

bool Collect(const std::string& path, std::vector<std::string>& files) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    std::fprintf(stderr, "%s: not found\n", path.c_str());
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    files.push_back(path);
    return true;
  }
  DIR* dir = ::opendir(path.c_str());
  if (!dir) {
    std::fprintf(stderr, "%s: cannot list the folder\n", path.c_str());
    return false;
  }
  std::vector<std::string> names;
  while (dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    // Hidden files (.gitkeep of an empty folder) and READMEs are not inputs.
    if (name[0] != '.' && name.rfind("README", 0) != 0) names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  bool ok = true;
  for (const std::string& name : names) ok &= Collect(path + "/" + name, files);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  bool ok = true;
  for (int i = 1; i < argc; ++i) ok &= Collect(argv[i], files);
  for (const std::string& file : files) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s: cannot read\n", file.c_str());
      ok = false;
      continue;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::printf("%s (%zu bytes)\n", file.c_str(), bytes.size());
    std::fflush(stdout);
    const std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    LLVMFuzzerTestOneInput(exact.get(), bytes.size());
  }
  std::printf("%zu inputs\n", files.size());
  return ok ? 0 : 1;
}
