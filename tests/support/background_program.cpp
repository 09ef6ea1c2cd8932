/*
 * Starts a child with its standard error on a pipe, then follows, signals and reaps it. ReadUntil
 * appends what the pipe gives to err_; WaitForLine scans that text from looked_at_, and WaitForEnd
 * drains the pipe before it reaps. status_ stays negative until WaitForEnd has reaped the child,
 * and the other methods go by it to tell whether pid_ still names this child.
 */
#include "tests/support/background_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace quorvex::testing {

using Clock = std::chrono::steady_clock;

BackgroundProgram::BackgroundProgram(const std::string& program,
                                     const std::vector<std::string>& args, const Options& options) {
  int err[2];
  // O_CLOEXEC closes both ends at execv; the copy dup2 puts on descriptor 2 lacks the flag and
  // stays open.
  if (pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0), dup2(null, 1), dup2(err[1], 2);
    for (const std::string& variable : options.environment) putenv(strdup(variable.c_str()));
    const rlimit limit{options.file_size_limit, options.file_size_limit};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // While the parent held this write end, read would never report the end of the output.
  close(err[1]);
  err_fd_ = err[0];
}

BackgroundProgram::~BackgroundProgram() {
  if (status_ < 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (err_fd_ >= 0) close(err_fd_);
}

bool BackgroundProgram::ReadUntil(Clock::time_point deadline) {
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // True means just that the output has not ended, so callers check the clock themselves.
    if (left.count() <= 0) return true;
    pollfd p{err_fd_, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return true;
    char buffer[4096];
    const ssize_t n = read(err_fd_, buffer, sizeof buffer);
    if (n <= 0) return false;
    err_.append(buffer, static_cast<size_t>(n));
    return true;
  }
}

bool BackgroundProgram::WaitForLine(const std::string& line, std::chrono::seconds bound) {
  const Clock::time_point deadline = Clock::now() + bound;
  for (;;) {
    for (size_t end; (end = err_.find('\n', looked_at_)) != std::string::npos;) {
      const bool found = err_.compare(looked_at_, end - looked_at_, line) == 0;
      // Moves on before returning, so a second wait for the same line needs a new occurrence. With
      // "ab\ncd" in err_, "ab" is compared, looked_at_ becomes 3, and "cd" waits for its newline.
      looked_at_ = end + 1;
      if (found) return true;
    }
    if (Clock::now() >= deadline || err_fd_ < 0 || !ReadUntil(deadline)) return false;
  }
}

void BackgroundProgram::Signal(int signal_number) {
  if (status_ < 0) kill(pid_, signal_number);
}

int BackgroundProgram::WaitForEnd(std::chrono::seconds bound) {
  if (status_ >= 0) return status_;
  const Clock::time_point deadline = Clock::now() + bound;
  // Draining first keeps the child from blocking on a full pipe.
  while (err_fd_ >= 0 && Clock::now() < deadline) {
    if (!ReadUntil(deadline)) close(err_fd_), err_fd_ = -1;
  }
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      // A child ended by SIGKILL (9) gives 137.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return status_;
    }
    if (Clock::now() >= deadline) return -1;
    usleep(10000);
  }
}

}  // namespace quorvex::testing
