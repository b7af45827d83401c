#pragma once
// Little-endian reads and writes over byte buffers. Reads past the end return 0 and set a sticky
// failure flag that the caller checks once per record; `offset()` then still tells where the
// record started to fail.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kyr {

class ByteCursor {
 public:
  ByteCursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  explicit ByteCursor(const std::vector<uint8_t>& bytes) : ByteCursor(bytes.data(), bytes.size()) {}

  bool failed() const { return failed_; }
  size_t offset() const { return pos_; }
  size_t remaining() const { return size_ - pos_; }
  size_t size() const { return size_; }

  // True when n more bytes can be read; otherwise sets the failure flag.
  bool Need(size_t n) {
    if (failed_ || n > size_ - pos_) failed_ = true;
    return !failed_;
  }
  void Seek(size_t pos) {
    if (pos > size_) failed_ = true;
    else pos_ = pos;
  }
  void Skip(size_t n) {
    if (Need(n)) pos_ += n;
  }
  uint8_t U8() { return Need(1) ? data_[pos_++] : 0; }
  uint16_t U16() {
    if (!Need(2)) return 0;
    const uint16_t v = uint16_t(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  uint32_t U32() {
    if (!Need(4)) return 0;
    const uint32_t v = uint32_t(data_[pos_]) | (uint32_t(data_[pos_ + 1]) << 8) |
                       (uint32_t(data_[pos_ + 2]) << 16) | (uint32_t(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  // Copies n bytes; on failure `out` is left untouched.
  bool Bytes(void* out, size_t n) {
    if (!Need(n)) return false;
    if (n == 0) return true;  // `out` may be the null data of an empty block
    std::memcpy(out, data_ + pos_, n);
    pos_ += n;
    return true;
  }
  const uint8_t* Here() const { return data_ + pos_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool failed_ = false;
};

class ByteWriter {
 public:
  explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}
  void U8(uint8_t v) { out_.push_back(v); }
  void I16(int16_t v) {
    const uint16_t u = static_cast<uint16_t>(v);
    out_.push_back(uint8_t(u & 0xFF));
    out_.push_back(uint8_t(u >> 8));
  }
  void I32(int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out_.push_back(uint8_t((u >> (8 * i)) & 0xFF));
  }
  void Bytes(const void* p, size_t n) {
    if (n == 0) return;
    const uint8_t* b = static_cast<const uint8_t*>(p);
    out_.insert(out_.end(), b, b + n);
  }
  void Fill(uint8_t v, size_t n) { out_.insert(out_.end(), n, v); }
  size_t size() const { return out_.size(); }

 private:
  std::vector<uint8_t>& out_;
};

}  // namespace kyr
