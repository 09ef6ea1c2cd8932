// Marks tests that cannot run, or cannot run at a sensible cost, on every
// system. A marked test is reported as skipped, with the reason.
#pragma once

#include <gtest/gtest.h>

#if defined(_WIN32)
#include "platform/win32/windows_api.h"
#endif

namespace quorvex::testing {

inline bool RunningUnderWine() {
#if defined(_WIN32)
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
#else
  return false;
#endif
}

}  // namespace quorvex::testing

// What only a POSIX system offers: the host's tools that make a test's
// archives (python3, Info-ZIP's zip, unzip, a shell) or its kinds of files
// (FIFOs). Skipped on Windows.
#if defined(_WIN32)
#define POSIX_ONLY(reason) GTEST_SKIP() << "POSIX only: " << (reason)
#else
#define POSIX_ONLY(reason) static_cast<void>(0)
#endif

// A fixture that wine makes in quadratic time: it checks each new file name
// against the whole directory, ignoring case.
#define SLOW_UNDER_WINE(reason) \
  if (::quorvex::testing::RunningUnderWine()) GTEST_SKIP() << "slow under wine: " << (reason)
