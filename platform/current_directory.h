// Whether a directory can be made the current one of its drive: the test of
// a start directory, of a typed one and of one the directory list opens.
#pragma once

#include "base/text.h"
#include "platform/file_system.h"

namespace quorvex {

// Tries to make directory the current directory of its drive and, when that
// works, puts back drive_current, what the drive's current directory was.
// Should drive_current have vanished in between, the file system takes the
// drive's root as current, which is all that can be done.
bool CanBeMadeCurrent(FileSystem& fs, const Text& directory, const Text& drive_current);

// The same, reading first the current directory of the drive the text's
// first character names; saved (when given) receives it once it was read.
// False for an empty text and for a drive whose current directory cannot be
// read.
bool CanBeMadeCurrent(FileSystem& fs, const Text& directory, Text* saved = nullptr);

}  // namespace quorvex
