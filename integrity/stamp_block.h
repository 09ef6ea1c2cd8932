// The stamp block: a reserved block inside an executable that holds the
// SHA-256 digest of the executable's loaded image (loaded_image.h). The
// build links it in empty, inside a loaded segment, and quorvex-stamp fills
// it in place; at start the program recomputes the digest over its file's
// image, with the digest field taken as zeros, and compares.
//
//   bytes  0..31  the marker, by which quorvex-stamp finds the block
//   bytes 32..39  the block's link-time address, little-endian
//   bytes 40..71  the digest
//
// The address lets the check find the digest field in the file, and mask
// it, without searching the file for the marker; an address rather than a
// file offset, since it stays the same whatever a tool moves in the file.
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
inline constexpr size_t kAddressSize = 8;
inline constexpr size_t kDigestSize = 32;

struct StampBlock {
  char marker[kMarkerSize];
  uint8_t address[kAddressSize];
  uint8_t digest[kDigestSize];
};
static_assert(sizeof(QUORVEX_STAMP_MARKER) == kMarkerSize);
static_assert(sizeof(StampBlock) == kMarkerSize + kAddressSize + kDigestSize);

inline constexpr size_t kAddressField = offsetof(StampBlock, address);
inline constexpr size_t kDigestField = offsetof(StampBlock, digest);

inline uint64_t BlockAddress(const StampBlock& block) {
  uint64_t address = 0;
  for (size_t i = kAddressSize; i-- > 0;) address = (address << 8) | block.address[i];
  return address;
}

inline void SetBlockAddress(StampBlock& block, uint64_t address) {
  for (size_t i = 0; i < kAddressSize; ++i)
    block.address[i] = static_cast<uint8_t>(address >> (8 * i));
}

}  // namespace quorvex::integrity
