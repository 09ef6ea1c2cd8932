// The command line's argument text: everything after the program's name, as
// one string. A POSIX path (absolute, or relative to the working directory)
// is turned into drive form before the window sees it ("/" is "c:\", "." the
// working directory); drive form and blanks stay as given.
#pragma once

#include <string>
#include <vector>

#include "base/text.h"
#include "platform/file_system.h"

namespace quorvex {

Text CommandLineArgument(const std::vector<std::string>& arguments,
                         const std::vector<Drive>& drives, const std::string& working_directory);

}  // namespace quorvex
