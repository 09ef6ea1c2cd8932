// Cuts a fuzzer's byte string into the pieces a target needs. Every read
// succeeds: past the end it gives zeros and empty pieces, so any input is a
// valid case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quorvex::fuzz {

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint16_t Word() { return static_cast<uint16_t>(Byte() << 8 | Byte()); }
  // A piece whose length is given by the byte in front of it.
  std::string_view Counted() { return Take(Byte()); }
  // Up to the next NUL (dropped), or the rest.
  std::string_view UpToNul() {
    size_t end = at_;
    while (end < size_ && data_[end] != 0) ++end;
    std::string_view piece = Take(end - at_);
    if (at_ < size_) ++at_;
    return piece;
  }
  std::string_view Rest() { return Take(size_ - at_); }

 private:
  std::string_view Take(size_t n) {
    if (n > size_ - at_) n = size_ - at_;
    std::string_view piece(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return piece;
  }

  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace quorvex::fuzz
