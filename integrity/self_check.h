// The integrity self-check of the program's own executable (load step 1).
// The program's entry runs it and hands the verdict to the window's load,
// which ends the program at once when the verdict refuses the start:
//
//   const IntegrityVerdict verdict = CheckOwnExecutable();
//   ...in the load, step 1:
//   if (!StartAllowed(verdict)) { unload; exit with kRefusedStartExitStatus; }
//
// CheckOwnExecutable and the stamp block come from own_stamp_block.cpp,
// which only a program set up with quorvex_self_checked (CMakeLists.txt)
// compiles in; that program is stamped by quorvex-stamp after every link.
// The window's test executables are not, and pass a verdict of their
// choosing instead.
#pragma once

#include <string>

#include "integrity/stamp_block.h"

namespace quorvex {

enum class IntegrityVerdict {
  kIntact,      // the file is as it was stamped
  kModified,    // its bytes differ from the stamped ones: the start is refused
  kNotStamped,  // it carries an empty stamp block: the start is refused
  kUnreadable,  // it cannot be read, so it cannot be judged: the start goes on
};

// The program's exit status when the check refuses the start.
inline constexpr int kRefusedStartExitStatus = 3;

// Reads the loaded image of the running executable once (/proc/self/exe:
// the very file that runs, even when it was renamed or replaced since; on
// Windows the file the module was loaded from) and judges it against the
// stamp block it was loaded with. What lies outside the image (symbols,
// debug information, a debug link) is not judged.
IntegrityVerdict CheckOwnExecutable();

// The same for a file (a POSIX path, or on Windows a path in UTF-8) and the
// stamp block that file is expected to carry, and for the running
// executable's file and a block.
IntegrityVerdict CheckExecutableFile(const std::string& path, const integrity::StampBlock& block);
IntegrityVerdict CheckRunningExecutable(const integrity::StampBlock& block);

// Whether the program may go on. Writes a German line to standard error for
// a refused start, and for a file that could not be checked.
bool StartAllowed(IntegrityVerdict verdict);

// That line, or nullptr for an intact file.
const char* VerdictMessage(IntegrityVerdict verdict);

}  // namespace quorvex
