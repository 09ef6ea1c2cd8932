// Stamping: fills the stamp block of an executable file in place with the
// block's offset and the file's digest. Run after every link of a program
// that checks itself, and again on the installed file.
#pragma once

#include <string>

namespace quorvex::integrity {

// Stamps the file at a POSIX path; stamping a stamped file again gives the
// same bytes. Empty on success, else what went wrong.
std::string StampFile(const std::string& posix_path);

}  // namespace quorvex::integrity
