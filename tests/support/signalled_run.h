// Runs a program of the build as a shell user meets it: signals sent at set
// moments, or a terminal of its own on which keys are typed. POSIX only.
// Everything ends within a bound: what still runs then is killed.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace quorvex::testing {

struct SignalledRun {
  bool ended = false;   // false: killed at the bound
  int wait_status = 0;  // as waitpid gives it
  std::string out;      // standard output; on a terminal everything it showed
  std::string err;
  // From the first signal (or typed key) to the end, in seconds; -1 if none.
  double seconds_after_signal = -1;
};

// At milliseconds from the start, a signal.
using TimedSignal = std::pair<int, int>;

// argv[0] is the program's path. With read_output false, standard output is
// a pipe that is never read, so the program blocks once it is full.
SignalledRun RunAndSignal(const std::vector<std::string>& argv,
                          const std::vector<TimedSignal>& signals, std::chrono::seconds bound,
                          bool read_output = true);

// At milliseconds from the start, bytes typed on the terminal ("\x03" is
// Ctrl+C).
using TimedKeys = std::pair<int, std::string>;

// argv runs as the session of a new terminal of columns x 24 characters, its
// standard streams on it.
SignalledRun RunOnTerminal(const std::vector<std::string>& argv, int columns,
                           const std::vector<TimedKeys>& keys, std::chrono::seconds bound);

}  // namespace quorvex::testing
