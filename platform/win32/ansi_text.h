// Text at the edge of the Windows system: names and paths in the ANSI code
// page (the "A" functions), and UTF-8 for the command line and the output.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/text.h"

namespace quorvex {

Text FromAnsi(std::string_view bytes);
// nullopt when a character has no form in the ANSI code page: such a path
// cannot be named through the "A" functions at all.
std::optional<std::string> ToAnsi(TextView text);

std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

}  // namespace quorvex
