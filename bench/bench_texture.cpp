// BMP decoding of a texture at the size limit, as the bitmap dialog's click and "OK" do it.
#include <benchmark/benchmark.h>

#include <vector>

#include "texture/bmp_reader.h"
#include "texture/bmp_writer.h"
#include "texture/texture_slots.h"

namespace {

// Builds a 256 by 256 24-bit BMP in memory from pixels whose bytes step by 7 and wrap at 256, with
// source rows packed at 768 bytes.
std::vector<uint8_t> File256() {
  std::vector<uint8_t> pixels(256 * 256 * 3);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7);
  return kyr::EncodeBmp24(pixels.data(), 256, 256, 256 * 3);
}

void BM_DecodeBmp24_256(benchmark::State& state) {
  // The file is encoded once, outside the loop, so that only decoding is timed.
  const std::vector<uint8_t> file = File256();
  kyr::BmpPicture picture;
  std::string error;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kyr::DecodeBmp(file, kyr::kImageBits, picture, error));
    benchmark::DoNotOptimize(picture.pixels.data());
  }
  // The rate counts the whole encoded file per iteration, headers included.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(BM_DecodeBmp24_256);

void BM_CheckBitmap_256(benchmark::State& state) {
  const std::vector<uint8_t> file = File256();
  // Only the check runs here, with no decoding.
  for (auto _ : state)
    benchmark::DoNotOptimize(kyr::CheckBitmap(file.data(), file.size(), kyr::kPurposeImage, 0, 0));
}
BENCHMARK(BM_CheckBitmap_256);

}  // namespace
