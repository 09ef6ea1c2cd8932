// An executable file as the self-check and quorvex-stamp read it: its size
// and its bytes at any offset. The format's walk (loaded_image.h) and the
// digest (file_digest.h) read only through this, so that they run alike on
// POSIX (pread) and on Windows (ReadFile at an offset); quorvex-stamp, on the
// build machine, stamps a Windows program through the same walk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace quorvex::integrity {

class ImageFile {
 public:
  virtual ~ImageFile() = default;

  // The file's size when it was opened.
  virtual uint64_t Size() const = 0;
  // Reads exactly `size` bytes at `offset`; false when the system fails the
  // read or the file ends sooner (on POSIX errno tells why).
  virtual bool ReadAt(uint64_t offset, uint8_t* into, size_t size) = 0;
};

// Opens a regular file for reading: a POSIX path, or on Windows a path in
// UTF-8. Null when it cannot be opened or is not a regular file.
std::unique_ptr<ImageFile> OpenImageFile(const std::string& path);

// The very file of the running program (/proc/self/exe, or on Windows the
// module's file name); null when it cannot be opened.
std::unique_ptr<ImageFile> OpenOwnImageFile();

}  // namespace quorvex::integrity
