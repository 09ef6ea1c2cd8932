// Text for a terminal: what a file name may hold must not steer it, and the
// progress line must never be wider than one row.
#pragma once

#include <string>
#include <string_view>

namespace quorvex {

// The bytes with every control character (C0, DEL, C1) written as an escape
// (\e, \r, \n, \xNN) and every byte that is not part of valid UTF-8 as \xNN.
// Other characters stay as they are.
std::string EscapeControls(std::string_view bytes);

// Cuts UTF-8 text without control characters to at most columns terminal
// columns (wide characters take two), keeping its end: a path's end says
// where the search is. A cut text begins with "…".
std::string FitColumns(std::string_view utf8, int columns);

}  // namespace quorvex
