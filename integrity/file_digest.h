// SHA-256 of an executable's loaded image with one field of it taken as
// zeros: the digest that the stamp block holds, computed the same way by
// quorvex-stamp and by the check.
#pragma once

#include "integrity/image_file.h"
#include "integrity/loaded_image.h"
#include "integrity/sha256.h"

namespace quorvex::integrity {

// Digests each segment of the image in turn: its address and its length in
// memory, then its bytes, read from the file, with the image's ignored bytes
// and bits and the `zeroed` bytes replaced by zeros, and its zero fill. False
// when the file cannot be read that far (on POSIX errno tells why) or the
// system's SHA-256 failed.
bool DigestLoadedImage(ImageFile& file, const LoadedImage& image, FileRange zeroed, Digest& digest);

}  // namespace quorvex::integrity
