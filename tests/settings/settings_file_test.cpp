#include "settings/settings_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/posix/posix_file_system.h"
#include "tests/support/as_nobody.h"
#include "tests/support/bounded_run.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/temp_tree.h"

namespace quorvex {
namespace {

using namespace std::chrono_literals;
using testing::BoundedRun;
using testing::kNobody;
using testing::ReadFileBytes;
using testing::RunForkedWithin;
using testing::TempTree;

// The file's bytes from its lines, each ended by CR LF.
std::string FileOf(const std::vector<std::string>& lines) {
  std::string file;
  for (const std::string& line : lines) file += line + "\r\n";
  return file;
}

std::vector<std::string> DefaultLines() {
  return {"c:\\home\\anna", "0", "*", "0", "0", "", "0", "1", "1", "1"};
}

SettingsValues DefaultValues() {
  SettingsValues values;
  values.verz = u"c:\\home\\anna";
  return values;
}

// Runs fn in a child process; its return value is the child's exit status.
int InChild(const std::function<int()>& fn) {
  const pid_t pid = fork();
  if (pid == 0) _exit(fn());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SettingsFileTest : public ::testing::Test {
 protected:
  SettingsFileTest() : cfg(tree.Drive("quorvex.cfg")), cfg_posix(tree.Posix("quorvex.cfg")) {}

  SettingsRead ReadLines(const std::vector<std::string>& lines) {
    tree.Write("quorvex.cfg", FileOf(lines));
    return ReadSettingsFile(fs, cfg);
  }

  TempTree tree;
  PosixFileSystem fs{{{u'c', "/"}}};
  Text cfg;
  std::string cfg_posix;
};

// The seven check boxes: their line and their member on either side.
struct Box {
  const char* name;
  size_t line;  // 1-based
  int SettingsValues::*value;
  std::optional<int> SettingsRead::*read;
};
const Box kBoxes[] = {
    {"Rekursiv", 2, &SettingsValues::rekursiv, &SettingsRead::rekursiv},
    {"MaskExclude", 4, &SettingsValues::mask_exclude, &SettingsRead::mask_exclude},
    {"MaskInZip", 5, &SettingsValues::mask_in_zip, &SettingsRead::mask_in_zip},
    {"TextExclude", 7, &SettingsValues::text_exclude, &SettingsRead::text_exclude},
    {"TextCaseSensiv", 8, &SettingsValues::text_case_sensiv, &SettingsRead::text_case_sensiv},
    {"AutoTrack", 9, &SettingsValues::auto_track, &SettingsRead::auto_track},
    {"DoSaveSettings", 10, &SettingsValues::do_save_settings, &SettingsRead::do_save_settings},
};

TEST_F(SettingsFileTest, DefaultsGiveTheTenLinesWithCrLf) {
  ASSERT_TRUE(WriteSettingsFile(fs, cfg, DefaultValues()).ok());
  EXPECT_EQ(ReadFileBytes(cfg_posix),
            "c:\\home\\anna\r\n0\r\n*\r\n0\r\n0\r\n\r\n0\r\n1\r\n1\r\n1\r\n");
}

TEST_F(SettingsFileTest, EveryBoxInEachStateIsWrittenAsItsDigitAndReadBack) {
  for (const Box& box : kBoxes) {
    for (int state : {0, 1, 2}) {
      SCOPED_TRACE(std::string(box.name) + " " + std::to_string(state));
      SettingsValues values = DefaultValues();
      values.*box.value = state;
      std::vector<std::string> lines = DefaultLines();
      lines[box.line - 1] = std::to_string(state);
      ASSERT_TRUE(WriteSettingsFile(fs, cfg, values).ok());
      EXPECT_EQ(ReadFileBytes(cfg_posix), FileOf(lines));

      const SettingsRead read = ReadSettingsFile(fs, cfg);
      EXPECT_FALSE(read.failed);
      EXPECT_EQ(read.*box.read, state);
    }
  }
}

TEST_F(SettingsFileTest, OnlyTheSpacesAtTheEndsOfLinesOneAndThreeAreTrimmedOnWriting) {
  SettingsValues values = DefaultValues();
  values.verz = u"  c:\\home\\anna\\briefe  ";
  values.mask = u" *.txt ";
  values.text = u"  Gruß an alle \t";
  ASSERT_TRUE(WriteSettingsFile(fs, cfg, values).ok());
  std::vector<std::string> lines = DefaultLines();
  lines[0] = "c:\\home\\anna\\briefe";
  lines[2] = "*.txt";
  lines[5] = "  Gru\xDF an alle \t";
  EXPECT_EQ(ReadFileBytes(cfg_posix), FileOf(lines));

  values.verz = u"\tc:\\x\t";  // tabs are not spaces: they stay
  values.text = u"eins\r\nzwei";
  ASSERT_TRUE(WriteSettingsFile(fs, cfg, values).ok());
  lines[0] = "\tc:\\x\t";
  lines[5] = "eins  zwei";  // a line break in a text would shift every later line
  EXPECT_EQ(ReadFileBytes(cfg_posix), FileOf(lines));
}

TEST_F(SettingsFileTest, TextLinesAreReadWithoutTheSpacesAtTheirEnds) {
  const SettingsRead read =
      ReadLines({"  c:\\home  ", "0", " *.txt ", "0", "0", "  Gru\xDF \t ", "0", "1", "1", "1"});
  EXPECT_FALSE(read.failed);
  EXPECT_EQ(read.verz_as_read, u"  c:\\home  ");  // what PathExists is asked about
  EXPECT_EQ(read.verz, u"c:\\home");
  EXPECT_EQ(read.mask, u"*.txt");
  EXPECT_EQ(read.text, u"Gruß \t");
}

TEST_F(SettingsFileTest, NumberLinesFollowTheDecimalNumberRule) {
  struct Case {
    const char* line;
    std::optional<int> value;  // nullopt: not taken, the read fails
  };
  const Case cases[] = {
      {"1", 1},
      {" 1 ", 1},
      {"", 0},
      {"2", 2},
      {"0", 0},
      {"3", std::nullopt},
      {"-1", std::nullopt},
      {"1.5", 2},
      {"0.5", 0},
      {"2.5", 2},
      {"1.49", 1},
      {"0.51", 1},
      {"0.50001", 1},
      {".5", 0},
      {"-0.5", 0},
      {"-0", 0},
      {"+1", 1},
      {" 1\t", 1},
      {"\t+ 1 . 5", 2},
      {"1 2", std::nullopt},
      {"1e3", 1},
      {"1,5", 1},
      {"1abc", 1},
      {"abc", 0},
      {"eins", 0},
      {".", 0},
      {"-", 0},
      {"2.5000000000000000001", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"\xEF\xBC\x91", 0},  // a fullwidth one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("line \"") + c.line + "\"");
    std::vector<std::string> lines = DefaultLines();
    lines[1] = c.line;
    const SettingsRead read = ReadLines(lines);
    EXPECT_EQ(read.rekursiv, c.value);
    EXPECT_EQ(read.failed, !c.value.has_value());
    EXPECT_EQ(read.mask, u"*");  // the lines after it are read all the same
    EXPECT_EQ(read.do_save_settings, 1);
  }
}

TEST_F(SettingsFileTest, LinesEndAtCrLfAtCrOrAtLf) {
  tree.Write("quorvex.cfg", "c:\\home\r1\n*\r\n2\n\n\r\n0\r1\n1\r\n1");  // no end after the last
  const SettingsRead read = ReadSettingsFile(fs, cfg);
  EXPECT_FALSE(read.failed);
  EXPECT_EQ(read.verz, u"c:\\home");
  EXPECT_EQ(read.rekursiv, 1);
  EXPECT_EQ(read.mask, u"*");
  EXPECT_EQ(read.mask_exclude, 2);
  EXPECT_EQ(read.mask_in_zip, 0);  // an empty line
  EXPECT_EQ(read.text, u"");
  EXPECT_EQ(read.text_exclude, 0);
  EXPECT_EQ(read.text_case_sensiv, 1);
  EXPECT_EQ(read.auto_track, 1);
  EXPECT_EQ(read.do_save_settings, 1);

  // Lines after the tenth are never read.
  EXPECT_FALSE(ReadLines({"c:\\", "0", "*", "0", "0", "", "0", "1", "1", "1", "9", "x"}).failed);
}

TEST_F(SettingsFileTest, NineLinesFailAndTheLastBufferIsAppliedAgain) {
  std::vector<std::string> lines = DefaultLines();
  lines[8] = "2";
  lines.pop_back();
  const SettingsRead read = ReadLines(lines);
  EXPECT_TRUE(read.failed);
  EXPECT_EQ(read.verz, u"c:\\home\\anna");
  EXPECT_EQ(read.auto_track, 2);
  EXPECT_EQ(read.do_save_settings, 2);  // the failed read left line 9 in the buffer
}

TEST_F(SettingsFileTest, AMissingFileFailsWithEveryLineEmpty) {
  const SettingsRead read = ReadSettingsFile(fs, cfg);
  EXPECT_TRUE(read.failed);
  EXPECT_EQ(read.verz_as_read, u"");
  EXPECT_EQ(read.mask, u"");
  EXPECT_EQ(read.text, u"");
  for (const Box& box : kBoxes) EXPECT_EQ(read.*box.read, 0) << box.name;

  tree.MakeDir("quorvex.cfg");  // not a file at all
  EXPECT_TRUE(ReadSettingsFile(fs, cfg).failed);
}

TEST_F(SettingsFileTest, AValueNotTakenFailsTheReadButTheRestIsStillRead) {
  std::vector<std::string> lines = DefaultLines();
  lines[3] = "3";
  lines[4] = "2";
  const SettingsRead read = ReadLines(lines);
  EXPECT_TRUE(read.failed);
  EXPECT_EQ(read.mask_exclude, std::nullopt);  // the box is left as it is
  EXPECT_EQ(read.mask_in_zip, 2);
  EXPECT_EQ(read.auto_track, 1);
}

TEST(SettingsLine, IsWindows1252UnlessUtf8IsNeededToReadItBack) {
  struct Case {
    const char16_t* text;
    const char* bytes;
  };
  const Case cases[] = {
      {u"c:\\home\\anna", "c:\\home\\anna"},
      {u"Grüße €",
       "Gr\xFC\xDF"
       "e \x80"},
      {u"c:\\home\\anna\\文档", "c:\\home\\anna\\\xE6\x96\x87\xE6\xA1\xA3"},  // no byte for 文档
      {u"Ã¤", "\xC3\x83\xC2\xA4"},  // its Windows-1252 bytes C3 A4 would read back as "ä"
      {u"ä文", "\xC3\xA4\xE6\x96\x87"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bytes));
    EXPECT_EQ(EncodeSettingsLine(c.text), c.bytes);
    EXPECT_EQ(DecodeSettingsLine(c.bytes), c.text);
  }
  EXPECT_EQ(DecodeSettingsLine("\xC3\xA4"), u"ä");  // as another program may write it
  EXPECT_EQ(DecodeSettingsLine("\xE4\xC3"), u"äÃ");
}

TEST_F(SettingsFileTest, AStartDirectoryBeyondWindows1252SurvivesARestart) {
  tree.MakeDir("文档");
  SettingsValues values = DefaultValues();
  values.verz = tree.Drive("文档");
  values.mask = u"*.ä";
  values.text = u" Ã¤ 文 ";
  ASSERT_TRUE(WriteSettingsFile(fs, cfg, values).ok());
  const SettingsRead read = ReadSettingsFile(fs, cfg);
  EXPECT_FALSE(read.failed);
  EXPECT_EQ(read.verz_as_read, values.verz);
  EXPECT_TRUE(fs.MakeCurrent(read.verz_as_read).ok());  // it names the directory again
  EXPECT_EQ(read.mask, u"*.ä");
  EXPECT_EQ(read.text, u"Ã¤ 文");
}

TEST_F(SettingsFileTest, SavingTwiceGivesIdenticalBytes) {
  SettingsValues values = DefaultValues();
  values.text = u" Grüße 文 ";
  values.auto_track = 2;
  ASSERT_TRUE(WriteSettingsFile(fs, cfg, values).ok());
  const std::string first = ReadFileBytes(cfg_posix);
  ASSERT_TRUE(WriteSettingsFile(fs, cfg, values).ok());
  EXPECT_EQ(ReadFileBytes(cfg_posix), first);
}

TEST_F(SettingsFileTest, AWriteThatFailsHalfwayKeepsThePreviousFileWhole) {
  const std::string old_file = FileOf(DefaultLines());
  tree.Write("quorvex.cfg", old_file);
  // The file size limit makes the write fail after a few bytes, as a full
  // disk would.
  const int status = InChild([&] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{8, 8};
    setrlimit(RLIMIT_FSIZE, &limit);
    SettingsValues values = DefaultValues();
    values.rekursiv = 1;
    return WriteSettingsFile(fs, cfg, values).ok() ? 0 : 1;
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(ReadFileBytes(cfg_posix), old_file);
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(tree.root()))
    ++files;
  EXPECT_EQ(files, 1u);  // no temporary file left behind
}

TEST_F(SettingsFileTest, AReadOnlyDirectoryIsWrittenInPlaceOrNotAtAll) {
  // As a user that is not root, for whom permissions count.
  const auto as_nobody = [](const std::function<int()>& fn) {
    return InChild([&] {
      if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 99;
      return fn();
    });
  };
  const std::string old_file = FileOf(DefaultLines());
  tree.MakeDir("ro");
  tree.Write("ro/quorvex.cfg", old_file);
  chmod(tree.root().c_str(), 0755);
  chmod(tree.Posix("ro").c_str(), 0555);
  SettingsValues values = DefaultValues();
  values.rekursiv = 2;
  const auto write = [&] {
    return WriteSettingsFile(fs, tree.Drive("ro/quorvex.cfg"), values).ok() ? 0 : 1;
  };

  chmod(tree.Posix("ro/quorvex.cfg").c_str(), 0444);
  EXPECT_EQ(as_nobody(write), 1);
  EXPECT_EQ(ReadFileBytes(tree.Posix("ro/quorvex.cfg")), old_file);

  chmod(tree.Posix("ro/quorvex.cfg").c_str(),
        0666);  // no temporary file here, but the file is writable
  EXPECT_EQ(as_nobody(write), 0);
  EXPECT_EQ(ReadFileBytes(tree.Posix("ro/quorvex.cfg")), EncodeSettings(values));
}

TEST_F(SettingsFileTest, ALineOfAnyLengthIsReadAndTheLinesAfterItStillCount) {
  for (const size_t length : {size_t{2} << 20, (size_t{16} << 20) + 5}) {
    SCOPED_TRACE(length);
    std::vector<std::string> lines = DefaultLines();
    lines[0] = "c:\\" + std::string(length, 'x');  // names no directory, so it is passed over
    lines[2] = "*.txt";
    lines[8] = "2";
    const SettingsRead read = ReadLines(lines);
    EXPECT_FALSE(read.failed);
    EXPECT_EQ(read.verz_as_read.size(), std::min(length + 3, size_t{16} << 20));
    EXPECT_EQ(read.mask, u"*.txt");
    EXPECT_EQ(read.auto_track, 2);
    EXPECT_EQ(read.do_save_settings, 1);
    EXPECT_EQ(DecodeSettings(FileOf(lines)).verz_as_read, read.verz_as_read);
  }
}

TEST_F(SettingsFileTest, AReadErrorInsideTheFileFailsTheRead) {
  tree.Write("quorvex.cfg", FileOf(DefaultLines()));
  FaultyFileSystem faulty(fs);
  faulty.Add({FsOperation::kRead, cfg, 57, 10});
  EXPECT_TRUE(ReadSettingsFile(faulty, cfg).failed);
  faulty.Clear();
  faulty.Add({FsOperation::kClose, cfg, 57});
  EXPECT_TRUE(ReadSettingsFile(faulty, cfg).failed);
}

// What may stand at the settings path instead of a file of the program's
// own: planted beside a program on a shared folder, or left by a setup gone
// wrong. None is read, written through, replaced or removed.
class HostileSettingsPath : public ::testing::Test {
 protected:
  struct Kind {
    const char* what;
    std::function<bool()> make;  // false: cannot be made here
  };

  HostileSettingsPath() {
    chmod(tree.root().c_str(), 0755);
    tree.MakeDir("victims");
    tree.Write("victims/hostname", "rechner\n");
    tree.Write("victims/passwd", ReadFileBytes("/etc/passwd"));
    // Writable for everyone, so that only the rule keeps a write away.
    chmod(tree.Posix("victims/hostname").c_str(), 0666);
    chmod(tree.Posix("victims/passwd").c_str(), 0666);
    tree.MakeDir("bin");
  }

  bool Link(const std::string& target) {
    tree.Symlink(target, "bin/quorvex.cfg");
    return true;
  }
  // A null device of the test's own where one can be made, so that a fault
  // here could never replace the system's; else the system's, which only
  // root could replace.
  std::string NullDevice() {
    if (mknod(tree.Posix("victims/null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
      return tree.Posix("victims/null");
    }
    return "/dev/null";
  }

  // What stands at the path and what the victims hold, to compare before
  // and after.
  std::string Snapshot() {
    std::string out;
    struct stat st {};
    if (lstat(tree.Posix("bin/quorvex.cfg").c_str(), &st) == 0) {
      out += std::to_string(st.st_mode) + " " + std::to_string(st.st_ino) + " " +
             std::to_string(st.st_size) + "\n";
    }
    for (const auto& entry : std::filesystem::directory_iterator(tree.Posix("victims"))) {
      struct stat v {};
      lstat(entry.path().c_str(), &v);
      out += entry.path().filename().string() + " " + std::to_string(v.st_mode) + " " +
             std::to_string(v.st_rdev) + " " + ReadFileBytes(entry.path()) + "\n";
    }
    for (const auto& entry : std::filesystem::directory_iterator(tree.Posix("bin"))) {
      out += "bin/" + entry.path().filename().string() + "\n";
    }
    return out;
  }

  // A read and a save of the settings at the path, in a child that may
  // become nobody; a FIFO must not hold it, so it has a bound. "read
  // failed, write failed" is what a hostile path must give.
  BoundedRun ReadAndSave(bool as_nobody) {
    return RunForkedWithin(10s, [&]() -> std::string {
      if (as_nobody && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) return "no nobody";
      PosixFileSystem fs({{u'c', "/"}});
      const Text cfg = tree.Drive("bin/quorvex.cfg");
      std::string out = ReadSettingsFile(fs, cfg).failed ? "read failed" : "read";
      SettingsValues values;
      values.rekursiv = 1;
      out += WriteSettingsFile(fs, cfg, values).ok() ? ", written" : ", write failed";
      return out;
    });
  }

  TempTree tree;
};

TEST_F(HostileSettingsPath, IsNeitherReadNorWrittenNorReplacedAsRootOrAsAUser) {
  const Kind kinds[] = {
      {"a link to a writable file", [this] { return Link(tree.Posix("victims/hostname")); }},
      {"a link to a copy of /etc/passwd", [this] { return Link(tree.Posix("victims/passwd")); }},
      {"a link to a null device", [this] { return Link(NullDevice()); }},
      {"a link to nothing", [this] { return Link(tree.Posix("victims/nowhere")); }},
      {"a link to a directory", [this] { return Link(tree.Posix("victims")); }},
      {"a FIFO", [this] { return testing::MakeFifo(tree.Posix("bin/quorvex.cfg")); }},
      {"a directory", [this] { return mkdir(tree.Posix("bin/quorvex.cfg").c_str(), 0777) == 0; }},
      {"a device",
       [this] {
         return mknod(tree.Posix("bin/quorvex.cfg").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
       }},
  };
  // As a user for whom permissions count, once where a temporary file can be
  // made beside the path and once where only a write in place could be.
  const struct {
    const char* who;
    bool as_nobody;
    mode_t bin_mode;
  } runs[] = {{"root", false, 0777}, {"nobody", true, 0777}, {"nobody, read-only", true, 0555}};
  for (const Kind& kind : kinds) {
    for (const auto& run : runs) {
      SCOPED_TRACE(std::string(kind.what) + " as " + run.who);
      if (run.as_nobody && geteuid() != 0) continue;  // changing to nobody needs root
      tree.Remove("bin");
      tree.MakeDir("bin");
      if (!kind.make()) {
        std::cerr << "cannot make " << kind.what << " here; left out\n";
        continue;
      }
      chmod(tree.Posix("bin").c_str(), run.bin_mode);
      const std::string before = Snapshot();
      const BoundedRun result = ReadAndSave(run.as_nobody);
      chmod(tree.Posix("bin").c_str(), 0755);
      ASSERT_TRUE(result.ended) << "held by the settings path";
      EXPECT_EQ(result.out, "read failed, write failed") << result.err;
      EXPECT_EQ(Snapshot(), before);
    }
  }
}

// Where the settings live, for a program that nobody runs from a folder of
// root's (as under /usr/bin), and for one whose folder can be written.
TEST(SettingsLocation, BesideTheProgramWhereItCanKeepThemThereElseInTheUsersConfigFolder) {
  if (geteuid() != 0) GTEST_SKIP() << "changing to nobody needs root";
  TempTree tree;
  chmod(tree.root().c_str(), 0755);
  tree.MakeDir("bin");
  tree.MakeDir("home");
  chown(tree.Posix("home").c_str(), kNobody, kNobody);
  chmod(tree.Posix("bin").c_str(), 0755);
  struct Case {
    const char* what;
    bool as_nobody;
    const char* xdg_config_home;  // nullptr: unset; relative to the tree when it begins so
    const char* home;
    const char* beside;  // what stands beside the program first: "", "file", "link"
    const char* cfg;     // expected, relative to the tree
    const char* folder;  // expected folder to make, relative to the tree ("-": none)
  };
  const Case cases[] = {
      {"a folder the user may write", false, "home/config", "home", "", "bin/suche.cfg", "-"},
      {"XDG_CONFIG_HOME", true, "home/config", "home", "", "home/config/quorvex/suche.cfg",
       "home/config/quorvex"},
      {"~/.config", true, nullptr, "home", "", "home/.config/quorvex/suche.cfg",
       "home/.config/quorvex"},
      {"a relative XDG_CONFIG_HOME counts as unset", true, "=config", "home", "",
       "home/.config/quorvex/suche.cfg", "home/.config/quorvex"},
      {"neither: beside, where nothing can be saved", true, nullptr, nullptr, "", "bin/suche.cfg",
       "-"},
      {"a settings file beside the program", true, "home/config", "home", "file", "bin/suche.cfg",
       "-"},
      {"a link beside the program", true, "home/config", "home", "link", "bin/suche.cfg", "-"},
  };
  const auto in_tree = [&](const char* relative) {
    return std::string(relative) == "-" ? Text() : tree.Drive(relative);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tree.Remove("bin/suche.cfg");
    if (std::string(c.beside) == "file") tree.Write("bin/suche.cfg", "");
    if (std::string(c.beside) == "link") tree.Symlink(tree.Posix("home/x"), "bin/suche.cfg");
    const BoundedRun run = RunForkedWithin(10s, [&]() -> std::string {
      if (c.as_nobody && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) return "no nobody";
      const auto set = [&](const char* name, const char* value) {
        if (!value) {
          unsetenv(name);
        } else {
          const std::string v = value[0] == '=' ? value + 1 : tree.Posix(value);
          setenv(name, v.c_str(), 1);
        }
      };
      set("XDG_CONFIG_HOME", c.xdg_config_home);
      set("HOME", c.home);
      PosixFileSystem fs({{u'c', "/"}});
      const SettingsLocation at = SettingsLocationFor(fs, tree.Drive("bin/suche"));
      return Utf8Encode(at.cfg_path) + "\n" + Utf8Encode(at.folder_to_make);
    });
    EXPECT_EQ(run.out, Utf8Encode(in_tree(c.cfg)) + "\n" + Utf8Encode(in_tree(c.folder)));
  }

  // The first save makes the folders that are missing, for their owner only;
  // the home folder keeps its mode.
  chmod(tree.Posix("home").c_str(), 0751);
  const BoundedRun save = RunForkedWithin(10s, [&]() -> std::string {
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) return "no nobody";
    PosixFileSystem fs({{u'c', "/"}});
    if (!fs.MakeDirectories(tree.Drive("home/config/quorvex"))) return "not made";
    return WriteSettingsFile(fs, tree.Drive("home/config/quorvex/suche.cfg"), SettingsValues()).ok()
               ? "saved"
               : "not saved";
  });
  EXPECT_EQ(save.out, "saved");
  EXPECT_EQ(ReadFileBytes(tree.Posix("home/config/quorvex/suche.cfg")),
            EncodeSettings(SettingsValues()));
  const auto mode = [&](const char* relative) {
    struct stat st {};
    stat(tree.Posix(relative).c_str(), &st);
    return st.st_mode & 07777;
  };
  EXPECT_EQ(mode("home"), 0751u);
  EXPECT_EQ(mode("home/config"), 0700u);
  EXPECT_EQ(mode("home/config/quorvex"), 0700u);
}

TEST(CfgPath, IsTheExecutablesDirectoryAndNameWithCfg) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"c:\\tools\\suche.exe", u"c:\\tools\\suche.cfg"},
      {u"c:\\suche.exe", u"c:\\suche.cfg"},  // the root: no doubled backslash
      {u"c:\\work\\build\\quorvex", u"c:\\work\\build\\quorvex.cfg"},
      {u"d:\\a.b\\quorvex.bin.old", u"d:\\a.b\\quorvex.bin.cfg"},
      {u"c:\\x\\.quorvex", u"c:\\x\\.quorvex.cfg"},
      {u"", u""},
      {u"c:\\x\\", u""},
  };
  for (const auto& [executable, cfg] : cases) EXPECT_EQ(CfgPathFor(executable), cfg);

  PosixFileSystem fs;
  const Text cfg = CfgPathOfThisProgram(fs);
  const Text expected = fs.FromPosix(
      std::filesystem::read_symlink("/proc/self/exe").replace_extension(".cfg").string());
  EXPECT_EQ(cfg, expected);
}

}  // namespace
}  // namespace quorvex
