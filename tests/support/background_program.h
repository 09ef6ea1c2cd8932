// A program running in the background while the test acts on it: watched
// through the lines it writes to standard error, sent signals, and waited
// for within a bound (killed there, so a hang fails its test).
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace quorvex::testing {

class BackgroundProgram {
 public:
  struct Options {
    std::vector<std::string> environment;    // "NAME=value", added to the test's own
    rlim_t file_size_limit = RLIM_INFINITY;  // RLIMIT_FSIZE, in bytes
  };

  BackgroundProgram(const std::string& program, const std::vector<std::string>& args,
                    const Options& options);
  ~BackgroundProgram();
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;

  // Waits for a line of standard error that equals line; false when the
  // bound passed or the program ended first.
  bool WaitForLine(const std::string& line, std::chrono::seconds bound);
  void Signal(int signal_number);
  // Waits for the program's end: its exit status, 128 + the signal that
  // ended it, or -1 when it still ran at the bound (it is killed then).
  int WaitForEnd(std::chrono::seconds bound);
  // All it wrote to standard error so far.
  const std::string& err() const { return err_; }

 private:
  // Reads what is there until the deadline; false at the end of its output.
  bool ReadUntil(std::chrono::steady_clock::time_point deadline);

  pid_t pid_ = -1;
  int err_fd_ = -1;
  std::string err_;
  size_t looked_at_ = 0;  // lines of err_ before this were looked at
  int status_ = -1;
};

}  // namespace quorvex::testing
