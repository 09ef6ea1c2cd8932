/*
 * Stamps an executable in place, so that the self-check can later recognise it. StampFile reads
 * the whole file to find its single marker, maps the block's file offset to its load address, and
 * writes that address into the block. Only then does it digest the loaded image, through the same
 * descriptor, and write the digest as the last step. The result is an empty string on success,
 * otherwise a message that begins with the path.
 */
#include "integrity/stamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

#include "integrity/file_digest.h"
#include "integrity/image_file_posix.h"
#include "integrity/loaded_image.h"
#include "integrity/stamp_block.h"

namespace quorvex::integrity {
namespace {

std::string Failure(const std::string& path, const std::string& what) { return path + ": " + what; }

// Takes the reason from errno, so it has to follow the failed call before anything else can change
// errno.
std::string SystemFailure(const std::string& path, const char* doing) {
  return Failure(path, std::string(doing) + ": " + std::strerror(errno));
}

bool ReadAll(int fd, uint64_t size, std::string& bytes) {
  bytes.resize(static_cast<size_t>(size));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got =
        pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // pread returns 0 at the end of the file without setting errno, as when the file shrank
      // after fstat. EIO gives SystemFailure a reason to print.
      if (got == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(got);
  }
  return true;
}

// pwrite may write less than asked, so the loop goes on from what was written and repeats a call
// that a signal interrupted.
bool WriteAt(int fd, uint64_t offset, const void* data, size_t size) {
  const auto* from = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t put = pwrite(fd, from + done, size - done, static_cast<off_t>(offset + done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

class OpenFile {
 public:
  explicit OpenFile(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_CLOEXEC)) {}
  ~OpenFile() {
    if (fd_ >= 0) close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int get() const { return fd_; }
  // Closes now, to see a failure of the last write.
  bool Close() {
    const int fd = fd_;
    // Cleared before closing, so the destructor does not close the number again, which may by then
    // belong to another file.
    fd_ = -1;
    return close(fd) == 0;
  }

 private:
  int fd_;
};

}  // namespace

std::string StampFile(const std::string& posix_path) {
  OpenFile file(posix_path);
  if (file.get() < 0) return SystemFailure(posix_path, "cannot open");
  struct stat st {};
  if (fstat(file.get(), &st) != 0) return SystemFailure(posix_path, "cannot query");
  if (!S_ISREG(st.st_mode)) return Failure(posix_path, "not a regular file");
  std::string bytes;
  const auto size = static_cast<uint64_t>(st.st_size);
  if (!ReadAll(file.get(), size, bytes)) return SystemFailure(posix_path, "cannot read");

  const std::string_view marker(QUORVEX_STAMP_MARKER, kMarkerSize);
  const size_t block = bytes.find(marker);
  // A marker too near the end of the file cannot begin a whole block; without this test the memcpy
  // below would read past the buffer.
  if (block == std::string::npos || bytes.size() - block < sizeof(StampBlock)) {
    return Failure(posix_path, "no stamp block (the program does not link in its self-check)");
  }
  // Searching from one byte further on finds any second occurrence, even one that overlaps the
  // first.
  if (bytes.find(marker, block + 1) != std::string::npos) {
    return Failure(posix_path,
                   "the stamp marker occurs more than once; the check would not know "
                   "which block is its own");
  }

  DescriptorImageFile image_file(file.get(), size);
  LoadedImage image;
  const ImageRead read = ReadLoadedImage(image_file, image);
  if (read == ImageRead::kUnreadable) return SystemFailure(posix_path, "cannot read");
  if (read == ImageRead::kMalformed) return Failure(posix_path, "malformed ELF or PE headers");
  // The whole block must lie in one segment, since CheckOpenFile later turns this address back
  // into an offset under the same condition.
  const std::optional<uint64_t> address = AddressOfOffset(image, block, sizeof(StampBlock));
  if (!address) {
    return Failure(posix_path,
                   "the stamp block lies outside the loaded segments, where strip could "
                   "remove it");
  }
  StampBlock filled;
  std::memcpy(&filled, bytes.data() + block, sizeof filled);
  SetBlockAddress(filled, *address);
  // The address has to be in the file before the digest is taken: the check digests the file with
  // the address filled in, and only the digest field is passed as the exception.
  if (!WriteAt(file.get(), block + kAddressField, filled.address, kAddressSize)) {
    return SystemFailure(posix_path, "cannot write");
  }
  Digest digest;
  if (!DigestLoadedImage(image_file, image, {block + kDigestField, kDigestSize}, digest)) {
    return SystemFailure(posix_path, "cannot read");
  }
  // Close runs only if the write succeeded, and its own failure counts as a failed write;
  // otherwise the destructor closes the file.
  if (!WriteAt(file.get(), block + kDigestField, digest.data(), digest.size()) || !file.Close()) {
    return SystemFailure(posix_path, "cannot write");
  }
  return std::string();
}

}  // namespace quorvex::integrity
