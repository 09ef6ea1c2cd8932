// The part of an open file that is the same on every system: a read position,
// and never a byte past the size the file had when it was opened, so a
// growing file or a device cannot hold a search. A system's file supplies one
// positioned read and the close.
#pragma once

#include <algorithm>

#include "platform/file_system.h"

namespace quorvex {

class BoundedInputFile : public InputFile {
 public:
  explicit BoundedInputFile(uint64_t size) : size_(size) {}

  Result<size_t> Read(uint8_t* buffer, size_t max) override {
    Result<size_t> got = ReadAt(position_, buffer, max);
    if (!got) return got;
    if (*got == 0) ended_ = true;  // shrank since it was opened
    position_ += *got;
    return got;
  }

  Result<size_t> ReadAt(uint64_t offset, uint8_t* buffer, size_t n) override {
    if (offset >= size_) return size_t{0};
    n = static_cast<size_t>(std::min<uint64_t>(n, size_ - offset));
    size_t done = 0;
    while (done < n) {
      Result<size_t> got = ReadOnce(offset + done, buffer + done, n - done);
      if (!got) return got;
      if (*got == 0) break;
      done += *got;
    }
    return done;
  }

  void Skip(uint64_t n) override { position_ = std::min(size_, position_ + n); }
  bool AtEnd() const override { return ended_ || position_ >= size_; }
  uint64_t Position() const override { return position_; }
  uint64_t Size() const override { return size_; }

 protected:
  // One read of up to n bytes at offset: how many were read, 0 at the end.
  virtual Result<size_t> ReadOnce(uint64_t offset, uint8_t* buffer, size_t n) = 0;

 private:
  uint64_t size_;
  uint64_t position_ = 0;
  bool ended_ = false;
};

}  // namespace quorvex
