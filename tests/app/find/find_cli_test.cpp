// quorvex-find as a user runs it: from a shell, in pipelines, on a terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <set>

#include "engine/search_texts.h"
#include "tests/support/bounded_run.h"
#include "tests/support/run_program.h"
#include "tests/support/signalled_run.h"
#include "tests/support/temp_tree.h"
#include "tests/support/zip_archives.h"

namespace quorvex::testing {
namespace {

using std::chrono::seconds;

ProgramRun Find(const std::vector<std::string>& args, const std::string& input = "") {
  return RunProgram(QUORVEX_FIND, args, input);
}

// A word for sh, whatever it holds.
std::string Quote(const std::string& word) {
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A command line run by sh, with $QF standing for quorvex-find.
ProgramRun Shell(const std::string& command, const std::string& input = "") {
  return RunProgram("/bin/sh", {"-c", "QF=" + Quote(QUORVEX_FIND) + "; " + command}, input);
}

std::set<std::string> LineSet(const std::string& text, char separator = '\n') {
  std::vector<std::string> lines = SplitLines(text, separator);
  return std::set<std::string>(lines.begin(), lines.end());
}

std::string LastLine(const std::string& text) {
  std::vector<std::string> lines = SplitLines(text);
  return lines.empty() ? "" : lines.back();
}

// A refused start: the window's message, after what it is about.
std::string Refusal(const Text& message) { return "quorvex-find: " + Utf8Encode(message) + "\n"; }
std::string Refusal(const std::string& named, const Text& message) {
  return "quorvex-find: '" + named + "': " + Utf8Encode(message) + "\n";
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
      {"-r", "-m", "*.txt", Dir()},           {"-rm*.txt", Dir()},
      {"--recursive", "--mask=*.txt", Dir()}, {Dir(), "--mask", "*.txt", "-r"},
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
      {{"-m", "", "/nonexistent"}, Refusal(texts::kNoMask)},
      {{"-m", "[Z-a]", Dir()}, Refusal("[Z-a]", texts::kBadMask)},
      {{"-m", "brief[", Dir()}, Refusal("brief[", texts::kBadMask)},
      {{"/nonexistent/dir"}, Refusal("/nonexistent/dir", texts::kNoDirectory)},
      {{tree.Posix("brief.txt")}, Refusal(tree.Posix("brief.txt"), texts::kNoDirectory)},
      {{"\\\\server\\share"}, Refusal("\\\\server\\share", texts::kNoDirectory)},
      // An unset variable ("$UNSET") names no directory, not the working one.
      {{"-m", "brief*", ""}, Refusal("", texts::kNoDirectory)},
  };
  for (const Case& c : cases) {
    ProgramRun run = Find(c.args);
    EXPECT_EQ(run.exit_status, 2) << c.args.back();
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(run.out, "");
  }
  // Usage errors name the option as it was written.
  const std::string try_help = "Mehr dazu mit: quorvex-find --help\n";
  struct Usage {
    std::vector<std::string> args;
    std::string message;
  } usages[] = {
      {{Dir(), Dir()}, "quorvex-find: Höchstens ein VERZEICHNIS angeben.\n"},
      {{"--bogus", Dir()}, "quorvex-find: Unbekannte Option: --bogus\n"},
      {{"-q", Dir()}, "quorvex-find: Unbekannte Option: -q\n"},
      {{"--ma=*.txt", Dir()}, "quorvex-find: Mehrdeutige Option: --ma (--mask, --mask-exclude)\n"},
      {{"-m"}, "quorvex-find: Die Option -m braucht einen Wert.\n"},
      {{"-rm"}, "quorvex-find: Die Option -m braucht einen Wert.\n"},
      {{"--mask"}, "quorvex-find: Die Option --mask braucht einen Wert.\n"},
      {{"--within"}, "quorvex-find: Die Option --within braucht einen Wert.\n"},
      {{"--recursive=ja", Dir()}, "quorvex-find: Die Option --recursive nimmt keinen Wert.\n"},
  };
  for (const Usage& u : usages) {
    ProgramRun run = Find(u.args);
    EXPECT_EQ(run.exit_status, 2) << u.args[0];
    EXPECT_EQ(run.err, u.message + try_help);
  }
  ProgramRun help = Find({"--help"});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_NE(help.out.find("Aufruf: quorvex-find"), std::string::npos);
}

TEST_F(FindCommand, ShowsItsVersion) {
  ProgramRun run = Find({"--version"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, "quorvex-find " QUORVEX_VERSION "\n");
  EXPECT_EQ(run.err, "");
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

// Without DIR the working directory is searched; "c:" alone is the root, as
// in the window, not the working directory of drive c:.
TEST_F(FindCommand, DirectoryIsOptionalAndABareDriveIsItsRoot) {
  const std::string in_tree = "cd " + Quote(Dir()) + " && ";
  ProgramRun here = Shell(in_tree + "$QF -m brief.txt");
  EXPECT_EQ(here.exit_status, 0);
  EXPECT_EQ(here.out, Item("brief.txt") + "\n");
  for (const char* drive : {"c:", "C:"}) {
    ProgramRun root = Shell(in_tree + "$QF -m brief.txt " + drive);
    EXPECT_EQ(root.exit_status, 1) << drive;
    EXPECT_EQ(root.out, "");
    EXPECT_EQ(Shell(in_tree + "$QF -x -m zzz " + drive).out, Find({"-x", "-m", "zzz", "/"}).out);
  }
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
    EXPECT_EQ(LineSet(second.out, null ? '\0' : '\n'),
              (std::set<std::string>{Item("a\\b.txt"), Item("brief.txt"), Item("caf\xE9.txt"),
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
  EXPECT_EQ(missing.err, "quorvex-find: '" + tree.Posix("nope") +
                             "': Die Ergebnisliste lässt sich nicht lesen.\n");
}

// A list from find(1) names files by POSIX paths, absolute or relative: each
// is a file, not an archive entry kept by its name alone.
TEST_F(FindCommand, WithinTakesTheLinesFindWrites) {
  TempTree anna;
  std::set<std::string> containing;
  for (int i = 0; i < 16; ++i) {
    const std::string name =
        "anna/" + std::to_string(2020 + i % 4) + "/brief" + std::to_string(i) + ".txt";
    const bool invoice = i % 3 == 0 && i < 13;  // 0 3 6 9 12
    anna.Write(name, invoice ? "Ihre Rechnung vom Mai" : "Viele Grüße");
    if (invoice) containing.insert(Utf8Encode(anna.Drive(name)));
  }
  ASSERT_EQ(containing.size(), 5u);
  const std::string absolute = "find " + Quote(anna.Posix("anna")) + " -type f | ";
  const std::string relative = "cd " + Quote(anna.root()) + " && find anna -type f | ";
  for (const std::string& list : {absolute, relative}) {
    ProgramRun run = Shell(list + "$QF -w - -t Rechnung");
    EXPECT_EQ(run.exit_status, 0) << list;
    EXPECT_EQ(LineSet(run.out), containing) << list;
    EXPECT_EQ(run.err, "Fertig, 5 Datei(n) gefunden.\n");
  }
}

TEST_F(FindCommand, WithinSkipsAByteOrderMarkAndPlaceholdersAndRefusesEndlessLines) {
  const std::string list = "\xEF\xBB\xBF" + Item("brief.txt") + "\r\n" +
                           Utf8Encode(texts::kPlaceholder) + "\r\n" + Item("notiz.TXT") + "\r\n";
  ProgramRun run = Find({"-w", "-", "-t", "hallo", "-i", Dir()}, list);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(LineSet(run.out), (std::set<std::string>{Item("brief.txt"), Item("notiz.TXT")}));
  EXPECT_EQ(run.err, "Fertig, 2 Datei(n) gefunden.\n");

  // A line may be 32 KiB long (a CR LF end and a byte-order mark besides).
  const std::string longest = "\xEF\xBB\xBF/" + std::string(32767, 'a') + "\r\n";
  EXPECT_EQ(Find({"-w", "-", Dir()}, longest).exit_status, 0);
  ProgramRun longer = Find({"-w", "-", Dir()}, Item("brief.txt") + "\n/" + std::string(32768, 'a'));
  EXPECT_EQ(longer.exit_status, 2);
  EXPECT_EQ(longer.err, "quorvex-find: '-': Zeile 2 der Ergebnisliste ist länger als 32 KiB.\n");
  // Read piece by piece: an endless line is refused, not held in memory.
  BoundedRun zero = RunProgramWithin(seconds(20), QUORVEX_FIND, {"-w", "/dev/zero", Dir()});
  ASSERT_TRUE(zero.ended);
  EXPECT_EQ(zero.exit_status, 2);
  EXPECT_EQ(zero.err,
            "quorvex-find: '/dev/zero': Zeile 1 der Ergebnisliste ist länger als 32 KiB.\n");
}

// The odd names a POSIX file system allows, and archive entries.
class OddNames : public FindCommand {
 protected:
  OddNames() {
    for (const char* name :
         {"zeilen\numbruch.txt", "back\\slash.txt", "caf\xE9.txt", "leer zeichen.txt",
          "-strich.txt", "esc\x1b[31m.txt", "tab\tx.txt", "d:x/innen.txt", "über/ä.txt"}) {
      tree.Write(name, "Anna");
    }
    tree.Symlink("nirgends", "verloren.txt");
    EXPECT_TRUE(MakeWithPython(tree.Posix("paket.zip"), R"(
with zipfile.ZipFile(path, "w") as z:
    for name in ["briefe/", "briefe/info.txt", "/abs/boese.txt", "a//b.txt", "caf\xe9.txt"]:
        z.writestr(name, "x")
)"));
  }
};

// Every record names the file by the exact bytes of its name; an archive
// entry is the archive's path, "//" and the entry.
TEST_F(OddNames, PosixOutputNamesEveryFileByItsExactBytes) {
  ProgramRun run = Find({"-r", "-z", "-p", "-0", Dir()});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const std::set<std::string> records = LineSet(run.out, '\0');
  for (const char* name :
       {"brief.txt", "zeilen\numbruch.txt", "back\\slash.txt", "caf\xE9.txt", "esc\x1b[31m.txt",
        "d:x/innen.txt", "über/ä.txt", "verloren.txt", "paket.zip"}) {
    EXPECT_EQ(records.count(tree.Posix(name)), 1u) << name;
  }
  for (const char* entry :
       {"briefe/", "briefe/info.txt", "/abs/boese.txt", "a//b.txt", "caf\xC3\xA9.txt"}) {
    EXPECT_EQ(records.count(tree.Posix("paket.zip") + "//" + entry), 1u) << entry;
  }
  // Straight into the tools that take POSIX paths.
  const std::string dir = Quote(Dir());
  EXPECT_EQ(Shell("$QF -r -p -0 " + dir + " | xargs -0 ls -d >/dev/null").exit_status, 0);
  EXPECT_EQ(Shell("$QF -r -z -p -0 " + dir + " | sed -z 's|//.*||' | xargs -0 ls -d >/dev/null")
                .exit_status,
            0);
  // Error lines name their files the same way.
  ProgramRun errors = Find({"-p", "-t", "Anna", Dir()});
  EXPECT_NE(errors.err.find(tree.Posix("verloren.txt") + "\tDatei nicht gefunden\n"),
            std::string::npos);
}

TEST_F(OddNames, PosixOutputReadsBackUnchanged) {
  for (bool null : {true, false}) {
    if (!null) tree.Remove("zeilen\numbruch.txt");  // a line cannot hold it
    const std::string end = null ? "-0" : "--posix";
    ProgramRun first = Find({"-r", "-z", "-p", end, Dir()});
    ASSERT_EQ(first.exit_status, 0);
    ProgramRun second = Find({"-p", "-w", "-", end, Dir()}, first.out);
    EXPECT_EQ(second.exit_status, 0);
    const char separator = null ? '\0' : '\n';
    EXPECT_EQ(LineSet(second.out, separator), LineSet(first.out, separator));
    EXPECT_GT(LineSet(first.out, separator).size(), 15u);
  }
}

TEST_F(FindCommand, ExitStatusSaysHowTheRunEnded) {
  // Nothing written is not "found".
  ProgramRun full = Shell("$QF -r " + Quote(Dir()) + " > /dev/full");
  EXPECT_EQ(full.exit_status, 2);
  EXPECT_EQ(full.err,
            "quorvex-find: Die Ergebnisse lassen sich nicht schreiben: Kein Platz mehr auf dem "
            "Gerät.\n");
  for (const char* shown : {"--help", "--version"}) {
    EXPECT_EQ(Shell(std::string("$QF ") + shown + " > /dev/full").exit_status, 2) << shown;
  }
  // Stopped at the cap of either list: the list is not complete.
  TempTree many;
  ASSERT_EQ(RunShell("python3 -c \"import os; os.chdir('" + many.root() +
                     "'); os.mkdir('f'); os.mkdir('l'); "
                     "[open('f/%05d' % i, 'w').close() for i in range(32770)]; "
                     "[os.symlink('nirgends', 'l/%05d' % i) for i in range(32770)]\""),
            0);
  const std::string cap = "Abgebrochen, weil mehr als 32765 Datein gefunden wurden!\n";
  ProgramRun results = Find({many.Posix("f")});
  EXPECT_EQ(results.exit_status, 3);
  EXPECT_EQ(SplitLines(results.out).size(), 32766u);
  EXPECT_EQ(results.err, cap);
  ProgramRun errors = Find({"-t", "x", many.Posix("l")});
  EXPECT_EQ(errors.exit_status, 3);
  EXPECT_EQ(errors.out, "");
  EXPECT_EQ(LastLine(errors.err), cap.substr(0, cap.size() - 1));
  EXPECT_EQ(Find({"--no-cap", many.Posix("f")}).exit_status, 0);
}

// With 2>&1 the lines stand in the order in which they were found.
TEST_F(FindCommand, ResultsAndErrorLinesKeepTheirOrderThroughOneFile) {
  TempTree order;
  for (const char* d : {"a", "c", "e"}) order.Write(std::string(d) + "/treffer.txt", "Anna");
  for (const char* d : {"b", "d"}) order.Symlink("nirgends", std::string(d) + "/kaputt.txt");
  ProgramRun run = Shell("$QF -r -t Anna " + Quote(order.root()) + " 2>&1 | cat");
  auto item = [&](const std::string& p) { return Utf8Encode(order.Drive(p)); };
  EXPECT_EQ(SplitLines(run.out),
            (std::vector<std::string>{
                item("a/treffer.txt"), item("b/kaputt.txt") + "\tDatei nicht gefunden",
                item("c/treffer.txt"), item("d/kaputt.txt") + "\tDatei nicht gefunden",
                item("e/treffer.txt"), "Fertig, 3 Datei(n) gefunden."}));
}

// Ctrl+C (or a kill) stops the run between two files: what was found is
// written, the last status line says it was stopped, and the program ends by
// the signal, so that the shell sees it was interrupted.
TEST(FindInterrupted, EndsTheRunByTheSignalWithWhatWasFound) {
  for (int signal : {SIGINT, SIGTERM}) {
    SignalledRun run = RunAndSignal(
        // Every file of /usr is read, seconds of work on any machine: at the
        // signal the run is well under way, however fast it goes.
        {QUORVEX_FIND, "--no-cap", "-r", "-v", "-t", "zzqqxxyy-nirgends", "/usr"}, {{300, signal}},
        seconds(30));
    ASSERT_TRUE(run.ended);
    ASSERT_TRUE(WIFSIGNALED(run.wait_status)) << run.err;
    EXPECT_EQ(WTERMSIG(run.wait_status), signal);
    EXPECT_LT(run.seconds_after_signal, 1.0);
    const size_t found = SplitLines(run.out).size();
    EXPECT_GT(found, 0u);
    EXPECT_EQ(LastLine(run.err), "Abgebrochen, " + std::to_string(found) + " Datei(n) gefunden.");
  }
}

// The first Ctrl+C waits for the run to close; a second does not wait, here
// for a reader that never reads.
TEST(FindInterrupted, ASecondInterruptEndsTheProgramAtOnce) {
  SignalledRun run = RunAndSignal({QUORVEX_FIND, "--no-cap", "-r", "/usr"},
                                  {{500, SIGINT}, {800, SIGINT}}, seconds(20), false);
  ASSERT_TRUE(run.ended);
  ASSERT_TRUE(WIFSIGNALED(run.wait_status));
  EXPECT_EQ(WTERMSIG(run.wait_status), SIGINT);
  EXPECT_LT(run.seconds_after_signal, 1.5);
}

// Ctrl+C while one large file is read: the contained-text search looks at the
// stop after every 16 MiB it reads.
TEST(FindInterrupted, StopsInsideOneLargeFile) {
  TempTree tree;
  tree.Write("gross.bin", "");
  ASSERT_EQ(truncate(tree.Posix("gross.bin").c_str(), 64LL << 30), 0);  // sparse: zeros
  SignalledRun run =
      RunAndSignal({QUORVEX_FIND, "-t", "zzqqxxyy", tree.root()}, {{300, SIGINT}}, seconds(60));
  ASSERT_TRUE(run.ended);
  ASSERT_TRUE(WIFSIGNALED(run.wait_status));
  EXPECT_EQ(WTERMSIG(run.wait_status), SIGINT);
  EXPECT_LT(run.seconds_after_signal, 1.0);
  EXPECT_EQ(run.out, "");  // the file at hand is not listed
  EXPECT_EQ(LastLine(run.err), "Abgebrochen, keine Datein gefunden.");
}

// A shell loop around quorvex-find stops at the first Ctrl+C typed on its
// terminal, as it does around any well-behaved program.
TEST(FindInterrupted, ABashLoopStopsAtTheFirstCtrlC) {
  const std::string loop = "for i in 1 2 3; do " + Quote(QUORVEX_FIND) +
                           " --no-cap -r -v -t zzqqxxyy-nirgends /usr >/dev/null 2>&1; "
                           "echo \"Lauf $i zu Ende\"; done";
  SignalledRun run = RunOnTerminal({"/bin/bash", "-c", loop}, 80, {{500, "\x03"}}, seconds(30));
  ASSERT_TRUE(run.ended);
  EXPECT_TRUE(WIFSIGNALED(run.wait_status) && WTERMSIG(run.wait_status) == SIGINT) << run.out;
  EXPECT_EQ(run.out.find("Lauf 2"), std::string::npos) << run.out;
  EXPECT_LT(run.seconds_after_signal, 2.0);
}

// The rows a terminal shows: each row's text after its last carriage return,
// with the erase sequence at its start dropped; and the widest piece that was
// written over again (the progress line) in columns.
struct Screen {
  std::vector<std::string> rows;
  size_t widest_overwritten = 0;
};

Screen ScreenOf(const std::string& shown) {
  Screen screen;
  for (std::string row : SplitLines(shown)) {
    if (!row.empty() && row.back() == '\r') row.pop_back();
    size_t start = 0;
    while (start <= row.size()) {
      size_t end = row.find('\r', start);
      if (end == std::string::npos) end = row.size();
      std::string piece = row.substr(start, end - start);
      if (piece.rfind("\x1b[K", 0) == 0) piece.erase(0, 3);
      if (end == row.size()) {
        screen.rows.push_back(piece);
      } else {
        size_t width = 0;
        for (unsigned char c : piece) width += (c & 0xC0) != 0x80;
        screen.widest_overwritten = std::max(screen.widest_overwritten, width);
      }
      start = end + 1;
    }
  }
  return screen;
}

// On a terminal the progress line is cut to its width and cleared before
// anything else is written, so results stand on rows of their own.
TEST(FindOnATerminal, ProgressFitsTheWidthAndResultsStandOnTheirOwnRows) {
  TempTree tree;
  const std::string deep = "ein/recht/tief/liegendes/verzeichnis/mit/vielen/dateien/";
  std::set<std::string> results;
  for (int d = 0; d < 3; ++d) {
    for (int i = 0; i < 300; ++i) {
      const std::string name = deep + std::to_string(d) + "/datei" + std::to_string(i) +
                               (i % 100 == 7 ? ".txt" : ".dat");
      tree.Write(name, "");
      if (i % 100 == 7) results.insert(Utf8Encode(tree.Drive(name)));
    }
  }
  SignalledRun run =
      RunOnTerminal({QUORVEX_FIND, "-r", "-m", "*.txt", tree.root()}, 40, {}, seconds(30));
  ASSERT_TRUE(run.ended);
  ASSERT_TRUE(WIFEXITED(run.wait_status));
  EXPECT_EQ(WEXITSTATUS(run.wait_status), 0);
  const Screen screen = ScreenOf(run.out);
  EXPECT_LE(screen.widest_overwritten, 39u) << run.out;
  std::set<std::string> rows(screen.rows.begin(), screen.rows.end());
  for (const std::string& r : results) EXPECT_EQ(rows.count(r), 1u) << r;
  EXPECT_EQ(screen.rows.back(), "Fertig, 9 Datei(n) gefunden.");
  EXPECT_NE(run.out.find("\r\x1b[K\xE2\x80\xA6"), std::string::npos);  // a progress line was cut

  // With --posix the progress line names paths as the results do.
  SignalledRun posix =
      RunOnTerminal({QUORVEX_FIND, "-p", "-r", "-m", "*.txt", tree.root()}, 40, {}, seconds(30));
  ASSERT_TRUE(posix.ended);
  EXPECT_EQ(ScreenOf(posix.out).rows.back(), "Fertig, 9 Datei(n) gefunden.");
  EXPECT_NE(posix.out.find("\r\x1b[K\xE2\x80\xA6"), std::string::npos);
  EXPECT_EQ(posix.out.find('\\'), std::string::npos) << posix.out;
}

// A file name cannot steer the terminal it is shown on; to a pipe it goes as
// its bytes.
TEST(FindOnATerminal, NamesWithControlCharactersAreShownEscaped) {
  TempTree tree;
  tree.Write("a\x1b]0;titel\x07z\rb.txt", "");
  tree.Write("caf\xE9.txt", "");
  SignalledRun run = RunOnTerminal({QUORVEX_FIND, "-p", tree.root()}, 200, {}, seconds(20));
  ASSERT_TRUE(run.ended);
  EXPECT_NE(run.out.find(tree.Posix("a") + "\\e]0;titel\\x07z\\rb.txt"), std::string::npos);
  EXPECT_NE(run.out.find(tree.Posix("caf") + "\\xe9.txt"), std::string::npos);
  EXPECT_EQ(run.out.find("\x1b]0;"), std::string::npos);
  EXPECT_EQ(
      LineSet(Find({"-p", tree.root()}).out),
      (std::set<std::string>{tree.Posix("a\x1b]0;titel\x07z\rb.txt"), tree.Posix("caf\xE9.txt")}));
}

// The manual pages are clean roff and name every option.
TEST(FindDocumentation, ManualPagesPassTheLinterAndNameEveryOption) {
  for (const char* page : {"quorvex-find.1", "quorvex.1"}) {
    const std::string path = std::string(QUORVEX_SOURCE_DIR) + "/docs/man/" + page;
    ProgramRun lint = Shell("groff -ww -z -man " + Quote(path) + " 2>&1");
    EXPECT_EQ(lint.exit_status, 0) << page;
    EXPECT_EQ(lint.out, "") << page;
    if (RunShell("command -v mandoc >/dev/null") == 0) {
      EXPECT_EQ(Shell("mandoc -T lint -W warning " + Quote(path)).out, "") << page;
    }
  }
  const std::string page =
      ReadFileBytes(std::string(QUORVEX_SOURCE_DIR) + "/docs/man/quorvex-find.1");
  const std::string help = Find({"--help"}).out;
  size_t options = 0;
  for (size_t at = help.find("--"); at != std::string::npos; at = help.find("--", at + 2)) {
    size_t end = help.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", at + 2);
    std::string name = help.substr(at + 2, end - at - 2);
    std::string roff = "\\-\\-";
    for (char c : name) roff += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(page.find(roff), std::string::npos) << name;
    ++options;
  }
  EXPECT_GE(options, 13u);
}

// bash completes the options, a file after --within and directories for DIR.
TEST(FindDocumentation, BashCompletesOptionsAndDirectories) {
  TempTree tree;
  tree.Write("briefe/a.txt", "");
  tree.Write("brief.txt", "");
  const std::string script =
      "cd " + Quote(tree.root()) + " && source " +
      Quote(std::string(QUORVEX_SOURCE_DIR) + "/app/find/completions/quorvex-find.bash") +
      " && complete -p quorvex-find && "
      "ask() { COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); COMPREPLY=(); _quorvex_find; "
      "echo \"$* -> ${COMPREPLY[*]}\"; }; "
      "ask quorvex-find --ma; ask quorvex-find -r bri; ask quorvex-find -w bri; "
      "ask quorvex-find --within = bri; ask quorvex-find -m bri";
  ProgramRun run = RunProgram("/bin/bash", {"-c", script});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(SplitLines(run.out), (std::vector<std::string>{
                                     "complete -F _quorvex_find quorvex-find",
                                     "quorvex-find --ma -> --mask= --mask-exclude",
                                     "quorvex-find -r bri -> briefe",
                                     "quorvex-find -w bri -> brief.txt briefe",
                                     "quorvex-find --within = bri -> brief.txt briefe",
                                     "quorvex-find -m bri -> ",
                                 }));
  for (const char* shell : {"zsh", "fish"}) {
    if (RunShell(std::string("command -v ") + shell + " >/dev/null") != 0) continue;
    const std::string file = std::string(QUORVEX_SOURCE_DIR) + "/app/find/completions/" +
                             (std::string(shell) == "zsh" ? "_quorvex-find" : "quorvex-find.fish");
    EXPECT_EQ(RunShell(std::string(shell) + " -n " + Quote(file)), 0) << shell;
  }
}

// A real system tree, compared with the tools people use instead.
TEST(FindOnASystemTree, NameSearchListsWhatFindLists) {
  ProgramRun run = Find({"--no-cap", "-p", "-r", "-m", "*.h", "/usr/include"});
  ASSERT_EQ(run.exit_status, 0);
  std::set<std::string> ours = LineSet(run.out);
  ProgramRun find =
      RunProgram("/usr/bin/find", {"/usr/include", "-iname", "*.h", "!", "-xtype", "d"});
  std::set<std::string> theirs = LineSet(find.out);
  EXPECT_GT(theirs.size(), 100u);
  EXPECT_EQ(ours, theirs);
}

TEST(FindOnASystemTree, TextSearchListsWhatGrepListsAndOnlyExplainedExtras) {
  ProgramRun run = Find({"--no-cap", "-p", "-r", "-t", "define", "/usr/include"});
  std::set<std::string> ours = LineSet(run.out);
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
