// Runs a program of the build with arguments and captures what it printed.
#pragma once

#include <string>
#include <vector>

namespace quorvex::testing {

struct ProgramRun {
  int exit_status;
  std::string out;
  std::string err;
};

// Arguments are passed as they are, no shell in between; input (if any)
// becomes the program's standard input.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& input = "");

// The lines of a text, split at "\n" (or NUL), without empty last line.
std::vector<std::string> SplitLines(const std::string& text, char separator = '\n');

}  // namespace quorvex::testing
