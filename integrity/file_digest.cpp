#include "integrity/file_digest.h"

#include <nettle/sha2.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace quorvex::integrity {
namespace {

void ZeroOverlap(std::vector<uint8_t>& buffer, uint64_t position, uint64_t end, FileRange field) {
  const uint64_t from = std::max(position, field.offset);
  const uint64_t to = std::min(end, field.offset + field.size);
  if (from < to) {
    std::memset(buffer.data() + (from - position), 0, static_cast<size_t>(to - from));
  }
}

void UpdateWithNumber(sha256_ctx& context, uint64_t value) {
  uint8_t bytes[8];
  for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  sha256_update(&context, sizeof bytes, bytes);
}

}  // namespace

bool DigestLoadedImage(int fd, const LoadedImage& image, FileRange zeroed, Digest& digest) {
  constexpr size_t kChunk = 1 << 20;
  std::vector<uint8_t> buffer(kChunk);
  sha256_ctx context;
  sha256_init(&context);
  for (const LoadedSegment& segment : image.segments) {
    UpdateWithNumber(context, segment.address);
    UpdateWithNumber(context, segment.size);
    const uint64_t segment_end = segment.offset + segment.size;
    for (uint64_t position = segment.offset; position < segment_end;) {
      const size_t want = static_cast<size_t>(std::min<uint64_t>(kChunk, segment_end - position));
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
      for (const FileRange& ignored : image.ignored) ZeroOverlap(buffer, position, end, ignored);
      ZeroOverlap(buffer, position, end, zeroed);
      sha256_update(&context, static_cast<size_t>(got), buffer.data());
      position = end;
    }
  }
  sha256_digest(&context, digest.size(), digest.data());
  return true;
}

}  // namespace quorvex::integrity
