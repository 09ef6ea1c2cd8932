// SHA-256 of a file with one field of it taken as zeros: the digest that the
// stamp block holds, computed the same way by quorvex-stamp and by the check.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quorvex::integrity {

using Digest = std::array<uint8_t, 32>;

// Reads the open file's first `size` bytes once, front to back, and digests
// them with the `field_size` bytes at `field_offset` replaced by zeros.
// False, with errno telling why, when the file cannot be read that far.
bool DigestWithFieldMasked(int fd, uint64_t size, uint64_t field_offset, size_t field_size,
                           Digest& digest);

}  // namespace quorvex::integrity
