// The built program itself: it starts, a copy of it with one byte of its
// code or data changed refuses to, before any window, with its German line
// on standard error and in a message box, and the signals that end a
// session close its window as the close box does.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "integrity/integrity_texts.h"
#include "integrity/self_check.h"
#include "integrity/stamp_block.h"
#include "tests/support/background_program.h"
#include "tests/support/elf_sections.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_tree.h"

namespace quorvex::testing {
namespace {

using namespace std::chrono_literals;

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

// Asked from a shell, it names its version and opens no window.
TEST(QuorvexProgram, ShowsItsVersionWithoutAWindow) {
  const ProgramRun run = RunProgram("/usr/bin/timeout", {"3", QUORVEX_PROGRAM, "--version"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, "quorvex " QUORVEX_VERSION "\n");
  EXPECT_EQ(run.err, "");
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

// A copy of the program with a settings file of its own beside it, and a
// directory to start it in.
class ProgramCopy : public ::testing::Test {
 protected:
  ProgramCopy() {
    tree.Write("bin/quorvex", ReadFileBytes(QUORVEX_PROGRAM));
    chmod(tree.Posix("bin/quorvex").c_str(), 0755);
    tree.MakeDir("start");
    tree.Write("bin/quorvex.cfg", Lines(u"c:\\", " 1 "));
  }

  // The file for line 1 and the Rekursiv line; the rest as the defaults are.
  static std::string Lines(const Text& verz, const std::string& rekursiv) {
    return Utf8Encode(verz) + "\r\n" + rekursiv + "\r\n*.txt\r\n0\r\n0\r\n\r\n0\r\n1\r\n1\r\n1\r\n";
  }

  // Started with the start directory as its argument, on the offscreen
  // platform (the test's environment), until its load has ended.
  std::unique_ptr<BackgroundProgram> Start(rlim_t file_size_limit = RLIM_INFINITY) {
    auto run = std::make_unique<BackgroundProgram>(
        tree.Posix("bin/quorvex"), std::vector<std::string>{tree.Posix("start")},
        BackgroundProgram::Options{{"QUORVEX_STATUS_ON_STDERR=1"}, file_size_limit});
    EXPECT_TRUE(run->WaitForLine("Status: Fertig", 30s)) << run->err();
    return run;
  }

  std::vector<std::string> BinFolder() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(tree.Posix("bin"))) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TempTree tree;
};

TEST_F(ProgramCopy, SigtermAndSighupCloseTheWindowThroughItsCloseHandlerWhichSaves) {
  for (const int signal_number : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    tree.Write("bin/quorvex.cfg", Lines(u"c:\\", " 1 "));
    const std::unique_ptr<BackgroundProgram> run = Start();
    run->Signal(signal_number);
    EXPECT_EQ(run->WaitForEnd(30s), 0) << run->err();
    // The start directory came from the command line; the box's value is
    // written as its digit alone.
    EXPECT_EQ(ReadFileBytes(tree.Posix("bin/quorvex.cfg")), Lines(tree.Drive("start"), "1"));
  }
}

TEST_F(ProgramCopy, SigtermWhileARefusedStartShowsItsMessageEndsItWithItsStatus) {
  std::string bytes = ReadFileBytes(tree.Posix("bin/quorvex"));
  bytes[9] = static_cast<char>(bytes[9] ^ 0x01);  // padding of the ELF header
  tree.Write("bin/quorvex", bytes);
  BackgroundProgram run(tree.Posix("bin/quorvex"), {}, {});
  ASSERT_TRUE(run.WaitForLine(integrity_texts::kExecutableModified, 30s)) << run.err();
  run.Signal(SIGTERM);
  EXPECT_EQ(run.WaitForEnd(30s), kRefusedStartExitStatus) << run.err();
}

TEST_F(ProgramCopy, UnderAFileSizeLimitTheSaveOnCloseFailsAndKeepsTheOldFileWhole) {
  const std::string old_file = ReadFileBytes(tree.Posix("bin/quorvex.cfg"));
  const std::unique_ptr<BackgroundProgram> run = Start(16);
  run->Signal(SIGTERM);
  EXPECT_EQ(run->WaitForEnd(30s), 0) << run->err();
  EXPECT_EQ(ReadFileBytes(tree.Posix("bin/quorvex.cfg")), old_file);
  EXPECT_EQ(BinFolder(),
            (std::vector<std::string>{"quorvex", "quorvex.cfg"}));  // no temporary file
}

}  // namespace
}  // namespace quorvex::testing
