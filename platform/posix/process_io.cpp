#include "platform/process_io.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace quorvex {
namespace {

volatile sig_atomic_t stop_signal = 0;

// Nothing but the record: the search sees it when it lets events run.
void RecordStop(int signal) { stop_signal = signal; }

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

void PrepareStandardStreams() {}

bool ErrorIsTerminal() { return isatty(STDERR_FILENO); }

bool OutputIsTerminal() { return isatty(STDOUT_FILENO); }

bool OutputAndErrorAreOneFile() {
  struct stat out {
  }, err{};
  if (fstat(STDOUT_FILENO, &out) != 0 || fstat(STDERR_FILENO, &err) != 0) return false;
  if (S_ISCHR(out.st_mode) && S_ISCHR(err.st_mode)) return out.st_rdev == err.st_rdev;
  return out.st_dev == err.st_dev && out.st_ino == err.st_ino;
}

int ErrorTerminalColumns() {
  struct winsize size {};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

std::FILE* OpenInputFile(const std::string& argument) { return std::fopen(argument.c_str(), "rb"); }

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = RecordStop;
  sigemptyset(&action.sa_mask);
  // Reads and writes go on after the record (no EINTR in the search's
  // error log); the handler is used once, so a second signal ends the
  // program.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (int signal : {SIGINT, SIGTERM}) {
    struct sigaction before {};
    sigaction(signal, &action, &before);
    // A signal the caller ignores (a job started in the background) stays
    // ignored.
    if (before.sa_handler == SIG_IGN) sigaction(signal, &before, nullptr);
  }
}

int StopSignal() { return stop_signal; }

void EndBySignal(int signal) {
  std::fflush(nullptr);
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  _exit(128 + signal);  // the signal was ignored by whoever started us
}

}  // namespace quorvex
