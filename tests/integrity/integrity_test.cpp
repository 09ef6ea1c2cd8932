/*
 * Starts the stamped probe and altered copies of it as separate processes, then compares exit
 * status and error output with what the self-check should give. The fixture reads the probe once
 * and locates its stamp block, and a test edits those bytes, writes them into its own temporary
 * tree and runs the result. Where a copy could not run at all, the file is judged in-process
 * against a block taken from good bytes. The stamping tool is run as a program too, to show what
 * it accepts and that a refused file keeps its bytes.
 */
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
#include "tests/support/elf_sections.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_tree.h"

namespace quorvex {
namespace {

using testing::ProgramRun;
using testing::ReadFileBytes;
using testing::RunProgram;
using testing::TempTree;

// The explicit length takes exactly kMarkerSize bytes, so neither a terminator nor an embedded
// zero byte can alter what is searched for.
const std::string kMarker(QUORVEX_STAMP_MARKER, integrity::kMarkerSize);

std::string Line(const char* text) { return std::string(text) + "\n"; }

// Gives the block at the first marker, or an all-zero block when there is no marker or the file
// ends before a whole block.
integrity::StampBlock BlockIn(const std::string& file) {
  integrity::StampBlock block{};
  const size_t at = file.find(kMarker);
  // The npos test must come first: size minus npos wraps round to size + 1, which would pass the
  // length test for a large file.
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

  // Writing under a name already used replaces the earlier copy, so loops can reuse one name. The
  // mode is set because the copy is to be executed.
  std::string Copy(const std::string& name, const std::string& bytes) {
    tree.Write(name, bytes);
    chmod(tree.Posix(name).c_str(), 0755);
    return tree.Posix(name);
  }
  // The offset is into the probe as built. It fits unedited or same-length copies, not the output
  // of strip.
  size_t SectionOffset(const std::string& name) const {
    return testing::SectionOffset(INTEGRITY_PROBE, name);
  }
  // Flipping the lowest bit guarantees a different byte (0x00 becomes 0x01, 0x2f becomes 0x2e) and
  // keeps the length. The index is not checked, so it must lie inside the probe.
  std::string WithByteChanged(size_t at) const {
    std::string bytes = probe;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    return bytes;
  }

  TempTree tree;
  // Must stay declared before block_at: members are initialised in declaration order, and block_at
  // is searched for in these bytes.
  std::string probe;
  size_t block_at;
};

TEST_F(SelfCheckTest, TheStampedProgramStartsAlsoUnderAnotherName) {
  ASSERT_NE(block_at, std::string::npos);
  // A second marker would leave it unclear which block the offsets below refer to.
  EXPECT_EQ(probe.find(kMarker, block_at + 1), std::string::npos);
  for (const std::string& program : {std::string(INTEGRITY_PROBE), Copy("renamed", probe)}) {
    const ProgramRun run = RunProgram(program, {});
    EXPECT_EQ(run.exit_status, 0) << program;
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(SelfCheckTest, ACopyWithOneByteChangedInWhatIsLoadedRefusesToStart) {
  // Offset 9 is the first padding byte of the ELF identification; 64 is the size of a 64-bit ELF
  // header, so 64 + 4 falls in the first program header. A changed copy must still load and reach
  // its check, because the refusal status is expected and not a crash.
  const struct {
    const char* where;
    size_t at;
  } places[] = {
      {"padding of the ELF header", 9},
      {"the program headers", 64 + 4},
      {"the code", SectionOffset(".text") + 16},
      {"the constant data", SectionOffset(".rodata") + 1},
      {"the data", SectionOffset(".data") + 1},
      {"the marker", block_at + 3},
      {"the block's address", block_at + integrity::kAddressField},
      {"the digest itself", block_at + integrity::kDigestField + 7},
  };
  for (const auto& place : places) {
    SCOPED_TRACE(place.where);
    const ProgramRun run = RunProgram(Copy("changed", WithByteChanged(place.at)), {});
    EXPECT_EQ(run.exit_status, kRefusedStartExitStatus);
    EXPECT_EQ(run.err, Line(integrity_texts::kExecutableModified));
  }
}

// What packaging does to a program (Debian's dh_strip among them) changes
// only what is not loaded: the program still starts.
TEST_F(SelfCheckTest, StrippedOrWithADebugLinkOrChangedOutsideWhatIsLoadedItStarts) {
  const std::string strip = QUORVEX_STRIP;
  const std::string objcopy = QUORVEX_OBJCOPY;
  const std::string debug = tree.Posix("program.debug");
  const struct {
    const char* how;
    std::vector<std::vector<std::string>> commands;  // the program's path is appended
    std::string bytes;                               // the program's bytes before
  } cases[] = {
      {"strip", {{strip}}, probe},
      {"strip --strip-debug", {{strip, "--strip-debug"}}, probe},
      {"as dh_strip does it",
       {{objcopy, "--only-keep-debug", "--compress-debug-sections"},
        {strip, "--remove-section=.comment", "--remove-section=.note", "--strip-unneeded"},
        {objcopy, "--add-gnu-debuglink=" + debug}},
       probe},
      {"objcopy --add-gnu-debuglink", {{objcopy, "--add-gnu-debuglink=" + debug}}, probe},
      {"objcopy --only-keep-debug and a debug link",
       {{objcopy, "--only-keep-debug"}, {objcopy, "--add-gnu-debuglink=" + debug}},
       probe},
      {"the compiler's note changed", {}, WithByteChanged(SectionOffset(".comment") + 1)},
      {"the section headers changed", {}, WithByteChanged(probe.size() - 1)},
      {"a byte appended", {}, probe + '\0'},
  };
  // objcopy reads the file named by --add-gnu-debuglink to compute its checksum, so it must exist
  // even in the case that never generates one.
  tree.Write("program.debug", "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    const std::string program = Copy("program", c.bytes);
    for (std::vector<std::string> command : c.commands) {
      // --only-keep-debug writes the debug file, from the program.
      const bool keep_debug = command.size() > 1 && command[1] == "--only-keep-debug";
      command.push_back(program);
      // With a second path objcopy writes its output there; without it the program itself would be
      // overwritten by its debug information.
      if (keep_debug) command.push_back(debug);
      const std::string tool = command.front();
      command.erase(command.begin());
      const ProgramRun run = RunProgram(tool, command);
      ASSERT_EQ(run.exit_status, 0) << run.err;
    }
    // Guards against a tool that did nothing, which would let the case pass on an unchanged probe.
    if (!c.commands.empty()) {
      ASSERT_NE(ReadFileBytes(program), probe);
    }
    const ProgramRun run = RunProgram(program, {});
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(SelfCheckTest, AnEmptyStampRefusesToStart) {
  std::string bytes = probe;
  // As many zeros go in as bytes come out, so the marker, the address and every later offset stay
  // put, and only the digest is emptied.
  bytes.replace(block_at + integrity::kDigestField, integrity::kDigestSize, integrity::kDigestSize,
                '\0');
  const ProgramRun run = RunProgram(Copy("empty", bytes), {});
  EXPECT_EQ(run.exit_status, kRefusedStartExitStatus);
  EXPECT_EQ(run.err, Line(integrity_texts::kExecutableNotStamped));
}

TEST_F(SelfCheckTest, StampingAgainIsStableAndAcceptsAChangedFile) {
  const std::string copy = Copy("again", probe);
  ASSERT_EQ(RunProgram(QUORVEX_STAMP, {copy}).exit_status, 0);
  // Identical bytes show that the digest already in the block has no influence on the new one.
  EXPECT_EQ(ReadFileBytes(copy), probe);

  // As after an install that rewrote the program's RPATH.
  const std::string changed = Copy("changed", WithByteChanged(SectionOffset(".rodata") + 1));
  // Shows the copy is refused first, so that the later start can only be due to stamping it again.
  ASSERT_EQ(RunProgram(changed, {}).exit_status, kRefusedStartExitStatus);
  const ProgramRun stamp = RunProgram(QUORVEX_STAMP, {changed});
  EXPECT_EQ(stamp.exit_status, 0) << stamp.err;
  EXPECT_EQ(RunProgram(changed, {}).exit_status, 0);
}

TEST_F(SelfCheckTest, AFileThatCannotBeReadIsNotJudgedAndStarts) {
  const std::string copy = Copy("execute-only", probe);
  // The other user must be able to pass through the directory to reach the copy.
  chmod(tree.root().c_str(), 0755);
  chmod(copy.c_str(), 0711);
  // Permissions count only for a user that is not root.
  const ProgramRun run =
      getuid() == 0 ? RunProgram(testing::kSetpriv, testing::ArgumentsAsNobody(tree.root(), {copy}))
                    : RunProgram(copy, {});
  EXPECT_EQ(run.exit_status, 0);
  // This verdict prints a message and still lets the program start, unlike the refusals.
  EXPECT_EQ(run.err, Line(integrity_texts::kExecutableUnreadable));
}

TEST_F(SelfCheckTest, StampRefusesABlockOutsideTheLoadedSegments) {
  // The probe with its own block spoilt and a fresh one appended after the
  // section headers, where nothing is loaded and strip would remove it.
  std::string bytes = probe;
  // Without this the file would hold two markers and be refused for that reason instead.
  bytes[block_at] = 'q';
  bytes += kMarker + std::string(sizeof(integrity::StampBlock) - kMarker.size(), '\0');
  const std::string copy = Copy("appended", bytes);
  const ProgramRun run = RunProgram(QUORVEX_STAMP, {copy});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_NE(run.err.find("outside the loaded segments"), std::string::npos) << run.err;
  EXPECT_EQ(ReadFileBytes(copy), bytes);
}

TEST_F(SelfCheckTest, AProgramCutOffInsideWhatIsLoadedIsModified) {
  // Taken from the whole probe, as a running program would hold it in memory. Size 100 ends 36
  // bytes past the 64-byte ELF header, and size 20 ends within it.
  const integrity::StampBlock block = BlockIn(probe);
  // Inside the data segment, the program headers, the ELF header.
  for (const size_t size : {block_at + 10, size_t{100}, size_t{20}}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(CheckExecutableFile(Copy("cut", probe.substr(0, size)), block),
              IntegrityVerdict::kModified);
  }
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
  // The refusal must come before anything is written.
  EXPECT_EQ(ReadFileBytes(tree.Posix("twice")), twice);
  EXPECT_EQ(RunProgram(QUORVEX_STAMP, {tree.Posix("missing")}).exit_status, 1);
}

TEST(CheckExecutableFile, JudgesAFileAgainstTheBlockItCarries) {
  TempTree tree;
  const std::string path = tree.Posix("image");
  tree.Write("image", "head" + kMarker + std::string(40, '\0') + "tail");
  // StampFile returns an error text, empty on success.
  ASSERT_EQ(integrity::StampFile(path), "");
  // Read back after stamping, so it carries the address and digest just written. Four bytes of
  // "head" precede the marker, hence address 4.
  const integrity::StampBlock block = BlockIn(ReadFileBytes(path));
  // Not an ELF file: the whole file is loaded, at address 0.
  EXPECT_EQ(integrity::BlockAddress(block), 4u);
  EXPECT_EQ(CheckExecutableFile(path, block), IntegrityVerdict::kIntact);

  integrity::StampBlock misplaced = block;
  // 1u << 20 is 1048576, far past the end of this small file, so the block claims a place it does
  // not have.
  integrity::SetBlockAddress(misplaced, 1u << 20);
  EXPECT_EQ(CheckExecutableFile(path, misplaced), IntegrityVerdict::kModified);
  EXPECT_EQ(CheckExecutableFile(tree.Posix("missing"), block), IntegrityVerdict::kUnreadable);
  EXPECT_EQ(CheckExecutableFile(tree.root(), block), IntegrityVerdict::kUnreadable);

  // The old content is read before Write replaces it. Only the first letter differs, and the block
  // stays at offset 4 with its former digest.
  tree.Write("image", "Head" + ReadFileBytes(path).substr(4));
  EXPECT_EQ(CheckExecutableFile(path, block), IntegrityVerdict::kModified);
}

TEST(StartAllowed, GoesOnOnlyForAnIntactOrAnUncheckedFile) {
  EXPECT_TRUE(StartAllowed(IntegrityVerdict::kIntact));
  EXPECT_TRUE(StartAllowed(IntegrityVerdict::kUnreadable));
  EXPECT_FALSE(StartAllowed(IntegrityVerdict::kModified));
  EXPECT_FALSE(StartAllowed(IntegrityVerdict::kNotStamped));
  // A null message means there is nothing to print, which fits the empty error output expected of
  // intact copies.
  EXPECT_EQ(VerdictMessage(IntegrityVerdict::kIntact), nullptr);
}

}  // namespace
}  // namespace quorvex
