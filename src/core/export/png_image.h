#pragma once
// Texture slots as PNG files, encoded by libpng.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "model/project_model.h"

namespace kyr {

// The PNG of texture slot `slot`: RGB, or RGBA with the mask as alpha for a slot with a mask
// (kind 2 with its whole mask), rows top to bottom as the slot holds them. False with `error`
// saying why when the slot holds no drawable picture or the encoder fails.
bool EncodeSlotPng(const mapping_lib& maps, int slot, std::vector<uint8_t>& png, std::string& error);

// A picture as a PNG: `rows` holds height rows of width × channels bytes, red, green, blue (and
// alpha when channels is 4), top to bottom. False with `error` saying why when the encoder fails.
bool EncodeRgbPng(const std::vector<uint8_t>& rows, int width, int height, int channels,
                  std::vector<uint8_t>& png, std::string& error);

// What is done with PNG i once it is made, on the thread that made it (the bytes are gone
// afterwards); false with `error` saying why stops the encoding.
using PngSink = std::function<bool(size_t i, std::vector<uint8_t>& png, std::string& error)>;

// The PNGs of some texture slots, encoded on a thread of their own from construction on, so the
// caller writes the rest of an export meanwhile; Wait's caller encodes the ones still left
// beside that thread. Each PNG goes to `sink`. The slots must not change until Wait returns.
class SlotPngs {
 public:
  SlotPngs(const mapping_lib& maps, std::vector<int> slots, PngSink sink);
  ~SlotPngs();
  SlotPngs(const SlotPngs&) = delete;
  SlotPngs& operator=(const SlotPngs&) = delete;

  // Waits for every PNG; false with `error` saying which slot failed and why.
  bool Wait(std::string& error);
  const std::vector<int>& slots() const { return slots_; }

 private:
  void EncodeSome();

  const mapping_lib& maps_;
  std::vector<int> slots_;
  PngSink sink_;
  std::vector<std::string> errors_;  // per slot: why its PNG failed
  std::atomic<size_t> next_{0};      // the next slot to take
  std::atomic<bool> failed_{false};  // some PNG failed (or the export ended): take no more
  std::thread thread_;
};

}  // namespace kyr
