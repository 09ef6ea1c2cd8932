// The stamp block of this executable, and the check against it. Only a
// program that is stamped after every link compiles this file in (see
// quorvex_self_checked in CMakeLists.txt): calling CheckOwnExecutable
// anywhere else fails at link time instead of refusing every start.
#include "integrity/self_check.h"
#include "integrity/stamp_block.h"

#if defined(__has_attribute) && !defined(_WIN32)  // PE has no such section flag
#if __has_attribute(retain)
#define QUORVEX_RETAIN __attribute__((retain))
#endif
#endif
#ifndef QUORVEX_RETAIN
#define QUORVEX_RETAIN
#endif

namespace quorvex {
namespace {

// Empty until quorvex-stamp fills it in the file. Its own section keeps it
// whole and easy to see with readelf or objdump; the section is allocated,
// so it lies in a loaded segment, which the check digests and no strip
// removes. A PE file's section names have 8 characters (a longer one needs
// the COFF string table, which strip removes). `used` and `retain` keep it
// from the compiler and the linker. It is read through volatile, so the
// compiler cannot fold in the empty values it was compiled with.
#if defined(_WIN32)
#define QUORVEX_STAMP_SECTION ".qvstamp"
#else
#define QUORVEX_STAMP_SECTION ".quorvex_stamp"
#endif
__attribute__((used, section(QUORVEX_STAMP_SECTION)))
QUORVEX_RETAIN const volatile integrity::StampBlock kOwnBlock = {QUORVEX_STAMP_MARKER, {}, {}};

integrity::StampBlock OwnBlock() {
  integrity::StampBlock copy;
  const auto* from = reinterpret_cast<const volatile uint8_t*>(&kOwnBlock);
  auto* to = reinterpret_cast<uint8_t*>(&copy);
  for (size_t i = 0; i < sizeof copy; ++i) to[i] = from[i];
  return copy;
}

}  // namespace

IntegrityVerdict CheckOwnExecutable() { return CheckRunningExecutable(OwnBlock()); }

}  // namespace quorvex
