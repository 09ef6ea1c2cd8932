#include "integrity/self_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "integrity/file_digest.h"
#include "integrity/integrity_texts.h"
#include "integrity/loaded_image.h"

namespace quorvex {
namespace {

bool IsEmpty(const uint8_t (&digest)[integrity::kDigestSize]) {
  return std::all_of(std::begin(digest), std::end(digest), [](uint8_t b) { return b == 0; });
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

IntegrityVerdict CheckExecutableFile(const std::string& posix_path,
                                     const integrity::StampBlock& block) {
  if (IsEmpty(block.digest)) return IntegrityVerdict::kNotStamped;
  const FileDescriptor file(open(posix_path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return IntegrityVerdict::kUnreadable;
  struct stat st {};
  if (fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) return IntegrityVerdict::kUnreadable;
  integrity::LoadedImage image;
  switch (integrity::ReadLoadedImage(file.get(), static_cast<uint64_t>(st.st_size), image)) {
    case integrity::ImageRead::kRead:
      break;
    case integrity::ImageRead::kUnreadable:
      return IntegrityVerdict::kUnreadable;
    case integrity::ImageRead::kMalformed:
      return IntegrityVerdict::kModified;
  }
  const std::optional<uint64_t> at = integrity::OffsetOfAddress(
      image, integrity::BlockAddress(block), sizeof(integrity::StampBlock));
  if (!at) return IntegrityVerdict::kModified;  // the block is not where it was stamped
  integrity::Digest digest;
  if (!integrity::DigestLoadedImage(
          file.get(), image, {*at + integrity::kDigestField, integrity::kDigestSize}, digest)) {
    return IntegrityVerdict::kUnreadable;
  }
  return std::memcmp(digest.data(), block.digest, digest.size()) == 0 ? IntegrityVerdict::kIntact
                                                                      : IntegrityVerdict::kModified;
}

const char* VerdictMessage(IntegrityVerdict verdict) {
  switch (verdict) {
    case IntegrityVerdict::kIntact:
      return nullptr;
    case IntegrityVerdict::kModified:
      return integrity_texts::kExecutableModified;
    case IntegrityVerdict::kNotStamped:
      return integrity_texts::kExecutableNotStamped;
    case IntegrityVerdict::kUnreadable:
      return integrity_texts::kExecutableUnreadable;
  }
  return integrity_texts::kExecutableModified;
}

bool StartAllowed(IntegrityVerdict verdict) {
  if (const char* message = VerdictMessage(verdict)) std::fprintf(stderr, "%s\n", message);
  return verdict == IntegrityVerdict::kIntact || verdict == IntegrityVerdict::kUnreadable;
}

}  // namespace quorvex
