// Stamping: fills the stamp block of an executable file in place with the
// block's address and the digest of the file's loaded image. Run after every
// link of a program that checks itself, and again on the installed file,
// whose loaded bytes change when the install rewrites its RPATH.
#pragma once

#include <string>

namespace quorvex::integrity {

// Stamps the file at a POSIX path; stamping a stamped file again gives the
// same bytes. Empty on success, else what went wrong.
std::string StampFile(const std::string& posix_path);

}  // namespace quorvex::integrity
