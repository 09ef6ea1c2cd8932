// The list a search within results narrows, read piece by piece: an endless
// or huge input is never taken whole into memory, and a line that cannot be a
// path is refused early.
#pragma once

#include <cstdio>
#include <functional>
#include <string_view>

namespace quorvex {

inline constexpr size_t kLongestListLine = 32 * 1024;

struct ListRead {
  enum Fault { kNone, kUnreadable, kLineTooLong } fault = kNone;
  long long line = 0;  // the line (from 1) that was too long
};

// Hands every line of the stream to take, without its separator ('\n' or
// NUL), a leading UTF-8 byte-order mark, or the CR of a CR LF line end. Stops
// at the end, at a read error, or at a line longer than kLongestListLine.
ListRead ReadList(std::FILE* stream, char separator,
                  const std::function<void(std::string_view)>& take);

}  // namespace quorvex
