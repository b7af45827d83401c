#pragma once
// Helpers shared by the core tests: a temporary folder removed at the end of the test, running
// kyr-tool, and small file helpers.

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kyr::testing {

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/kyr-test-XXXXXX";
    path_ = mkdtemp(tmpl);
  }
  ~TempDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::vector<std::string> ListDir(const std::string& path) {
  std::vector<std::string> names;
  if (DIR* d = opendir(path.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A folder in memory (tmpfs) when there is one, else under /tmp; its files and the folder are
// removed at the end. Writes there do not wait for the disk.
class MemoryTempDir {
 public:
  explicit MemoryTempDir(const std::string& prefix) {
    for (const char* base : {"/dev/shm", "/tmp"}) {
      std::string tmpl = std::string(base) + "/" + prefix + "-XXXXXX";
      if (mkdtemp(tmpl.data())) {
        path_ = tmpl;
        return;
      }
    }
  }
  ~MemoryTempDir() {
    for (const std::string& name : ListDir(path_)) unlink((path_ + "/" + name).c_str());
    rmdir(path_.c_str());
  }
  MemoryTempDir(const MemoryTempDir&) = delete;
  MemoryTempDir& operator=(const MemoryTempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct ToolRun {
  int status = -1;
  std::string out, err;
};

// Runs kyr-tool with the arguments (each quoted for the shell) and collects its output.
inline ToolRun RunTool(const std::vector<std::string>& args) {
  char outp[] = "/tmp/kyr-tool-out-XXXXXX";
  char errp[] = "/tmp/kyr-tool-err-XXXXXX";
  close(mkstemp(outp));
  close(mkstemp(errp));
  std::string cmd = std::string("'") + KYR_TOOL + "'";
  for (const std::string& a : args) {
    std::string q;
    for (char c : a) q += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    cmd += " '" + q + "'";
  }
  cmd += std::string(" >") + outp + " 2>" + errp;
  ToolRun r;
  const int raw = std::system(cmd.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  auto slurp = [](const char* p) {
    std::ifstream f(p);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  r.out = slurp(outp);
  r.err = slurp(errp);
  std::remove(outp);
  std::remove(errp);
  return r;
}

}  // namespace kyr::testing
