// Programs run as the unprivileged user nobody (through setpriv, which needs
// root). nobody reaches only what others may read: the program is a copy in
// a folder of the test's, and what the run needs from the build or the
// checkout (the leak suppressions file that LSAN_OPTIONS names, in the
// sanitizer build) must be copied there as well, since a checkout often lies
// in a folder that only its owner may enter.
#pragma once

#include <string>
#include <vector>

namespace quorvex::testing {

inline constexpr const char* kSetpriv = "/usr/bin/setpriv";
inline constexpr unsigned kNobody = 65534;

// The arguments of setpriv that run command (a program and its arguments)
// as nobody, with LSAN_OPTIONS pointing at a copy of its suppressions file
// in folder, which nobody must be able to read.
std::vector<std::string> ArgumentsAsNobody(const std::string& folder,
                                           std::vector<std::string> command);

// LSAN_OPTIONS with its suppressions file copied into folder (readable by
// all); "" when it is not set.
std::string LeakOptionsWithCopyIn(const std::string& folder);

}  // namespace quorvex::testing
