/*
 * Counts the bits of the process's affinity mask, or gives 1 without one.
 */
#include "platform/processors.h"

#include "platform/win32/windows_api.h"

namespace quorvex {

int ProcessorsAvailable() {
  DWORD_PTR process = 0, system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
    int n = 0;
    // Each step clears the lowest set bit: 1011, 1010, 1000, 0 makes 3.
    for (; process != 0; process &= process - 1) ++n;
    return n;
  }
  return 1;
}

}  // namespace quorvex
