// What quorvex-find writes: results on standard output in large writes,
// error lines, the progress line and the closing status on standard error.
// The two keep the order in which things were found wherever they meet (2>&1,
// one terminal), the progress line never wraps and is always cleared before
// anything else is written, and a failed write is remembered, not lost.
#pragma once

#include <string>
#include <string_view>

namespace quorvex {

struct OutputSetup {
  char end = '\n';            // after each result: '\n' or NUL
  bool out_terminal = false;  // results are escaped and written one by one
  bool err_terminal = false;  // the progress line is shown, error paths escaped
  bool one_file = false;      // standard output and error are one file
};

class FindOutput {
 public:
  explicit FindOutput(const OutputSetup& setup);

  // The bytes of one result. False once a write to standard output has failed.
  bool Result(std::string_view bytes);
  // An error line: the bytes of its path, TAB, the message.
  void ErrorLine(std::string_view path, std::string_view message);
  // The progress line (UTF-8), on a terminal only.
  void Progress(std::string_view text);
  // A line of the program's own (status or message) on standard error.
  void Line(std::string_view text);
  void Beep();
  // Writes what is buffered; false when a write to standard output failed.
  bool Flush();
  // The errno of the first failed write to standard output, or 0.
  int WriteError() const { return write_error_; }

 private:
  void ClearProgress();
  void ToError(std::string_view bytes);

  OutputSetup setup_;
  std::string buffer_;
  bool progress_shown_ = false;
  int write_error_ = 0;
};

}  // namespace quorvex
