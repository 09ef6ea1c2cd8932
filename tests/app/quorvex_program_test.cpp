// The built program itself: it starts, and a copy of it with one byte of its
// code or data changed refuses to, before any window, with its German line
// on standard error and in a message box.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "integrity/integrity_texts.h"
#include "integrity/self_check.h"
#include "integrity/stamp_block.h"
#include "tests/support/elf_sections.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_tree.h"

namespace quorvex::testing {
namespace {

constexpr int kTimedOut = 124;  // timeout(1) ended a program that was still running
constexpr int kKilled = 137;    // timeout(1) had to kill it as well

// The program on the offscreen platform (inherited from the test's
// environment), ended by timeout(1) after a few seconds if it still runs,
// and killed two seconds later if that did not end it.
ProgramRun RunForAWhile(const std::string& program) {
  return RunProgram("/usr/bin/timeout", {"-k", "2", "3", program});
}

TEST(QuorvexProgram, StartsAndRunsUntilItIsEnded) {
  const ProgramRun run = RunForAWhile(QUORVEX_PROGRAM);
  EXPECT_EQ(run.exit_status, kTimedOut) << run.err;
  EXPECT_EQ(run.err.find("Quorvex:"), std::string::npos) << run.err;
}

TEST(QuorvexProgram, ACopyWithOneByteChangedInItsCodeOrDataRefusesToStart) {
  const std::string program = ReadFileBytes(QUORVEX_PROGRAM);
  const size_t block = program.find(std::string(QUORVEX_STAMP_MARKER, integrity::kMarkerSize));
  ASSERT_NE(block, std::string::npos);
  TempTree tree;
  const struct {
    const char* where;
    size_t at;
  } places[] = {
      {"padding of the ELF header", 9},
      {"the code", SectionOffset(QUORVEX_PROGRAM, ".text") + 100},
      {"the constant data", SectionOffset(QUORVEX_PROGRAM, ".rodata") + 1},
      {"the byte before the block", block - 1},
  };
  for (const auto& place : places) {
    SCOPED_TRACE(place.where);
    std::string bytes = program;
    bytes[place.at] = static_cast<char>(bytes[place.at] ^ 0x01);
    tree.Write("quorvex", bytes);
    chmod(tree.Posix("quorvex").c_str(), 0755);
    // It shows the refusal in a message box too and waits there for an
    // answer that no one gives here (e2e.StartCheckTest gives it on a real
    // display): the bounded run ends it, before any window or settings.
    const ProgramRun run = RunForAWhile(tree.Posix("quorvex"));
    EXPECT_TRUE(run.exit_status == kTimedOut || run.exit_status == kKilled) << run.exit_status;
    // Qt may have something to say about its environment as well.
    const std::vector<std::string> lines = SplitLines(run.err);
    EXPECT_NE(std::find(lines.begin(), lines.end(), integrity_texts::kExecutableModified),
              lines.end())
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(tree.Posix("quorvex.cfg")));
  }

  // The unchanged copy, under a name of its own, starts.
  tree.Write("suche", program);
  chmod(tree.Posix("suche").c_str(), 0755);
  EXPECT_EQ(RunForAWhile(tree.Posix("suche")).exit_status, kTimedOut);
}

}  // namespace
}  // namespace quorvex::testing
