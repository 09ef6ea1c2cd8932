#include "integrity/file_digest.h"

#include <nettle/sha2.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace quorvex::integrity {

bool DigestWithFieldMasked(int fd, uint64_t size, uint64_t field_offset, size_t field_size,
                           Digest& digest) {
  constexpr size_t kChunk = 1 << 20;
  std::vector<uint8_t> buffer(kChunk);
  const uint64_t field_end = field_offset + field_size;
  sha256_ctx context;
  sha256_init(&context);
  for (uint64_t position = 0; position < size;) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(kChunk, size - position));
    const ssize_t got = pread(fd, buffer.data(), want, static_cast<off_t>(position));
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) {  // shorter than it was a moment ago
      errno = EIO;
      return false;
    }
    const uint64_t end = position + static_cast<uint64_t>(got);
    const uint64_t mask_from = std::max(position, field_offset);
    const uint64_t mask_to = std::min(end, field_end);
    if (mask_from < mask_to) {
      std::memset(buffer.data() + (mask_from - position), 0,
                  static_cast<size_t>(mask_to - mask_from));
    }
    sha256_update(&context, static_cast<size_t>(got), buffer.data());
    position = end;
  }
  sha256_digest(&context, digest.size(), digest.data());
  return true;
}

}  // namespace quorvex::integrity
