// The values of the drive list and the directory list, whatever toolkit
// draws them: the line shown for a drive, the directory a path or a drive
// value opens, and the rows the directory list shows for it.
#pragma once

#include <vector>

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

// A row of the directory list.
struct DirectoryListRow {
  Text name;  // the drive's root as "c:\", else the directory's own name
  Text path;  // the directory the row opens
  int depth;  // its steps below the drive's root
  bool open;  // the root, an ancestor or the open directory itself
};

// Whether name a comes before name b in the directory list: the toolkit's
// own comparison without regard to case.
using NameBefore = bool (*)(const Text& a, const Text& b);

// The rows for directory (as DirectoryListTarget gives it): the drive's root
// and each directory on the way down to it, open, the last of them the
// directory itself; then its subdirectories (links to directories
// included), closed, one step deeper, in the order of before. No rows for a
// text that is no drive-form path.
std::vector<DirectoryListRow> DirectoryListRows(FileSystem& fs, const Text& directory,
                                                NameBefore before);

}  // namespace quorvex
