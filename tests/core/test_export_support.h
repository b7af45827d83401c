#pragma once
// What the export tests share: exporting a test scene, the JSON of a .glb or .gltf, and the
// Khronos glTF validator run through node.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "export/export.h"
#include "test_render_scene.h"
#include "test_support.h"

namespace kyr::testing {

inline bool HaveNode() { return std::system("command -v node >/dev/null 2>&1") == 0; }

// The validator's report of `path`: its first line "errors=E warnings=W …" and its messages.
inline ToolRun Validate(const std::string& path) {
  const std::string cmd = std::string("node '") + KYR_GLTF_VALIDATOR + "' '" + path + "'";
  ToolRun r;
  FILE* pipe = popen((cmd + " 2>&1").c_str(), "r");
  char buffer[4096];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe)) r.out += buffer;
  const int raw = pipe ? pclose(pipe) : -1;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

#define EXPECT_VALID_GLTF(path)                                                                     \
  do {                                                                                              \
    const ToolRun report = Validate(path);                                                          \
    EXPECT_EQ(report.status, 0) << path << ":\n" << report.out;                                     \
    EXPECT_EQ(report.out.rfind("errors=0 warnings=0 ", 0), 0u) << path << ":\n" << report.out;      \
  } while (0)

#define REQUIRE_NODE()                                                                              \
  if (!HaveNode()) GTEST_SKIP() << "node is not installed here, so the glTF validator cannot run"

inline bool Export(const Scene& s, const std::string& path, ExportOptions options, ExportResult& result) {
  std::string error;
  ExportFormatOf(path, options.format);
  const bool ok = ExportProject(path, s.maps, s.objects, options, result, error);
  EXPECT_TRUE(ok) << error;
  return ok;
}

// The JSON of a .gltf, or of a .glb's first chunk.
inline nlohmann::json GltfJson(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadFile(path);
  if (bytes.size() > 20 && std::memcmp(bytes.data(), "glTF", 4) == 0) {
    const uint32_t length = bytes[12] | bytes[13] << 8 | bytes[14] << 16 | uint32_t(bytes[15]) << 24;
    return nlohmann::json::parse(bytes.begin() + 20, bytes.begin() + 20 + length);
  }
  return nlohmann::json::parse(bytes.begin(), bytes.end());
}

}  // namespace kyr::testing
