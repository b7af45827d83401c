#pragma once
// What the tests of mesh files through the real converter share: the converter's path, a target
// project of one empty object, and the import as the dialog and kyr-tool run it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "import/import_mesh.h"
#include "model/project_model.h"
#include "test_support.h"

namespace kyr::testing {

#ifdef KYR_CONV
inline const std::string kConv = KYR_CONV;
#else
inline const std::string kConv;
#endif
inline const std::string kMeshCorpus = std::string(KYR_CORPUS) + "/mesh/";

inline bool HaveConverter() { return !kConv.empty() && ::access(kConv.c_str(), X_OK) == 0; }

#define REQUIRE_CONVERTER() \
  if (!kyr::testing::HaveConverter()) GTEST_SKIP() << "conv.exe was not built (assimp or meshoptimizer missing)"

// A project with one empty object of one frame, the import target.
inline Project OneObject() {
  Project p = NewProject();
  InitialiseProject(*p.maps, *p.objects, "");
  p.objects->object_count = 1;
  p.objects->frame_count[0] = 1;
  return p;
}

struct Imported {
  bool ok = false;
  std::string error;
  MeshTextureReport textures;
};

// The real converter writing into `work`.
inline MeshImportOptions Options(const TempDir& work, MeshConversion conversion = {}) {
  MeshImportOptions options;
  options.converter = kConv;
  options.output = work / "obj.$$$";
  options.conversion = conversion;
  return options;
}

// Imports `path` into frame `frame` of object 0, the converter's outputs in `work`.
inline Imported Import(Project& p, const std::string& path, const TempDir& work, MeshConversion conversion = {},
                       int frame = 0) {
  const MeshImportOptions options = Options(work, conversion);
  Imported r;
  ImportReport report;
  r.ok = ImportMeshFile(path, *p.maps, *p.objects, 0, frame, options, report, r.textures, r.error);
  return r;
}

}  // namespace kyr::testing
