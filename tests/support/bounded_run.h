// Work that must end within a bound: a program of the build, or a piece of
// the test run in a forked child. Whatever is still running at the bound is
// killed, so a hang fails its test instead of holding the whole suite.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace quorvex::testing {

struct BoundedRun {
  bool ended = false;    // false: killed at the bound
  int exit_status = -1;  // -1 also when it ended by a signal (a crash)
  std::string out;
  std::string err;
  long peak_kilobytes = 0;  // the largest resident size the child reached
};

// Runs the program with arguments (no shell) and the input on its standard
// input.
BoundedRun RunProgramWithin(std::chrono::seconds bound, const std::string& program,
                            const std::vector<std::string>& args, const std::string& input = "");

// Runs work in a forked child; what it returns comes back as out.
BoundedRun RunForkedWithin(std::chrono::seconds bound, const std::function<std::string()>& work);

}  // namespace quorvex::testing
