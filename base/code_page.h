// The system's 8-bit code page, through which file contents and archive
// entry names become text, one byte to one character: Windows-1252 on POSIX
// systems, the ANSI code page on Windows. It is fixed for the life of the
// process.
#pragma once

#include "base/text.h"

namespace quorvex {

const CodePage& SystemCodePage();

}  // namespace quorvex
