/*
 * Turns drives and directory paths into what the drive list and the directory list show.
 * DirectoryListTarget resolves a path or drive value to one rendered directory or an error;
 * DirectoryListRows takes that directory, walks from the drive's root down to it and appends its
 * sorted subdirectories. Nothing is kept between calls, and the disk is reached only through the
 * FileSystem passed in.
 */
#include "window/list_values.h"

#include <algorithm>
#include <optional>

#include "platform/current_directory.h"
#include "platform/paths.h"

namespace quorvex {
namespace {

Text WithBackslash(const Text& directory) {
  return directory.ends_with(u'\\') ? directory : directory + u'\\';
}

}  // namespace

Text DriveLine(const Drive& drive) {
  Text line{drive.letter, u':', u' ', u'['};
  line += Utf8Decode(drive.root);
  line += u']';
  return line;
}

// "c:" and "c: [/]" pass; "c:\" does not, as no " [" follows its colon.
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
  // Tested before parsing, since a line such as "d: [/mnt/d]" is no path to parse.
  if (IsDriveValue(path)) return *current;
  std::optional<DrivePath> parsed = ParseDrivePath(path, &*current);
  if (!parsed) return FileError{error::kPathNotFound};
  Text directory = RenderDrivePath(*parsed);
  if (!CanBeMadeCurrent(fs, directory, *current)) return FileError{error::kPathNotFound};
  return directory;
}

// For "c:\a\b" the open rows are "c:\", "a" and "b" at depths 0, 1 and 2; the subdirectories
// follow at depth 3.
std::vector<DirectoryListRow> DirectoryListRows(FileSystem& fs, const Text& directory,
                                                NameBefore before) {
  std::vector<DirectoryListRow> rows;
  const std::optional<DrivePath> parsed = ParseDrivePath(directory, nullptr);
  if (!parsed) return rows;
  DrivePath ancestor{parsed->letter, {}};
  rows.push_back({RenderDrivePath(ancestor), RenderDrivePath(ancestor), 0, true});
  for (const Text& component : parsed->components) {
    ancestor.components.push_back(component);
    rows.push_back(
        {component, RenderDrivePath(ancestor), static_cast<int>(ancestor.components.size()), true});
  }

  std::vector<Text> subdirectories;
  // A listing that cannot be opened leaves just the open rows.
  if (std::unique_ptr<DirListing> listing = fs.OpenListingAside(WithBackslash(directory))) {
    DirEntry entry;
    while (listing->Next(entry)) {
      if (entry.kind == EntryKind::kFile || entry.name == u"." || entry.name == u"..") continue;
      subdirectories.push_back(entry.name);
    }
  }
  std::sort(subdirectories.begin(), subdirectories.end(), before);
  const int depth = static_cast<int>(parsed->components.size()) + 1;
  for (Text& name : subdirectories) {
    // Built before name is moved into the row.
    Text path = WithBackslash(directory) + name;
    rows.push_back({std::move(name), std::move(path), depth, false});
  }
  return rows;
}

}  // namespace quorvex
