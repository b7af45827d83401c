#pragma once
// The figures of the information window's "Project" page. They count 30 bytes per object and
// texture record (the file has 32) and leave out the 52-byte header, so "file size" is an
// estimate in KiB, rounded down. A project with frames the classic layout cannot hold adds its
// frames block (project_file.h); for one without, the figures are the classic ones.

#include <cstdint>
#include <string>

#include "model/project_model.h"

namespace kyr {

struct ProjectFigures {
  int64_t texture_number = 0;
  int64_t object_number = 0;
  int64_t texture_size = 0;         // Σ 3 w h, plus w h for each masked texture
  int64_t texture_description = 0;  // 30 T
  int64_t object_size = 0;          // Σ 60 F + 12 N
  int64_t object_description = 0;   // 30 M
  int64_t frames_block = 0;         // the frames block's bytes; 0 when the file has none
  int64_t file_size = 0;            // (all five above) / 1024, rounded down
  int64_t file_bytes = 0;           // all five above: the bytes file_size counts in KiB
};

ProjectFigures ComputeProjectFigures(const mapping_lib& maps, const object_lib& objects);

// A byte count as people read it: "262 bytes" ("1 byte") below 10 KiB, then KiB and from 10 MiB
// on MiB, with one decimal rounded down and none when it is 0 ("12.5 KiB", "256 KiB").
std::string ByteSizeText(int64_t bytes);
// The exact count: "262144 bytes".
std::string ExactByteSizeText(int64_t bytes);

}  // namespace kyr
