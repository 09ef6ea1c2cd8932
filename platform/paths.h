// Drive-form paths ("c:\home\anna") and their POSIX counterparts, lexically.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "platform/file_system.h"

namespace quorvex {

// A drive letter in lower case: A to Z lowered, any other character as it is.
inline char16_t LowerDriveLetter(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

// The drive a drive-form text begins with: a letter of either case and a
// colon ("D:\x", "d:", "d: [/mnt/d]" all give 'd'); nullopt for any other text.
inline std::optional<char16_t> DriveLetterOf(TextView text) {
  if (text.size() < 2 || text[1] != u':') return std::nullopt;
  const char16_t letter = LowerDriveLetter(text[0]);
  if (letter < u'a' || letter > u'z') return std::nullopt;
  return letter;
}

// U+F05C carries a backslash of a POSIX file name inside the program's text.
inline constexpr char16_t kEscapedBackslash = 0xF05C;

// The drives of this machine: c: is "/", and a further drive for every
// directory /mnt/<letter> whose name is one lower-case letter other than c.
std::vector<Drive> SystemDrives();

// A POSIX path normalised lexically: ".", "..", repeated slashes (links kept
// as written). Relative paths are taken against cwd.
std::string NormalisePosix(const std::string& path, const std::string& cwd);

// A file name from the system as program text: UTF-8 decoded with escaped
// bytes, a backslash as U+F05C. And back.
Text NameFromSystem(std::string_view bytes);
void NameFromSystemInto(std::string_view bytes, Text& name);
std::string NameToSystem(TextView name);

// The drive-form rendering of an absolute, normalised POSIX path on the
// drive with the longest matching root: "/mnt/d/x" gives "d:\x".
Text DriveFormOf(const std::string& posix, const std::vector<Drive>& drives);

// Splits a drive-form path into its drive letter (lower-case) and its
// components after resolving "." and ".." (never above the drive's root).
// relative_base: the drive's current directory, used when the path does not
// begin with "\" after the colon. nullopt for a text that is not in drive
// form or names no path ("/" inside, a NUL).
struct DrivePath {
  char16_t letter;
  std::vector<Text> components;
};
std::optional<DrivePath> ParseDrivePath(TextView path, const Text* relative_base);

// "c:\a\b" without a trailing backslash; "c:\" for the root.
Text RenderDrivePath(const DrivePath& path);

}  // namespace quorvex
