/*
 * Feeds a loaded image to SHA-256 segment by segment, reading the file in chunks of 1 MiB through
 * one buffer. Bytes and bits that must not count are cleared in the buffer between the read and
 * the hash update, so the file itself stays untouched.
 */
#include "integrity/file_digest.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace quorvex::integrity {
namespace {

// Position and end are the file offsets the buffer covers. For a chunk from 4096 to 8192 and a
// field of 4 bytes at 8190, two bytes are cleared here and two in the next chunk.
void ZeroOverlap(std::vector<uint8_t>& buffer, uint64_t position, uint64_t end, FileRange field) {
  const uint64_t from = std::max(position, field.offset);
  const uint64_t to = std::min(end, field.offset + field.size);
  if (from < to) {
    std::memset(buffer.data() + (from - position), 0, static_cast<size_t>(to - from));
  }
}

void ClearBits(std::vector<uint8_t>& buffer, uint64_t position, uint64_t end, IgnoredBits bits) {
  if (bits.offset >= position && bits.offset < end) buffer[bits.offset - position] &= ~bits.mask;
}

// Fixed width and byte order make the digest independent of the machine that computes it.
void UpdateWithNumber(Sha256& hash, uint64_t value) {
  uint8_t bytes[8];
  for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  hash.Update(bytes, sizeof bytes);
}

}  // namespace

bool DigestLoadedImage(ImageFile& file, const LoadedImage& image, FileRange zeroed,
                       Digest& digest) {
  constexpr size_t kChunk = 1 << 20;
  std::vector<uint8_t> buffer(kChunk);
  Sha256 hash;
  for (const LoadedSegment& segment : image.segments) {
    UpdateWithNumber(hash, segment.address);
    UpdateWithNumber(hash, segment.size + segment.zero_fill);
    const uint64_t segment_end = segment.offset + segment.size;
    for (uint64_t position = segment.offset; position < segment_end;) {
      const size_t want = static_cast<size_t>(std::min<uint64_t>(kChunk, segment_end - position));
      if (!file.ReadAt(position, buffer.data(), want)) return false;
      const uint64_t end = position + want;
      for (const FileRange& ignored : image.ignored) ZeroOverlap(buffer, position, end, ignored);
      for (const IgnoredBits& bits : image.ignored_bits) ClearBits(buffer, position, end, bits);
      ZeroOverlap(buffer, position, end, zeroed);
      hash.Update(buffer.data(), want);
      position = end;
    }
    // The buffer still holds file bytes from the last chunk, so it is zeroed before it stands in
    // for the fill.
    if (segment.zero_fill > 0) std::fill(buffer.begin(), buffer.end(), 0);
    for (uint64_t left = segment.zero_fill; left > 0;) {
      const size_t part = static_cast<size_t>(std::min<uint64_t>(kChunk, left));
      hash.Update(buffer.data(), part);
      left -= part;
    }
  }
  return hash.Finish(digest);
}

}  // namespace quorvex::integrity
