/*
 * Opens regular files read-only and reads exact ranges from them with pread, which leaves the
 * descriptor's file position alone. The descriptor passes to an object that closes it when
 * destroyed.
 */
#include "integrity/image_file_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quorvex::integrity {
namespace {

// A file opened here, closed with it.
class OwnedImageFile : public DescriptorImageFile {
 public:
  using DescriptorImageFile::DescriptorImageFile;
  ~OwnedImageFile() override { close(fd_); }
  OwnedImageFile(const OwnedImageFile&) = delete;
  OwnedImageFile& operator=(const OwnedImageFile&) = delete;
};

}  // namespace

bool DescriptorImageFile::ReadAt(uint64_t offset, uint8_t* into, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t got = pread(fd_, into + done, size - done, static_cast<off_t>(offset + done));
    // A signal before any data arrived is no failure, so the same range is asked for again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) {  // shorter than it was a moment ago
      // pread reports the end of the file without setting errno, so a reason is supplied for the
      // caller.
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(got);
  }
  return true;
}

std::unique_ptr<ImageFile> OpenImageFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  // The check is made on the open descriptor, so it concerns the very file that will be read.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<OwnedImageFile>(fd, static_cast<uint64_t>(st.st_size));
}

std::unique_ptr<ImageFile> OpenOwnImageFile() { return OpenImageFile("/proc/self/exe"); }

}  // namespace quorvex::integrity
