/*
 * Probes a directory by actually switching to it; the overload taking a pointer first reads the
 * drive's current directory, because the switch would overwrite the value to restore.
 */
#include "platform/current_directory.h"

namespace quorvex {

bool CanBeMadeCurrent(FileSystem& fs, const Text& directory, const Text& drive_current) {
  if (!fs.MakeCurrent(directory)) return false;
  (void)fs.MakeCurrent(drive_current);
  return true;
}

bool CanBeMadeCurrent(FileSystem& fs, const Text& directory, Text* saved) {
  if (directory.empty()) return false;
  Result<Text> current = fs.CurrentDirectory(directory[0]);
  if (!current) return false;
  if (saved) *saved = *current;
  return CanBeMadeCurrent(fs, directory, *current);
}

}  // namespace quorvex
