/*
 * Gathers results in one buffer for standard output, while everything for standard error is
 * written at once. A result is escaped if it goes to a terminal, and leaves the buffer at 64 KiB,
 * or immediately on a terminal. The first failed write leaves a nonzero errno behind; from then on
 * results are refused and the buffer is discarded. Destruction does not flush, so a caller must
 * end with Flush or Line.
 */
#include "app/find/find_output.h"

#include <cerrno>
#include <cstdio>

#include "app/find/terminal_text.h"
#include "platform/process_io.h"

namespace quorvex {
namespace {

constexpr size_t kBlock = 1 << 16;

}  // namespace

// The size is tested after appending, so the spare 4 KiB lets a short result overshoot the block
// without a reallocation.
FindOutput::FindOutput(const OutputSetup& setup) : setup_(setup) { buffer_.reserve(kBlock + 4096); }

bool FindOutput::Result(std::string_view bytes) {
  if (write_error_) return false;
  if (setup_.out_terminal) {
    if (setup_.one_file) ClearProgress();
    buffer_ += EscapeControls(bytes);
  } else {
    buffer_ += bytes;
  }
  buffer_ += setup_.end;
  if (setup_.out_terminal || buffer_.size() >= kBlock) return Flush();
  return true;
}

void FindOutput::ErrorLine(std::string_view path, std::string_view message) {
  // Everything found before this line is written before it.
  if (setup_.one_file) Flush();
  std::string line = setup_.err_terminal ? EscapeControls(path) : std::string(path);
  line += '\t';
  line += message;
  line += '\n';
  ClearProgress();
  ToError(line);
}

void FindOutput::Progress(std::string_view text) {
  if (!setup_.err_terminal) return;
  int columns = ErrorTerminalColumns();
  if (columns <= 0) columns = 80;
  // One column short of the width: a line that fills its row makes some
  // terminals move on to the next one.
  std::string line = "\r\x1b[K" + FitColumns(EscapeControls(text), columns - 1);
  ToError(line);
  progress_shown_ = true;
}

void FindOutput::Line(std::string_view text) {
  Flush();
  ClearProgress();
  std::string line(text);
  line += '\n';
  ToError(line);
}

void FindOutput::Beep() {
  if (setup_.err_terminal) ToError("\a");
}

bool FindOutput::Flush() {
  if (write_error_) {
    buffer_.clear();
    return false;
  }
  if (!buffer_.empty()) {
    // A short write need not set errno: a stale value must not be reported, and EIO keeps the
    // failure from being stored as 0.
    errno = 0;
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), stdout) != buffer_.size() ||
        std::fflush(stdout) != 0) {
      write_error_ = errno ? errno : EIO;
    }
    buffer_.clear();
  }
  return write_error_ == 0;
}

void FindOutput::ClearProgress() {
  if (!progress_shown_) return;
  ToError("\r\x1b[K");
  progress_shown_ = false;
}

void FindOutput::ToError(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}

}  // namespace quorvex
