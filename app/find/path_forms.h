// The two forms a path takes on quorvex-find's command line, its input and
// its output: the program's drive form, and the system's own (a POSIX path;
// on Windows the native path).
#pragma once

#include <string>
#include <string_view>

#include "base/text.h"
#if defined(_WIN32)
#include "platform/win32/windows_file_system.h"
#else
#include "platform/posix/posix_file_system.h"
#endif

namespace quorvex {

#if defined(_WIN32)
using NativeFileSystem = WindowsFileSystem;
#else
using NativeFileSystem = PosixFileSystem;
#endif

// Whether text begins with a drive letter and a colon.
bool InDriveForm(std::string_view text);

// The start directory as the directory list renders it: drive form as given
// (either case; a bare "x:" is that drive's root), or a path of the system's
// own made absolute and turned into drive form.
Text StartDirectory(const std::string& argument, NativeFileSystem& fs);

// One line of a list to narrow as a result item: a line in drive form as it
// stands; a path of the system's own (absolute, or relative to the working
// directory) turned into drive form as a start directory is; and
// ARCHIVE//ENTRY, with the archive as such a path, an archive entry.
Text ItemOfLine(std::string_view line, NativeFileSystem& fs);

// A result item (or the path of an error line) as the system names it: the
// POSIX path's exact bytes, an archive entry as the archive's POSIX path,
// "//" and the entry's name as stored. A normalised path never holds "//",
// so the form reads back unambiguously. On Windows the native path, as the
// system gives it.
std::string SystemFormOf(const Text& item, NativeFileSystem& fs);

}  // namespace quorvex
