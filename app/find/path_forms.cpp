/*
 * Converts paths on their way in and out: text with a drive letter and colon is read as drive
 * form, other text goes through the file system object. Inside an item a single "/" separates
 * archive and entry, in a POSIX line "//" does. ItemOfLine and SystemFormOf must agree on this, or
 * printed results could not be read back.
 */
#include "app/find/path_forms.h"

#include <optional>

#include "base/code_page.h"
#include "platform/paths.h"

namespace quorvex {
namespace {

// A path that is not in drive form, as the system takes it.
Text DriveFormOfSystemPath(std::string_view path, NativeFileSystem& fs) {
#if defined(_WIN32)
  return fs.FullPath(Utf8Decode(path));
#else
  return fs.FromPosix(std::string(path));
#endif
}

}  // namespace

// A relative POSIX name such as "a:b" passes as well; "./a:b" does not.
bool InDriveForm(std::string_view text) {
  return text.size() >= 2 && text[1] == ':' &&
         ((text[0] >= 'a' && text[0] <= 'z') || (text[0] >= 'A' && text[0] <= 'Z'));
}

Text StartDirectory(const std::string& argument, NativeFileSystem& fs) {
  if (!InDriveForm(argument)) return DriveFormOfSystemPath(argument, fs);
  const Text text = Utf8Decode(argument);
  // Setting bit 0x20 makes an ASCII capital small, 'C' (0x43) to 'c' (0x63); InDriveForm has
  // ensured a letter.
  const char16_t letter = static_cast<char16_t>(text[0] | 0x20);
  // The window appends "\" to the start directory: a bare drive is its root.
  if (text.size() == 2) return RenderDrivePath(DrivePath{letter, {}});
  Result<Text> current = fs.CurrentDirectory(letter);
  std::optional<DrivePath> parsed = ParseDrivePath(text, current ? &current.value() : nullptr);
  return parsed ? RenderDrivePath(*parsed) : text;
}

Text ItemOfLine(std::string_view line, NativeFileSystem& fs) {
  if (InDriveForm(line)) return Utf8Decode(line);
#if !defined(_WIN32)
  const size_t separator = line.find("//");
  // "//home/anna" starts with the separator and is a plain path, not an entry of a nameless
  // archive.
  if (separator != std::string_view::npos && separator > 0) {
    Text item = DriveFormOfSystemPath(line.substr(0, separator), fs);
    item += u'/';
    item += SystemCodePage().Decode(line.substr(separator + 2));
    return item;
  }
#endif
  return DriveFormOfSystemPath(line, fs);
}

std::string SystemFormOf(const Text& item, NativeFileSystem& fs) {
#if defined(_WIN32)
  (void)fs;
  std::string native = Utf8Encode(item);
  if (InDriveForm(native) && native[0] >= 'a' && native[0] <= 'z') native[0] -= 'a' - 'A';
  return native;
#else
  const size_t slash = item.find(u'/');
  const Text path = slash == Text::npos ? item : item.substr(0, slash);
  Result<std::string> posix = fs.ToPosix(path);
  if (!posix) return Utf8Encode(item);
  std::string out = std::move(*posix);
  if (slash == Text::npos) return out;
  out += "//";
  const CodePage& code_page = SystemCodePage();
  for (char16_t c : TextView(item).substr(slash + 1)) {
    // Gives back the stored byte of the entry's name; a character without one is written as UTF-8.
    const int byte = code_page.ToByte(c);
    if (byte >= 0) {
      out += static_cast<char>(byte);
    } else {
      out += Utf8Encode(TextView(&c, 1));
    }
  }
  return out;
#endif
}

}  // namespace quorvex
