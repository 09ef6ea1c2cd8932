#include "window/list_values.h"

#include <optional>

#include "platform/current_directory.h"
#include "platform/paths.h"

namespace quorvex {

Text DriveLine(const Drive& drive) {
  Text line{drive.letter, u':', u' ', u'['};
  line += Utf8Decode(drive.root);
  line += u']';
  return line;
}

bool IsDriveValue(TextView text) {
  if (text.size() < 2 || text[1] != u':') return false;
  if (text.size() == 2) return true;
  return text.substr(2).starts_with(u" [") && text.ends_with(u']');
}

Result<Text> DirectoryListTarget(FileSystem& fs, const Text& path) {
  const std::optional<char16_t> letter = DriveLetterOf(path);
  if (!letter) return FileError{error::kPathNotFound};
  Result<Text> current = fs.CurrentDirectory(*letter);
  if (!current) return FileError{current.error()};
  if (IsDriveValue(path)) return *current;
  std::optional<DrivePath> parsed = ParseDrivePath(path, &*current);
  if (!parsed) return FileError{error::kPathNotFound};
  Text directory = RenderDrivePath(*parsed);
  if (!CanBeMadeCurrent(fs, directory, *current)) return FileError{error::kPathNotFound};
  return directory;
}

}  // namespace quorvex
