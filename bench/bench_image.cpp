// Importing pictures of today's formats into a texture slot: a 256 by 256 PNG with alpha (the
// largest that loads without fitting), decoded from memory and loaded from its file as the bitmap
// dialog's "OK" and kyr-tool add-texture do; and the fitting of a 1024 by 1024 picture.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_support.h"
#include "export/png_image.h"
#include "image/image_decode.h"
#include "image/image_fit.h"
#include "image/image_slot.h"
#include "io/file_io.h"

namespace kyr {
namespace {

// The PNG of slot 0 of the benchmark project: 256 by 256, RGBA (its mask as alpha), contents
// varied so that it does not compress into a pattern.
const std::vector<uint8_t>& Png256() {
  static const std::vector<uint8_t> png = [] {
    const Project p = BuildProject(0, 1);
    std::vector<uint8_t> bytes;
    std::string error;
    if (!EncodeSlotPng(*p.maps, 0, bytes, error)) bytes.clear();
    return bytes;
  }();
  return png;
}

void BM_DecodePng_256(benchmark::State& state) {
  const std::vector<uint8_t>& png = Png256();
  RgbaImage image;
  std::string error;
  for (auto _ : state) {
    if (!DecodeImage(png, "bench.png", image, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(image.rgba.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(png.size()));
}
BENCHMARK(BM_DecodePng_256);

void BM_ImportPngFile_256(benchmark::State& state) {
  const std::string path = Files().path + "/texture-256.png";
  std::string error;
  if (!WriteFileAtomically(path, Png256(), error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  Project p = NewProject();
  p.maps->texture_count = 1;
  for (auto _ : state) {
    const BitmapLoadResult r = LoadTextureFile(*p.maps, 0, kPurposeImage, path, FitPolicy::Refuse);
    if (!r.ok) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(p.maps->mask_data[0].data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Png256().size()));
}
BENCHMARK(BM_ImportPngFile_256);

void BM_FitImage_1024(benchmark::State& state) {
  RgbaImage big;
  big.width = big.height = 1024;
  big.has_alpha = true;
  big.rgba.resize(size_t(1024) * 1024 * 4);
  for (size_t i = 0; i < big.rgba.size(); ++i) big.rgba[i] = uint8_t(i * 7 + i / 4093);
  for (auto _ : state) {
    RgbaImage fitted = ScaleImage(big, 256, 256);
    benchmark::DoNotOptimize(fitted.rgba.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 1024 * 1024);
}
BENCHMARK(BM_FitImage_1024);

}  // namespace
}  // namespace kyr
