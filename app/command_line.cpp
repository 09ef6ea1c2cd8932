/*
 * Joins the arguments with single spaces, then decodes the result as it stands or resolves it as a
 * POSIX path against the working directory and the drives.
 */
#include "app/command_line.h"

#include "platform/paths.h"

namespace quorvex {
namespace {

bool IsDriveForm(const std::string& text) { return text.size() >= 2 && text[1] == ':'; }

// True for the empty string too, so without arguments the result is empty.
bool IsBlank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

}  // namespace

Text CommandLineArgument(const std::vector<std::string>& arguments,
                         const std::vector<Drive>& drives, const std::string& working_directory) {
  std::string joined;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) joined += ' ';  // also after an empty argument
    joined += arguments[i];
  }
  if (IsBlank(joined) || IsDriveForm(joined)) return Utf8Decode(joined);
  return DriveFormOf(NormalisePosix(joined, working_directory), drives);
}

}  // namespace quorvex
