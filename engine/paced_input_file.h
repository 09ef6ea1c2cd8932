// An open file that lets the window's events run while it is read: after
// every 16 MiB read it asks a tick whether to go on, so one large file
// neither freezes the window nor holds off a stop. Where the tick says no,
// that read and every later one fail as left unread (kLeftUnread), and the reader leaves
// the file unread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "platform/file_system.h"

namespace quorvex {

class PacedInputFile : public InputFile {
 public:
  static constexpr uint64_t kReadBetweenTicks = uint64_t{16} << 20;

  // tick: false to leave the file.
  PacedInputFile(std::unique_ptr<InputFile> file, std::function<bool()> tick)
      : file_(std::move(file)), tick_(std::move(tick)) {}

  Result<size_t> Read(uint8_t* buffer, size_t max) override {
    if (left_ || !Paced()) return kLeftUnread;
    Result<size_t> got = file_->Read(buffer, max);
    if (got) read_ += *got;
    return got;
  }
  Result<size_t> ReadAt(uint64_t offset, uint8_t* buffer, size_t n) override {
    if (left_ || !Paced()) return kLeftUnread;
    Result<size_t> got = file_->ReadAt(offset, buffer, n);
    if (got) read_ += *got;
    return got;
  }
  void Skip(uint64_t n) override { file_->Skip(n); }
  bool AtEnd() const override { return file_->AtEnd(); }
  uint64_t Position() const override { return file_->Position(); }
  uint64_t Size() const override { return file_->Size(); }
  Result<void> Close() override { return file_->Close(); }

 private:
  // The tick, once 16 MiB have been read since the last one; false once the
  // file is left. It comes before the next read, so nothing read is ever
  // lost to it and a file read to its end needs no tick at its last bytes.
  bool Paced() {
    if (read_ < kReadBetweenTicks) return true;
    read_ = 0;
    if (!tick_()) left_ = true;
    return !left_;
  }

  std::unique_ptr<InputFile> file_;
  std::function<bool()> tick_;
  uint64_t read_ = 0;  // since the last tick
  bool left_ = false;
};

}  // namespace quorvex
