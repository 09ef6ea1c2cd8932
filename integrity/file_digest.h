// SHA-256 of an executable's loaded image with one field of it taken as
// zeros: the digest that the stamp block holds, computed the same way by
// quorvex-stamp and by the check.
#pragma once

#include <array>
#include <cstdint>

#include "integrity/loaded_image.h"

namespace quorvex::integrity {

using Digest = std::array<uint8_t, 32>;

// Digests each segment of the image in turn: its address and size, then its
// bytes, read from the open file, with the image's ignored bytes and the
// `zeroed` bytes replaced by zeros. False, with errno telling why, when the
// file cannot be read that far.
bool DigestLoadedImage(int fd, const LoadedImage& image, FileRange zeroed, Digest& digest);

}  // namespace quorvex::integrity
