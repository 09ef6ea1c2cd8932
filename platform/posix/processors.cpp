/*
 * Counts the processors in the calling thread's affinity mask; if that query fails, takes the
 * standard library's count, or 1 when that is 0.
 */
#include "platform/processors.h"

#include <sched.h>

#include <thread>

namespace quorvex {

int ProcessorsAvailable() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  const unsigned online = std::thread::hardware_concurrency();
  return online > 0 ? static_cast<int>(online) : 1;
}

}  // namespace quorvex
