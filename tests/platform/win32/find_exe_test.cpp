// quorvex-find.exe as a Windows user runs it: native paths, UTF-8 output,
// the same options and exit codes as on POSIX.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/search_texts.h"
#include "platform/win32/ansi_text.h"
#include "platform/win32/windows_api.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_tree.h"

namespace quorvex::testing {
namespace {

// quorvex-find.exe stands beside the test executable.
std::string FindExe() {
  wchar_t self[4 * MAX_PATH];
  // A null module stands for the running executable. The returned length excludes the terminator,
  // so it serves directly as the string's length.
  DWORD n = GetModuleFileNameW(nullptr, self, 4 * MAX_PATH);
  std::wstring path(self, n);
  // The cut falls just after the last backslash, which keeps the separator for the name appended.
  return Utf8FromWide(path.substr(0, path.rfind(L'\\') + 1) + L"quorvex-find.exe");
}

// The input becomes the program's standard input, which "-w -" reads.
ProgramRun Find(const std::vector<std::string>& args, const std::string& input = "") {
  return RunProgram(FindExe(), args, input);
}

// Compares output without regard to order. Repeated lines collapse, so a file printed twice would
// not show here.
std::set<std::string> LineSet(const std::string& text, char separator = '\n') {
  std::vector<std::string> lines = SplitLines(text, separator);
  return std::set<std::string>(lines.begin(), lines.end());
}

class FindExeCommand : public ::testing::Test {
 protected:
  // "*.txt" has four matches among these when searching recursively: the mask ignores case and so
  // takes notiz.TXT, and only bild.png falls out. "Anna" stands in three of them, not in
  // notiz.TXT.
  FindExeCommand() {
    tree.Write("brief.txt", "Hallo Anna");
    tree.Write("notiz.TXT", "hallo");
    tree.Write("bild.png", "\x89PNG");
    tree.Write("sub/tief.txt", "Anna");
    tree.Write("Größe.txt", "Anna");
  }
  std::string Dir() const { return tree.root(); }
  // The path in the form the program prints by default, with a lower-case drive letter and
  // backslashes.
  std::string Item(const std::string& relative) const { return Utf8Encode(tree.Drive(relative)); }
  TempTree tree;
};

TEST_F(FindExeCommand, FollowsGnuOptionConventionsAndWritesUtf8) {
  // The same search in five spellings: separate and bundled short options, long ones with "=" or a
  // separate value, options after the directory, and "--" with a trailing backslash on the
  // directory.
  const std::vector<std::vector<std::string>> spellings = {
      {"-r", "-m", "*.txt", Dir()},
      {"-rm*.txt", Dir()},
      {"--recursive", "--mask=*.txt", Dir()},
      {Dir(), "--mask", "*.txt", "-r"},
      {"-r", "-m", "*.txt", "--", Dir() + "\\"},
  };
  for (const auto& args : spellings) {
    ProgramRun run = Find(args);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(LineSet(run.out), (std::set<std::string>{Item("brief.txt"), Item("notiz.TXT"),
                                                       Item("sub/tief.txt"), Item("Größe.txt")}));
    EXPECT_EQ(run.err, "Fertig, 4 Datei(n) gefunden.\n");  // no CR: bytes as they are
  }
}

TEST_F(FindExeCommand, RefusedStartsAndWrongUsageExitWithTwo) {
  std::string slashed = tree.Posix("sub");
  slashed[2] = '/';  // "c:/Users\...": with a "/" it names no directory
  // A refused start names what it is about.
  const auto refusal = [](const std::string& named, const Text& message) {
    // An empty name drops the quoted part altogether. The case whose directory argument is itself
    // empty expects '' in the message and therefore spells it out in full.
    return "quorvex-find: " + (named.empty() ? "" : "'" + named + "': ") + Utf8Encode(message) +
           "\n";
  };
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"-m", "", Dir()}, refusal("", texts::kNoMask)},
      {{"-m", "[Z-a]", Dir()}, refusal("[Z-a]", texts::kBadMask)},
      {{Dir() + "\\fehlt\\dir"}, refusal(Dir() + "\\fehlt\\dir", texts::kNoDirectory)},
      {{tree.Posix("brief.txt")}, refusal(tree.Posix("brief.txt"), texts::kNoDirectory)},
      {{"\\\\server\\share"}, refusal("\\\\server\\share", texts::kNoDirectory)},
      {{slashed}, refusal(slashed, texts::kNoDirectory)},
      {{"-m", "*", ""}, "quorvex-find: '': " + Utf8Encode(texts::kNoDirectory) + "\n"},
  };
  for (const Case& c : cases) {
    ProgramRun run = Find(c.args);
    EXPECT_EQ(run.exit_status, 2) << c.args.back();
    EXPECT_EQ(run.err, c.message) << c.args.back();
    // Messages go to the error stream alone, so a pipe reading the results receives nothing from a
    // refused start.
    EXPECT_EQ(run.out, "");
  }
  // Too many directories, an unknown option and an option without its value are usage errors: same
  // exit code 2, but the message points to the help.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{Dir(), Dir()}, {"--bogus", Dir()}, {"-m"}}) {
    ProgramRun run = Find(args);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_NE(run.err.find("quorvex-find --help"), std::string::npos);
  }
  EXPECT_EQ(Find({"--mask"}).err,
            "quorvex-find: Die Option --mask braucht einen Wert.\nMehr dazu mit: quorvex-find "
            "--help\n");
  ProgramRun help = Find({"--help"});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_NE(help.out.find("Aufruf: quorvex-find"), std::string::npos);
}

TEST_F(FindExeCommand, ReportsErrorLinesThenTheStatusAndExitsOneForNothing) {
  ProgramRun none = Find({"-m", "*.doc", Dir()});
  // Nothing found is 1, distinct from the 2 of a refused start, so a script can tell the two
  // apart.
  EXPECT_EQ(none.exit_status, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "Fertig, keine Datein gefunden.\n");

  tree.Write("gesperrt.txt", "Anna");
  // Share mode 0 denies every other open while the handle lives, so the child process meets a
  // sharing violation. The file has to be written before this.
  HANDLE held = CreateFileW(WideFromUtf8(tree.Posix("gesperrt.txt")).c_str(), GENERIC_READ, 0,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ProgramRun run = Find({"-m", "g*", "-t", "anna", "-i", Dir()});
  // Closed only once the program has finished, and before the checks.
  CloseHandle(held);
  // One match is enough for 0, even though another file could not be read. "g*" takes in both
  // names, and -i lets "anna" find "Anna".
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, Item("Größe.txt") + "\n");
  EXPECT_EQ(run.err, Item("gesperrt.txt") + "\tZugriff verweigert\nFertig, 1 Datei(n) gefunden.\n");
}

// Drive form in either case and with ".." comes out as the directory list
// renders it; a relative path goes from the current directory.
TEST_F(FindExeCommand, RendersTheStartDirectoryAsTheDirectoryListDoes) {
  std::string upper = Dir();
  // The cast to unsigned char is required, as toupper is undefined for negative values.
  upper[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[0])));
  EXPECT_EQ(Find({"-m", "brief.txt", upper + "\\sub\\..\\"}).out, Item("brief.txt") + "\n");

  wchar_t before[4 * MAX_PATH];
  DWORD n = GetCurrentDirectoryW(4 * MAX_PATH, before);
  // A child process inherits the current directory, so ".." means the tree's root to the program.
  // The directory belongs to the whole test process and is put back before the check can fail.
  ASSERT_TRUE(SetCurrentDirectoryW(WideFromUtf8(tree.Posix("sub")).c_str()));
  ProgramRun relative = Find({"-m", "brief.txt", ".."});
  SetCurrentDirectoryW(std::wstring(before, n).c_str());
  EXPECT_EQ(relative.out, Item("brief.txt") + "\n");
}

TEST_F(FindExeCommand, ItsOutputReadsBackAsTheInputOfASearchWithinResults) {
  tree.Write("leer.txt", "");
  for (bool null : {false, true}) {
    std::vector<std::string> args{"-r", Dir()};
    if (null) args.push_back("-0");
    ProgramRun first = Find(args);
    ASSERT_EQ(first.exit_status, 0);
    // Narrows the first run's list by mask and text. Of the six files, bild.png fails the mask,
    // while notiz.TXT and the empty leer.txt lack the text, which leaves three.
    std::vector<std::string> narrow{"-w", "-", "-m", "*.txt", "-t", "Anna", Dir()};
    // With -0 both the names read and the names written end in a null byte, so both runs need the
    // option.
    if (null) narrow.push_back("-0");
    ProgramRun second = Find(narrow, first.out);
    EXPECT_EQ(second.exit_status, 0);
    EXPECT_EQ(LineSet(second.out, null ? '\0' : '\n'),
              (std::set<std::string>{Item("brief.txt"), Item("sub/tief.txt"), Item("Größe.txt")}));
  }
  // Results saved by a Windows editor end in CR LF: the CR is not part of the name, and the blank
  // line names no file.
  ProgramRun crlf = Find({"-w", "-", "-m", "brief.txt", Dir()}, Item("brief.txt") + "\r\n\r\n");
  EXPECT_EQ(crlf.out, Item("brief.txt") + "\n");
  // A list of blank lines only is valid but empty, so the run ends normally with 1 and not as a
  // refused start.
  ProgramRun empty = Find({"-w", "-", Dir()}, "\n\n");
  EXPECT_EQ(empty.exit_status, 1);
  EXPECT_EQ(empty.err, "Fertig\n");
  // The file of results is named like any other argument, in any script.
  tree.Write("Ergebnisse ä.txt", Item("brief.txt") + "\n");
  EXPECT_EQ(Find({"-w", tree.Posix("Ergebnisse ä.txt"), Dir()}).out, Item("brief.txt") + "\n");
  // A results file that cannot be found counts as a refused start, unlike an empty one.
  EXPECT_EQ(Find({"-w", tree.Posix("fehlt"), Dir()}).exit_status, 2);
}

// --posix writes the system's own path, as Windows writes it, and reads back.
TEST_F(FindExeCommand, PosixOutputIsTheNativePath) {
  ProgramRun run = Find({"-p", "-m", "brief.txt", Dir()});
  EXPECT_EQ(run.exit_status, 0);
  std::string native = Item("brief.txt");
  // The native form differs from the drive form here only in its upper-case drive letter.
  native[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(native[0])));
  EXPECT_EQ(run.out, native + "\n");
  // Fed back with -p, the native path must come out byte for byte the same.
  EXPECT_EQ(Find({"-p", "-w", "-", Dir()}, run.out).out, run.out);
}

}  // namespace
}  // namespace quorvex::testing
