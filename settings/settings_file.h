// The settings file: ten lines beside the executable (or, where that folder
// cannot be written, in the user's settings folder), one setting a line,
// ended by CR LF. This is the file's side only; reading the window's
// controls and setting them is left to the window, which calls these.
//
//   SaveSettings:  WriteSettingsFile(fs, CfgPath, values_read_from_the_window);
//   LoadSettings:  SettingsRead read = ReadSettingsFile(fs, CfgPath);
//                  apply line 1 under its condition, lines 2 to 10 in order,
//                  and ResetSettings when read.failed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "base/text.h"
#include "platform/file_system.h"

namespace quorvex {

// The ten settings in the order of the file's lines, named after the
// window's controls. A check box holds 0 (unchecked), 1 (checked) or
// 2 (greyed). The initial values are the defaults, the one table of them
// that ResetSettings applies; the start directory, left empty here, is then
// the current directory of drive c:.
struct SettingsValues {
  Text verz;                 // line 1
  int rekursiv = 0;          // line 2
  Text mask = u"*";          // line 3
  int mask_exclude = 0;      // line 4
  int mask_in_zip = 0;       // line 5
  Text text;                 // line 6
  int text_exclude = 0;      // line 7
  int text_case_sensiv = 1;  // line 8
  int auto_track = 1;        // line 9
  int do_save_settings = 1;  // line 10
};

// What LoadSettings applies, line by line. Each member is what its line's
// buffer gives. A line that cannot be read (the file is missing, or has
// fewer lines) leaves the buffer holding the previous line, so its member
// repeats what that buffer gives, and the whole read has failed.
struct SettingsRead {
  // Line 1 exactly as read: PathExists decides on this text.
  Text verz_as_read;
  // Line 1 without the spaces at its ends: the text Verz is set to.
  Text verz;
  // A number line's value; nullopt when it rounds to something other than
  // 0, 1 or 2, which the check box does not take (and the read has failed).
  std::optional<int> rekursiv;
  Text mask;  // text lines come without the spaces at their ends
  std::optional<int> mask_exclude;
  std::optional<int> mask_in_zip;
  Text text;
  std::optional<int> text_exclude;
  std::optional<int> text_case_sensiv;
  std::optional<int> auto_track;
  std::optional<int> do_save_settings;
  // Any failure: no file, an unreadable file, fewer than ten lines, a value
  // not taken. The window then runs ResetSettings after applying the rest.
  bool failed = false;
};

// The file's exact bytes for the values.
std::string EncodeSettings(const SettingsValues& values);

// What a read of these bytes applies; nullopt: the file could not be opened.
SettingsRead DecodeSettings(std::optional<std::string_view> file);

// Writes the file through a temporary file and a rename where the directory
// allows it, so a failed write keeps the previous file whole. Only a regular
// file at cfg_path itself is written: a link or anything else there is left
// as it is, and nothing is saved.
Result<void> WriteSettingsFile(FileSystem& fs, const Text& cfg_path, const SettingsValues& values);

// Reads the file; never fails itself: failures are in the result. A link or
// anything but a regular file at cfg_path is not read (the read fails). Each
// line is read whatever its length; of one beyond 16 MiB only its first
// 16 MiB count.
SettingsRead ReadSettingsFile(FileSystem& fs, const Text& cfg_path);

// CfgPath for an executable in drive form: its directory, a backslash when
// that does not end in one, its name without the extension, ".cfg".
// "c:\tools\suche.exe" gives "c:\tools\suche.cfg", "c:\suche" gives
// "c:\suche.cfg". Empty for a text that names no file in a directory.
Text CfgPathFor(const Text& executable_path);

// CfgPath of the running executable, beside it.
Text CfgPathOfThisProgram(FileSystem& fs);

// Where the settings of an executable live, chosen once at start. Beside it
// (CfgPathFor) when something already stands at that path or its folder may
// be written, so a copy of the program carried from place to place keeps its
// settings with it. Otherwise (installed in a folder of the system) in the
// user's settings folder under the same name, "NAME.cfg"; that folder is
// made by the first save.
struct SettingsLocation {
  Text cfg_path;
  Text folder_to_make;  // empty beside the executable
};
SettingsLocation SettingsLocationFor(FileSystem& fs, const Text& executable_path);

// The text with the spaces (code 32 only) at its ends removed.
Text TrimSpaces(TextView text);

// One line of the file as bytes, without its line end, and back: Windows-1252
// where it carries the text faithfully, else UTF-8 (see the .cpp).
std::string EncodeSettingsLine(TextView line);
Text DecodeSettingsLine(std::string_view bytes);

// The value a number line gives: the plain decimal number at its start,
// rounded half to even; 0 when it does not begin with a number; nullopt when
// the result is not 0, 1 or 2.
std::optional<int> CheckValueOfLine(TextView line);

}  // namespace quorvex
