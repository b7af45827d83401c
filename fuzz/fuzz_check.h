#pragma once
// What every fuzz entry point shares. Each target defines LLVMFuzzerTestOneInput; built with
// libFuzzer it is fuzzed, built with run_inputs.cpp it runs a list of files and folders.
//
// A broken promise of a reader (a refused input that changed the project, a round trip that gives
// other bytes) is reported with FUZZ_CHECK, which prints the reason and aborts: libFuzzer keeps the
// input as a crash, the plain runner fails.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

#define FUZZ_CHECK(condition, what)                                                      \
  do {                                                                                    \
    if (!(condition)) {                                                                   \
      std::fprintf(stderr, "%s:%d: check failed: %s: %s\n", __FILE__, __LINE__, #condition, \
                   std::string(what).c_str());                                            \
      std::abort();                                                                       \
    }                                                                                     \
  } while (0)
