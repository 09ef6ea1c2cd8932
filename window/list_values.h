// The values of the drive list and the directory list, whatever toolkit
// draws them: the line shown for a drive, and the directory a path or a
// drive value opens.
#pragma once

#include "base/result.h"
#include "base/text.h"
#include "platform/file_system.h"

namespace quorvex {

// The line the drive list shows for a drive: "c: [/]", "d: [/mnt/d]".
Text DriveLine(const Drive& drive);

// Whether text is a drive alone: "d:", or a line of the drive list.
bool IsDriveValue(TextView text);

// The directory the directory list opens for path: a directory path
// (relative ones against the drive's current directory) rendered without a
// trailing backslash, or for a drive value that drive's current directory.
// Fails when the drive cannot be read or the directory cannot be made
// current (which is tried, leaving the drive's current directory as it was).
Result<Text> DirectoryListTarget(FileSystem& fs, const Text& path);

}  // namespace quorvex
