/*
 * Returns a view into the caller's line, behind the program name and its blanks.
 */
#include "app/windows/command_line_text.h"

namespace quorvex {

std::string_view ArgumentTextOf(std::string_view command_line) {
  size_t end = 0;
  if (!command_line.empty() && command_line[0] == '"') {
    end = command_line.find('"', 1);
    // An unclosed quotation mark makes the whole line the name, leaving no argument text.
    end = end == std::string_view::npos ? command_line.size() : end + 1;
  } else {
    end = command_line.find_first_of(" \t");
    if (end == std::string_view::npos) end = command_line.size();
  }
  const size_t start = command_line.find_first_not_of(" \t", end);
  return start == std::string_view::npos ? std::string_view() : command_line.substr(start);
}

}  // namespace quorvex
