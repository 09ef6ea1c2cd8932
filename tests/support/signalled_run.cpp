/*
 * Runs a child process under a poll loop that collects its output, fires timed actions and kills
 * the child at a bound. RunAndSignal gives the child pipes and sends it signals; RunOnTerminal
 * gives it a pseudo-terminal and types keys. Both fork, prepare the child's descriptors and signal
 * handling and pass on to Exec, while the parent stays in Watch, which fills the SignalledRun. The
 * action reports the moment of its first signal or key to Watch, which measures the time to the
 * end from it.
 */
#include "tests/support/signalled_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace quorvex::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The pointers borrow the strings of argv, and execv needs the null at the end. It returns only on
// failure; _exit then leaves without running the exit handlers inherited from the parent.
[[noreturn]] void Exec(const std::vector<std::string>& argv) {
  std::vector<char*> pointers;
  for (const std::string& a : argv) pointers.push_back(const_cast<char*>(a.c_str()));
  pointers.push_back(nullptr);
  execv(pointers[0], pointers.data());
  _exit(127);
}

int Milliseconds(Clock::time_point since) {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// Reads the descriptors into their strings until the child has ended and
// they are drained (or the bound has passed); act(ms) runs the timed actions
// and says when the next one is due (-1: none left).
template <class Act>
void Watch(pid_t pid, std::vector<std::pair<int, std::string*>> reads, std::chrono::seconds bound,
           SignalledRun& run, Act act) {
  const Clock::time_point start = Clock::now();
  Clock::time_point first_signal{};
  bool signalled = false;
  bool exited = false;
  for (;;) {
    const int now = Milliseconds(start);
    int next = act(now, signalled, first_signal);
    if (!exited) {
      int status = 0;
      // WNOHANG keeps the loop reading, since a child blocked on a full pipe could not end while
      // the parent waited here.
      if (waitpid(pid, &status, WNOHANG) == pid) {
        exited = true;
        run.ended = true;
        run.wait_status = status;
        if (signalled) {
          run.seconds_after_signal =
              std::chrono::duration<double>(Clock::now() - first_signal).count();
        }
      }
    }
    bool open = false;
    std::vector<pollfd> fds;
    for (auto& r : reads) {
      if (r.first >= 0) fds.push_back({r.first, POLLIN, 0}), open = true;
    }
    // Both conditions count: output may still lie in the pipe after the child has ended.
    if (exited && !open) return;
    if (now > std::chrono::duration_cast<std::chrono::milliseconds>(bound).count()) {
      if (!exited) {
        // The negative id reaches the child's whole process group; the second call covers a child
        // that has not yet made its group.
        kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
      for (auto& r : reads) {
        if (r.first >= 0) close(r.first);
      }
      return;
    }
    // The child's end need not wake poll, so a sleep lasts 20 ms at most. With an action due at
    // 105 and now at 100 it lasts 5.
    int wait = 20;
    if (next >= 0 && next - now < wait) wait = next - now < 0 ? 0 : next - now;
    poll(fds.data(), fds.size(), wait);
    for (auto& r : reads) {
      if (r.first < 0) continue;
      for (const pollfd& f : fds) {
        if (f.fd != r.first || !(f.revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buffer[65536];
        const ssize_t n = read(r.first, buffer, sizeof buffer);
        // Bytes are taken before a hang-up counts, as POLLHUP can arrive with data still waiting.
        // On Linux a terminal whose other side is closed gives a read error, so n < 0 closes too.
        if (n > 0) {
          r.second->append(buffer, static_cast<size_t>(n));
        } else if (exited || n < 0 || (f.revents & POLLHUP)) {
          close(r.first);
          r.first = -1;
        }
      }
    }
  }
}

}  // namespace

SignalledRun RunAndSignal(const std::vector<std::string>& argv,
                          const std::vector<TimedSignal>& signals, std::chrono::seconds bound,
                          bool read_output) {
  int out[2], err[2];
  if (pipe(out) || pipe(err)) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    int null = open("/dev/null", O_RDONLY);
    dup2(null, 0), dup2(out[1], 1), dup2(err[1], 2);
    for (int fd : {out[0], out[1], err[0], err[1], null}) close(fd);
    // An ignored signal stays ignored across exec, so a setting inherited from the test runner
    // must be undone.
    signal(SIGINT, SIG_DFL), signal(SIGTERM, SIG_DFL), signal(SIGPIPE, SIG_DFL);
    Exec(argv);
  }
  close(out[1]), close(err[1]);
  SignalledRun run;
  size_t sent = 0;
  std::vector<std::pair<int, std::string*>> reads{{err[0], &run.err}};
  // Unread, out[0] still stays open until Watch returns: closing it now would give the program a
  // broken pipe instead of a full one.
  if (read_output) reads.push_back({out[0], &run.out});
  Watch(pid, reads, bound, run, [&](int now, bool& signalled, Clock::time_point& first) {
    // Sent in list order, so the times must rise: an entry at 50 behind one at 200 waits until
    // 200.
    while (sent < signals.size() && signals[sent].first <= now) {
      kill(pid, signals[sent].second);
      if (!signalled) signalled = true, first = Clock::now();
      ++sent;
    }
    return sent < signals.size() ? signals[sent].first : -1;
  });
  if (!read_output) close(out[0]);
  return run;
}

SignalledRun RunOnTerminal(const std::vector<std::string>& argv, int columns,
                           const std::vector<TimedKeys>& keys, std::chrono::seconds bound) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  const std::string slave_name = ptsname(master);
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = 24;
  // Set before the fork, so the program finds the right width from its start.
  ioctl(master, TIOCSWINSZ, &size);
  const pid_t pid = fork();
  if (pid == 0) {
    // Only the leader of a new session can take the slave as controlling terminal, and only
    // through that does a typed Ctrl+C become SIGINT.
    setsid();
    const int slave = open(slave_name.c_str(), O_RDWR);  // the controlling terminal now
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0), dup2(slave, 1), dup2(slave, 2);
    if (slave > 2) close(slave);
    close(master);
    signal(SIGINT, SIG_DFL), signal(SIGTERM, SIG_DFL), signal(SIGPIPE, SIG_DFL);
    Exec(argv);
  }
  SignalledRun run;
  size_t typed = 0;
  Watch(pid, {{master, &run.out}}, bound, run,
        [&](int now, bool& signalled, Clock::time_point& first) {
          while (typed < keys.size() && keys[typed].first <= now) {
            const std::string& k = keys[typed].second;
            // A failed write leaves typed as it is, so the same keys are tried again in the next
            // round.
            if (write(master, k.data(), k.size()) < 0) break;
            if (!signalled) signalled = true, first = Clock::now();
            ++typed;
          }
          return typed < keys.size() ? keys[typed].first : -1;
        });
  return run;
}

}  // namespace quorvex::testing
