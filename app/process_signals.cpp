#include "app/process_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <utility>

namespace quorvex {
namespace {

// The pipe from the signal handler to the event loop: [0] read, [1] write.
int close_pipe[2] = {-1, -1};

void OnCloseSignal(int) {
  const int saved = errno;
  const char byte = 1;
  // Non-blocking: when the pipe is full, a close request is pending anyway.
  [[maybe_unused]] const ssize_t written = write(close_pipe[1], &byte, 1);
  errno = saved;
}

void OnFileSizeSignal(int) {}

void Handle(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

CloseOnSignals::CloseOnSignals(std::function<void()> close_request)
    : close_request_(std::move(close_request)) {
  if (pipe2(close_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;  // the signals keep their default
  notifier_ = new QSocketNotifier(close_pipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { CloseRequested(); });
  Handle(SIGTERM, OnCloseSignal);
  Handle(SIGHUP, OnCloseSignal);
}

CloseOnSignals::~CloseOnSignals() {
  if (!notifier_) return;
  Handle(SIGTERM, SIG_DFL);
  Handle(SIGHUP, SIG_DFL);
  delete notifier_;
  close(close_pipe[0]);
  close(close_pipe[1]);
  close_pipe[0] = close_pipe[1] = -1;
}

// Every byte read: signals that came together are one close request. The
// window's close handler may refuse it (a search runs) after asking; a later
// signal asks again.
void CloseOnSignals::CloseRequested() {
  char bytes[64];
  while (read(close_pipe[0], bytes, sizeof bytes) > 0) {
  }
  close_request_();
}

void SurviveFileSizeLimit() { Handle(SIGXFSZ, OnFileSizeSignal); }

}  // namespace quorvex
