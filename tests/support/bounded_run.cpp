/*
 * Forks a child with its output on pipes and gathers that output, the exit status and the peak
 * memory in a BoundedRun. RunProgramWithin executes a program in the child, while RunForkedWithin
 * calls a function there and sends back its string. Both close the child's pipe ends in the parent
 * and hand the rest to Collect, which polls, feeds the input, closes the descriptors and reaps the
 * child.
 */
#include "tests/support/bounded_run.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace quorvex::testing {
namespace {

using Clock = std::chrono::steady_clock;

// write may take fewer bytes than asked, so it goes on from where the last call stopped; an error
// drops the rest.
void WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// Collects the child's output until it closes its ends or the bound passes,
// feeding it input meanwhile; then reaps it, killing it first if needed.
BoundedRun Collect(pid_t pid, int out, int err, int in, const std::string& input,
                   std::chrono::seconds bound) {
  // A child that stops reading its input makes write fail here instead of ending the test process
  // by SIGPIPE. The setting outlasts this call.
  signal(SIGPIPE, SIG_IGN);
  BoundedRun run;
  const Clock::time_point deadline = Clock::now() + bound;
  size_t written = 0;
  // With nothing to send, the child must see the end of its input at once; poll skips the entry,
  // as its descriptor is negative.
  if (in >= 0 && input.empty()) close(in), in = -1;
  pollfd fds[3] = {{out, POLLIN, 0}, {err, POLLIN, 0}, {in, POLLOUT, 0}};
  bool timed_out = false;
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      timed_out = true;
      break;
    }
    if (poll(fds, 3, static_cast<int>(left.count())) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      // A hang-up is also answered with read, since output may still be buffered; the end is
      // reached when read gives 0.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[65536];
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
      } else {
        (i == 0 ? run.out : run.err).append(buffer, static_cast<size_t>(n));
      }
    }
    if (fds[2].fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = write(fds[2].fd, input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<size_t>(n);
      // Closing after the last byte is what tells the child that its input is over.
      if (n <= 0 || written == input.size()) close(fds[2].fd), fds[2].fd = -1;
    }
  }
  for (const pollfd& p : fds) {
    if (p.fd >= 0) close(p.fd);
  }
  // Must come before wait4, which would otherwise block for as long as the child runs.
  if (timed_out) kill(pid, SIGKILL);
  int status = 0;
  struct rusage usage {};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  run.peak_kilobytes = usage.ru_maxrss;
  run.ended = !timed_out;
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace

BoundedRun RunProgramWithin(std::chrono::seconds bound, const std::string& program,
                            const std::vector<std::string>& args, const std::string& input) {
  int in[2], out[2], err[2];
  if (pipe(in) || pipe(out) || pipe(err)) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(in[0], 0), dup2(out[1], 1), dup2(err[1], 2);
    // If the child kept in[1], it would hold its own input open and never see its end.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(in[0]), close(out[1]), close(err[1]);
  return Collect(pid, out[0], err[0], in[1], input, bound);
}

BoundedRun RunForkedWithin(std::chrono::seconds bound, const std::function<std::string()>& work) {
  int out[2], err[2];
  if (pipe(out) || pipe(err)) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    close(out[0]), close(err[0]);
    dup2(err[1], 2);  // a sanitizer's report comes back as err
    try {
      // An exception must not unwind into the parent's copied stack, so it becomes exit status 3.
      WriteAll(out[1], work());
    } catch (...) {
      _exit(3);
    }
    _exit(0);  // no exit handlers: the child shares the parent's test state
  }
  close(out[1]), close(err[1]);
  return Collect(pid, out[0], err[0], -1, "", bound);
}

}  // namespace quorvex::testing
