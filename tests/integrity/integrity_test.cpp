#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "integrity/integrity_texts.h"
#include "integrity/self_check.h"
#include "integrity/stamp.h"
#include "integrity/stamp_block.h"
#include "tests/support/as_nobody.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_tree.h"

namespace quorvex {
namespace {

using testing::ProgramRun;
using testing::ReadFileBytes;
using testing::RunProgram;
using testing::TempTree;

const std::string kMarker(QUORVEX_STAMP_MARKER, integrity::kMarkerSize);

std::string Line(const char* text) { return std::string(text) + "\n"; }

integrity::StampBlock BlockIn(const std::string& file) {
  integrity::StampBlock block{};
  const size_t at = file.find(kMarker);
  if (at != std::string::npos && file.size() - at >= sizeof block) {
    std::memcpy(&block, file.data() + at, sizeof block);
  }
  return block;
}

// Copies of the stamped probe, a small program that checks its own file at
// start as quorvex does.
class SelfCheckTest : public ::testing::Test {
 protected:
  SelfCheckTest() : probe(ReadFileBytes(INTEGRITY_PROBE)), block_at(probe.find(kMarker)) {}

  std::string Copy(const std::string& name, const std::string& bytes) {
    tree.Write(name, bytes);
    chmod(tree.Posix(name).c_str(), 0755);
    return tree.Posix(name);
  }
  std::string WithByteChanged(size_t at) {
    std::string bytes = probe;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    return bytes;
  }

  TempTree tree;
  std::string probe;
  size_t block_at;
};

TEST_F(SelfCheckTest, TheStampedProgramStartsAlsoUnderAnotherName) {
  ASSERT_NE(block_at, std::string::npos);
  EXPECT_EQ(probe.find(kMarker, block_at + 1), std::string::npos);
  for (const std::string& program : {std::string(INTEGRITY_PROBE), Copy("renamed", probe)}) {
    const ProgramRun run = RunProgram(program, {});
    EXPECT_EQ(run.exit_status, 0) << program;
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(SelfCheckTest, ACopyWithOneByteChangedRefusesToStart) {
  const size_t comment = probe.find("GCC: (");
  ASSERT_NE(comment, std::string::npos);
  const struct {
    const char* where;
    size_t at;
  } places[] = {
      {"padding of the ELF header", 9},
      {"the compiler's note", comment + 1},
      {"the last byte", probe.size() - 1},
      {"the marker", block_at + 3},
      {"the block's offset", block_at + integrity::kOffsetField},
      {"the digest itself", block_at + integrity::kDigestField + 7},
  };
  for (const auto& place : places) {
    SCOPED_TRACE(place.where);
    const ProgramRun run = RunProgram(Copy("changed", WithByteChanged(place.at)), {});
    EXPECT_EQ(run.exit_status, kRefusedStartExitStatus);
    EXPECT_EQ(run.err, Line(integrity_texts::kExecutableModified));
  }
  const ProgramRun longer = RunProgram(Copy("longer", probe + '\0'), {});
  EXPECT_EQ(longer.exit_status, kRefusedStartExitStatus);
}

TEST_F(SelfCheckTest, AnEmptyStampRefusesToStart) {
  std::string bytes = probe;
  bytes.replace(block_at + integrity::kDigestField, integrity::kDigestSize, integrity::kDigestSize,
                '\0');
  const ProgramRun run = RunProgram(Copy("empty", bytes), {});
  EXPECT_EQ(run.exit_status, kRefusedStartExitStatus);
  EXPECT_EQ(run.err, Line(integrity_texts::kExecutableNotStamped));
}

TEST_F(SelfCheckTest, StampingAgainIsStableAndAcceptsAChangedFile) {
  const std::string copy = Copy("again", probe);
  ASSERT_EQ(RunProgram(QUORVEX_STAMP, {copy}).exit_status, 0);
  EXPECT_EQ(ReadFileBytes(copy), probe);

  // As after an install that stripped or rewrote the file.
  const std::string changed = Copy("changed", WithByteChanged(probe.find("GCC: (") + 1));
  ASSERT_EQ(RunProgram(changed, {}).exit_status, kRefusedStartExitStatus);
  const ProgramRun stamp = RunProgram(QUORVEX_STAMP, {changed});
  EXPECT_EQ(stamp.exit_status, 0) << stamp.err;
  EXPECT_EQ(RunProgram(changed, {}).exit_status, 0);
}

TEST_F(SelfCheckTest, AFileThatCannotBeReadIsNotJudgedAndStarts) {
  const std::string copy = Copy("execute-only", probe);
  chmod(tree.root().c_str(), 0755);
  chmod(copy.c_str(), 0711);
  // Permissions count only for a user that is not root.
  const ProgramRun run =
      getuid() == 0 ? RunProgram(testing::kSetpriv, testing::ArgumentsAsNobody(tree.root(), {copy}))
                    : RunProgram(copy, {});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.err, Line(integrity_texts::kExecutableUnreadable));
}

TEST(Stamp, RefusesAFileWithoutOrWithTwoBlocks) {
  TempTree tree;
  const std::string block(sizeof(integrity::StampBlock) - kMarker.size(), '\0');
  const std::string twice = "x" + kMarker + block + "y" + kMarker + block;
  tree.Write("none", "no block here");
  tree.Write("twice", twice);
  for (const char* name : {"none", "twice"}) {
    const ProgramRun run = RunProgram(QUORVEX_STAMP, {tree.Posix(name)});
    EXPECT_EQ(run.exit_status, 1) << name;
    EXPECT_NE(run.err.find(tree.Posix(name)), std::string::npos) << run.err;
  }
  EXPECT_EQ(ReadFileBytes(tree.Posix("twice")), twice);
  EXPECT_EQ(RunProgram(QUORVEX_STAMP, {tree.Posix("missing")}).exit_status, 1);
}

TEST(CheckExecutableFile, JudgesAFileAgainstTheBlockItCarries) {
  TempTree tree;
  const std::string path = tree.Posix("image");
  tree.Write("image", "head" + kMarker + std::string(40, '\0') + "tail");
  ASSERT_EQ(integrity::StampFile(path), "");
  const integrity::StampBlock block = BlockIn(ReadFileBytes(path));
  EXPECT_EQ(integrity::BlockOffset(block), 4u);
  EXPECT_EQ(CheckExecutableFile(path, block), IntegrityVerdict::kIntact);

  integrity::StampBlock misplaced = block;
  integrity::SetBlockOffset(misplaced, 1u << 20);
  EXPECT_EQ(CheckExecutableFile(path, misplaced), IntegrityVerdict::kModified);
  EXPECT_EQ(CheckExecutableFile(tree.Posix("missing"), block), IntegrityVerdict::kUnreadable);
  EXPECT_EQ(CheckExecutableFile(tree.root(), block), IntegrityVerdict::kUnreadable);

  tree.Write("image", "Head" + ReadFileBytes(path).substr(4));
  EXPECT_EQ(CheckExecutableFile(path, block), IntegrityVerdict::kModified);
}

TEST(StartAllowed, GoesOnOnlyForAnIntactOrAnUncheckedFile) {
  EXPECT_TRUE(StartAllowed(IntegrityVerdict::kIntact));
  EXPECT_TRUE(StartAllowed(IntegrityVerdict::kUnreadable));
  EXPECT_FALSE(StartAllowed(IntegrityVerdict::kModified));
  EXPECT_FALSE(StartAllowed(IntegrityVerdict::kNotStamped));
  EXPECT_EQ(VerdictMessage(IntegrityVerdict::kIntact), nullptr);
}

}  // namespace
}  // namespace quorvex
