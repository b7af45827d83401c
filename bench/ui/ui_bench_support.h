#pragma once
// What the window benchmarks share: a built project put into a running editor as a read would.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_support.h"
#include "project/project_file.h"
#include "ui/change_hub.h"
#include "ui/editor.h"

// Puts a project of `objects` objects and `textures` textures into `ed`, unmodified, and tells
// the windows.
inline void PutBuiltProject(kyr::ui::Editor& ed, int objects, int textures, benchmark::State& state) {
  const auto p = std::make_unique<kyr::Project>(kyr::BuildProject(objects, textures));
  kyr::ProjectFileData data;
  std::string error;
  if (!kyr::ParseProjectFile(kyr::SerializeProject(*p->maps, *p->objects), data, error)) state.SkipWithError(error.c_str());
  kyr::ApplyProjectFile(std::move(data), ed.maps(), ed.objects());
  ed.hub()->MarkClean();
  emit ed.hub()->projectReplaced();
}
