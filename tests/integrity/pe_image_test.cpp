// The self-check over a Windows program: a small program built by mingw-w64
// (tests/integrity/integrity_probe.cpp, with a resource) that checks its own
// file at start as quorvex.exe does, stamped by quorvex-stamp. Judged here by
// the same walk and digest, natively over the file and, in the Windows
// suite under wine, by running each copy too.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "integrity/integrity_texts.h"
#include "integrity/self_check.h"
#include "integrity/stamp_block.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_tree.h"

#if defined(_WIN32)
#include "platform/win32/ansi_text.h"
#include "platform/win32/windows_api.h"
#else
#include <sys/stat.h>
#endif

namespace quorvex {
namespace {

using testing::ProgramRun;
using testing::ReadFileBytes;
using testing::RunProgram;
using testing::TempTree;

const std::string kMarker(QUORVEX_STAMP_MARKER, integrity::kMarkerSize);

uint32_t Little(const std::string& bytes, size_t at, size_t size) {
  uint32_t value = 0;
  for (size_t i = size; i-- > 0;) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// Where a section of a PE file lies: its entry in the section table and its
// raw data. Read here on its own, not through the walk under test.
struct Section {
  size_t entry = 0;
  size_t raw = 0;
};

Section SectionOf(const std::string& bytes, const std::string& name) {
  const size_t pe = Little(bytes, 0x3c, 4);
  const size_t count = Little(bytes, pe + 6, 2);
  const size_t table = pe + 24 + Little(bytes, pe + 20, 2);
  for (size_t i = 0; i < count; ++i) {
    const size_t entry = table + 40 * i;
    if (bytes.compare(entry, 8, std::string(name).append(8 - name.size(), '\0')) == 0) {
      return {entry, Little(bytes, entry + 20, 4)};
    }
  }
  ADD_FAILURE() << "no section " << name;
  return {};
}

size_t SectionCount(const std::string& bytes) {
  return Little(bytes, Little(bytes, 0x3c, 4) + 6, 2);
}

#if defined(_WIN32)
// The probe and its stripped copies stand beside the test executable.
std::string Beside(const std::wstring& name) {
  wchar_t self[4 * MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, self, 4 * MAX_PATH);
  const std::wstring path(self, n);
  return Utf8FromWide(path.substr(0, path.rfind(L'\\') + 1) + name);
}
#endif

class PeSelfCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(_WIN32)
    probe_path = Beside(L"integrity_probe.exe");
#else
    probe_path = INTEGRITY_PROBE_PE;
    if (probe_path.empty()) GTEST_SKIP() << "mingw-w64 is missing: no Windows probe was built";
#endif
    probe = ReadFileBytes(probe_path);
    block_at = probe.find(kMarker);
    ASSERT_NE(block_at, std::string::npos);
    ASSERT_EQ(probe.find(kMarker, block_at + 1), std::string::npos);
  }

  std::string Copy(const std::string& name, const std::string& bytes) {
    tree.Write(name, bytes);
#if !defined(_WIN32)
    chmod(tree.Posix(name).c_str(), 0755);
#endif
    return tree.Posix(name);
  }

  // The probe as packaging leaves it.
  enum Packaging { kStrip, kStripDebug, kSplitDebug };
  std::string Packaged(Packaging how) {
#if defined(_WIN32)
    const wchar_t* const names[] = {L"integrity_probe-stripped.exe",
                                    L"integrity_probe-strip-debug.exe",
                                    L"integrity_probe-split-debug.exe"};
    return ReadFileBytes(Beside(names[how]));
#else
    const std::string copy = Copy("packaged.exe", probe);
    const std::string debug = tree.Posix("packaged.debug");
    const std::string strip = QUORVEX_PE_STRIP;
    const std::string objcopy = QUORVEX_PE_OBJCOPY;
    const std::vector<std::vector<std::string> > commands[] = {
        {{strip, copy}},
        {{strip, "--strip-debug", copy}},
        // The debug information in a file of its own, the program stripped
        // and pointing to it.
        {{objcopy, "--only-keep-debug", copy, debug},
         {strip, copy},
         {objcopy, "--add-gnu-debuglink=" + debug, copy}},
    };
    for (const std::vector<std::string>& command : commands[how]) {
      const ProgramRun run =
          RunProgram(command.front(), std::vector<std::string>(command.begin() + 1, command.end()));
      EXPECT_EQ(run.exit_status, 0) << run.err;
    }
    return ReadFileBytes(copy);
#endif
  }

  static std::string WithByteChanged(std::string bytes, size_t at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    return bytes;
  }

  // The verdict on a copy, with the stamp block at the probe's place as the
  // running copy has it in memory; under wine, the copy is run as well,
  // unless its change is in the code: a changed instruction may run before
  // the check (in the C runtime's start-up) and end the program its own way.
  void ExpectVerdict(const std::string& bytes, IntegrityVerdict expected, bool run_it = true) {
    const std::string path = Copy("copy.exe", bytes);
    integrity::StampBlock block{};
    const size_t at = bytes.find(kMarker) == std::string::npos ? block_at : bytes.find(kMarker);
    std::memcpy(&block, bytes.data() + at, sizeof block);
    EXPECT_EQ(CheckExecutableFile(path, block), expected);
#if defined(_WIN32)
    if (!run_it) return;
    const ProgramRun run = RunProgram(path, {});
    if (expected == IntegrityVerdict::kIntact) {
      EXPECT_EQ(run.exit_status, 0);
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_EQ(run.exit_status, kRefusedStartExitStatus);
      // The C library writes a line end as CR LF on Windows.
      EXPECT_EQ(run.err, std::string(integrity_texts::kExecutableModified) + "\r\n");
    }
#else
    (void)run_it;  // no wine here
#endif
  }

  TempTree tree;
  std::string probe_path;
  std::string probe;
  size_t block_at = 0;
};

TEST_F(PeSelfCheckTest, StrippedOrWithAByteAppendedItPasses) {
  const std::string stripped = Packaged(kStrip);
  const std::string debug_stripped = Packaged(kStripDebug);
  const std::string split = Packaged(kSplitDebug);
  // strip lays the file out anew: fewer sections, other offsets.
  ASSERT_LT(SectionCount(stripped), SectionCount(probe));
  ASSERT_LT(SectionCount(debug_stripped), SectionCount(probe));
  ASSERT_EQ(SectionCount(split), SectionCount(stripped) + 1);  // .gnu_debuglink
  ASSERT_NE(SectionOf(stripped, ".text").raw, SectionOf(probe, ".text").raw);
  const struct {
    const char* how;
    std::string bytes;
  } cases[] = {
      {"as built", probe},
      {"strip", stripped},
      {"strip --strip-debug", debug_stripped},
      {"objcopy --only-keep-debug, strip, objcopy --add-gnu-debuglink", split},
      {"a byte appended", probe + '\0'},
      {"stripped, a byte appended", stripped + 'x'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    ExpectVerdict(c.bytes, IntegrityVerdict::kIntact);
  }
}

TEST_F(PeSelfCheckTest, OneByteChangedInWhatIsLoadedFails) {
  const std::string stripped = Packaged(kStrip);
  const size_t pe = Little(probe, 0x3c, 4);
  const Section rdata = SectionOf(probe, ".rdata");
  const size_t text_at = probe.find(integrity_texts::kExecutableNotStamped);
  ASSERT_GT(text_at, rdata.raw);
  ASSERT_LT(text_at, rdata.raw + Little(probe, rdata.entry + 16, 4));
  const struct {
    const char* where;
    std::string bytes;
    bool in_the_code = false;
  } cases[] = {
      {"the MZ header's stub", WithByteChanged(probe, 0x50)},
      {"the entry point", WithByteChanged(probe, pe + 24 + 16)},
      {"the code", WithByteChanged(probe, SectionOf(probe, ".text").raw + 16), true},
      {"the constant data (a text in .rdata)", WithByteChanged(probe, text_at + 9)},
      {"the data", WithByteChanged(probe, SectionOf(probe, ".data").raw + 1)},
      {"the resources", WithByteChanged(probe, SectionOf(probe, ".rsrc").raw + 0x50)},
      {"the code's section header (its virtual size)",
       WithByteChanged(probe, SectionOf(probe, ".text").entry + 8)},
      {"the resources' section header (its flags)",
       WithByteChanged(probe, SectionOf(probe, ".rsrc").entry + 36)},
      {"the marker", WithByteChanged(probe, block_at + 3)},
      {"the block's address", WithByteChanged(probe, block_at + integrity::kAddressField)},
      {"the digest itself", WithByteChanged(probe, block_at + integrity::kDigestField + 7)},
      {"the code of the stripped copy",
       WithByteChanged(stripped, SectionOf(stripped, ".text").raw + 16), true},
      {"the resources of the stripped copy",
       WithByteChanged(stripped, SectionOf(stripped, ".rsrc").raw + 0x50)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    ExpectVerdict(c.bytes, IntegrityVerdict::kModified, !c.in_the_code);
  }
}

// Headers that name more than the file holds: the walk calls that modified,
// and quorvex-stamp refuses to stamp such a file.
TEST_F(PeSelfCheckTest, ACopyCutOffInsideWhatIsLoadedOrWithBrokenHeadersIsModified) {
  integrity::StampBlock block{};
  std::memcpy(&block, probe.data() + block_at, sizeof block);
  const size_t pe = Little(probe, 0x3c, 4);
  std::string unknown_magic = probe;
  unknown_magic[pe + 25] = 0x03;  // the optional header's magic 0x30b: neither PE32 nor PE32+
  const struct {
    const char* how;
    std::string bytes;
  } cases[] = {
      {"cut inside the resources", probe.substr(0, SectionOf(probe, ".rsrc").raw + 10)},
      {"cut inside the section table", probe.substr(0, SectionOf(probe, ".data").entry + 20)},
      {"cut inside the optional header", probe.substr(0, pe + 40)},
      {"an optional header of an unknown kind", unknown_magic},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    const std::string path = Copy("broken.exe", c.bytes);
    EXPECT_EQ(CheckExecutableFile(path, block), IntegrityVerdict::kModified);
#if !defined(_WIN32)
    const ProgramRun stamp = RunProgram(QUORVEX_STAMP, {path});
    EXPECT_EQ(stamp.exit_status, 1);
    // (Cut before the stamp block, it finds no block first.)
    const bool block_kept = c.bytes.find(kMarker) != std::string::npos;
    EXPECT_EQ(stamp.err.find("malformed ELF or PE headers") != std::string::npos, block_kept)
        << stamp.err;
#endif
  }
}

}  // namespace
}  // namespace quorvex
