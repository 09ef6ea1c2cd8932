// The command line's argument text on Windows: everything behind the
// program's own name, as one string, from the line the system keeps
// (GetCommandLineA). The name ends at the closing quotation mark when it
// begins with one, else at the first blank or TAB; the blanks and TABs
// after it are not part of the argument text. Everything else stays as
// given, quotation marks included.
#pragma once

#include <string_view>

namespace quorvex {

std::string_view ArgumentTextOf(std::string_view command_line);

}  // namespace quorvex
