// quorvex-find as a user runs it.
#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "engine/search_texts.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_tree.h"
#include <gtest/gtest.h>

namespace quorvex::testing {
namespace {

ProgramRun Find(const std::vector<std::string>& args, const std::string& input = "") {
  return RunProgram(QUORVEX_FIND, args, input);
}

// "c:\tmp\x\a.txt" -> "/tmp/x/a.txt"
std::string PosixOf(const std::string& drive_form) {
  std::string p = drive_form.substr(2);
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
}

std::string LastLine(const std::string& text) {
  std::vector<std::string> lines = SplitLines(text);
  return lines.empty() ? "" : lines.back();
}

class FindCommand : public ::testing::Test {
 protected:
  FindCommand() {
    tree.Write("brief.txt", "Hallo Anna");
    tree.Write("notiz.TXT", "hallo");
    tree.Write("bild.png", "\x89PNG");
    tree.Write("sub/tief.txt", "Anna");
  }
  std::string Dir() const { return tree.root(); }
  std::string Item(const std::string& relative) const { return Utf8Encode(tree.Drive(relative)); }
  TempTree tree;
};

TEST_F(FindCommand, FollowsGnuOptionConventions) {
  const std::vector<std::vector<std::string>> spellings = {
      {"-r", "-m", "*.txt", Dir()},
      {"-rm*.txt", Dir()},
      {"--recursive", "--mask=*.txt", Dir()},
      {Dir(), "--mask", "*.txt", "-r"},
      {"-r", "-m", "*.txt", "--", Dir()},
  };
  for (const auto& args : spellings) {
    ProgramRun run = Find(args);
    EXPECT_EQ(run.exit_status, 0);
    std::vector<std::string> lines = SplitLines(run.out);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{Item("brief.txt"), Item("notiz.TXT"),
                                               Item("sub/tief.txt")}));
    EXPECT_EQ(run.err, "Fertig, 3 Datei(n) gefunden.\n");
  }
}

TEST_F(FindCommand, RefusedStartsAndWrongUsageExitWithTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"-m", "", "/nonexistent"}, Utf8Encode(texts::kNoMask) + "\n"},
      {{"-m", "[Z-a]", Dir()}, Utf8Encode(texts::kBadMask) + "\n"},
      {{"-m", "brief[", Dir()}, Utf8Encode(texts::kBadMask) + "\n"},
      {{"/nonexistent/dir"}, Utf8Encode(texts::kNoDirectory) + "\n"},
      {{tree.Posix("brief.txt")}, Utf8Encode(texts::kNoDirectory) + "\n"},
      {{"\\\\server\\share"}, Utf8Encode(texts::kNoDirectory) + "\n"},
  };
  for (const Case& c : cases) {
    ProgramRun run = Find(c.args);
    EXPECT_EQ(run.exit_status, 2) << c.args[0];
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(run.out, "");
  }
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {Dir(), Dir()}, {"--bogus", Dir()}, {"-m"}}) {
    ProgramRun run = Find(args);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_NE(run.err.find("quorvex-find --help"), std::string::npos);
  }
  ProgramRun help = Find({"--help"});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_NE(help.out.find("Aufruf: quorvex-find"), std::string::npos);
}

TEST_F(FindCommand, ReportsErrorLinesThenTheStatusAndExitsOneForNothing) {
  ProgramRun none = Find({"-m", "*.doc", Dir()});
  EXPECT_EQ(none.exit_status, 1);
  EXPECT_EQ(none.out, "");  // the placeholder is not printed
  EXPECT_EQ(none.err, "Fertig, keine Datein gefunden.\n");

  tree.Symlink("missing", "kaputt.txt");
  ProgramRun run = Find({"-t", "Anna", "-i", Dir()});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, Item("brief.txt") + "\n");
  EXPECT_EQ(run.err, Item("kaputt.txt") + "\tDatei nicht gefunden\nFertig, 1 Datei(n) gefunden.\n");
}

TEST_F(FindCommand, AcceptsDriveFormAndRendersTheStartDirectory) {
  std::string drive = "C:" + Dir();
  std::replace(drive.begin(), drive.end(), '/', '\\');
  ProgramRun run = Find({"-m", "brief.txt", drive + "\\sub\\..\\"});
  EXPECT_EQ(run.out, Item("brief.txt") + "\n");
}

TEST_F(FindCommand, ItsOutputReadsBackAsTheInputOfASearchWithinResults) {
  tree.Write("caf\xE9.txt", "Anna");  // not UTF-8
  tree.Write("a\\b.txt", "Anna");
  tree.Write("leer.txt", "");
  for (bool null : {false, true}) {
    std::vector<std::string> args{"-r", Dir()};
    if (null) args.push_back("-0");
    ProgramRun first = Find(args);
    ASSERT_EQ(first.exit_status, 0);
    std::vector<std::string> narrow{"-w", "-", "-m", "*.txt", "-t", "Anna", "/"};
    if (null) narrow.push_back("-0");
    ProgramRun second = Find(narrow, first.out);
    EXPECT_EQ(second.exit_status, 0);
    std::vector<std::string> lines = SplitLines(second.out, null ? '\0' : '\n');
    std::set<std::string> got(lines.begin(), lines.end());
    EXPECT_EQ(got, (std::set<std::string>{Item("a\\b.txt"), Item("brief.txt"), Item("caf\xE9.txt"),
                                          Item("sub/tief.txt")}));
  }
  // Lines copied from the window end with CR LF; empty lines are skipped.
  ProgramRun crlf = Find({"-w", "-", "-m", "brief.txt", "/"}, Item("brief.txt") + "\r\n\r\n");
  EXPECT_EQ(crlf.out, Item("brief.txt") + "\n");
  // No items: the placeholder stays, nothing runs, the status stays.
  ProgramRun empty = Find({"-w", "-", "/"}, "\n\n");
  EXPECT_EQ(empty.exit_status, 1);
  EXPECT_EQ(empty.err, "Fertig\n");
  ProgramRun missing = Find({"-w", tree.Posix("nope"), "/"});
  EXPECT_EQ(missing.exit_status, 2);
}

TEST_F(FindCommand, InterruptEndsTheRunWithItsClosingStatus) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 2);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    execl(QUORVEX_FIND, QUORVEX_FIND, "-r", "-t", "zzqqxxyy-nowhere", "/", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  usleep(300 * 1000);
  kill(pid, SIGINT);
  std::string err;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) err.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));  // ended by the program itself, not by the signal
  EXPECT_EQ(LastLine(err).rfind("Fertig", 0), 0u) << LastLine(err);
}

// A real system tree, compared with the tools people use instead.
TEST(FindOnASystemTree, NameSearchListsWhatFindLists) {
  ProgramRun run = Find({"--no-cap", "-r", "-m", "*.h", "/usr/include"});
  ASSERT_EQ(run.exit_status, 0);
  std::set<std::string> ours;
  for (const std::string& line : SplitLines(run.out)) ours.insert(PosixOf(line));
  ProgramRun find = RunProgram("/usr/bin/find", {"/usr/include", "-iname", "*.h", "!", "-xtype", "d"});
  std::vector<std::string> theirs_lines = SplitLines(find.out);
  std::set<std::string> theirs(theirs_lines.begin(), theirs_lines.end());
  EXPECT_GT(theirs.size(), 100u);
  EXPECT_EQ(ours, theirs);
}

TEST(FindOnASystemTree, TextSearchListsWhatGrepListsAndOnlyExplainedExtras) {
  ProgramRun run = Find({"--no-cap", "-r", "-t", "define", "/usr/include"});
  std::set<std::string> ours;
  for (const std::string& line : SplitLines(run.out)) ours.insert(PosixOf(line));
  ProgramRun grep = RunProgram("/usr/bin/grep", {"-rlF", "define", "/usr/include"});
  std::vector<std::string> grep_lines = SplitLines(grep.out);
  for (const std::string& g : grep_lines) EXPECT_TRUE(ours.count(g)) << g;
  for (const std::string& o : ours) {
    if (std::find(grep_lines.begin(), grep_lines.end(), o) != grep_lines.end()) continue;
    // grep -r skips symbolic links; a two-byte form is ours alone.
    bool link = RunShell("test -L '" + o + "'") == 0;
    bool wide = RunShell("grep -qaP 'd\\x00e\\x00f\\x00i\\x00n\\x00e' '" + o + "'") == 0;
    EXPECT_TRUE(link || wide) << o;
  }
}

}  // namespace
}  // namespace quorvex::testing
