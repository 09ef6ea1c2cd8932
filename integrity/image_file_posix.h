// ImageFile over an open POSIX file descriptor, which it does not close.
#pragma once

#include "integrity/image_file.h"

namespace quorvex::integrity {

class DescriptorImageFile : public ImageFile {
 public:
  DescriptorImageFile(int fd, uint64_t size) : fd_(fd), size_(size) {}

  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, uint8_t* into, size_t size) override;

 protected:
  int fd_;

 private:
  uint64_t size_;
};

}  // namespace quorvex::integrity
