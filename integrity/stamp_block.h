// The stamp block: a reserved block inside an executable that holds the
// SHA-256 digest of the executable's own file. The build links it in empty
// and quorvex-stamp fills it in place; at start the program recomputes the
// digest over its file, with the digest field taken as zeros, and compares.
//
//   bytes  0..31  the marker, by which quorvex-stamp finds the block
//   bytes 32..39  the block's offset in the file, little-endian
//   bytes 40..71  the digest
//
// The offset lets the check mask the digest field while it reads the file
// front to back, without searching it for the marker first.
#pragma once

#include <cstddef>
#include <cstdint>

// The marker, 31 characters and the NUL. It is a macro on purpose: only the
// block's initialiser and quorvex-stamp spell it, so it occurs exactly once
// in a program that checks itself (a constant array could leave a second
// copy, in the debug information for one), and quorvex-stamp refuses a file
// in which it does not.
#define QUORVEX_STAMP_MARKER "QUORVEX/INTEGRITY-STAMP/SHA-256"

namespace quorvex::integrity {

inline constexpr size_t kMarkerSize = 32;
inline constexpr size_t kOffsetSize = 8;
inline constexpr size_t kDigestSize = 32;

struct StampBlock {
  char marker[kMarkerSize];
  uint8_t offset[kOffsetSize];
  uint8_t digest[kDigestSize];
};
static_assert(sizeof(QUORVEX_STAMP_MARKER) == kMarkerSize);
static_assert(sizeof(StampBlock) == kMarkerSize + kOffsetSize + kDigestSize);

inline constexpr size_t kOffsetField = offsetof(StampBlock, offset);
inline constexpr size_t kDigestField = offsetof(StampBlock, digest);

inline uint64_t BlockOffset(const StampBlock& block) {
  uint64_t offset = 0;
  for (size_t i = kOffsetSize; i-- > 0;) offset = (offset << 8) | block.offset[i];
  return offset;
}

inline void SetBlockOffset(StampBlock& block, uint64_t offset) {
  for (size_t i = 0; i < kOffsetSize; ++i)
    block.offset[i] = static_cast<uint8_t>(offset >> (8 * i));
}

}  // namespace quorvex::integrity
