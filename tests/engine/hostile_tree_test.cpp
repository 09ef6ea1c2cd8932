// Trees that change or misbehave while they are searched. Each search runs in
// a forked child or in quorvex-find under a bound, so a hang fails its test
// instead of holding the suite and a crash shows as a child that died.
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>

#include "platform/paths.h"
#include "tests/support/bounded_run.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/forwarding_file_system.h"
#include "tests/support/zip_archives.h"

namespace quorvex::testing {
namespace {

using namespace std::chrono_literals;

// Far above what any of these searches needs, even under the sanitizers; a
// search that hangs never gets there.
constexpr auto kBound = 60s;

// A file system that changes the real tree at chosen moments of a search:
// between the listing and the use of an entry, or between two reads.
class RacingFileSystem : public ForwardingFileSystem {
 public:
  explicit RacingFileSystem(FileSystem& real) : ForwardingFileSystem(real) {}

  // Each gets the path the engine is about to use.
  std::function<void(const Text&)> before_listing, before_length, before_open;
  // Gets the path and the read position after every read.
  std::function<void(const Text&, uint64_t)> after_read;

  std::unique_ptr<DirListing> OpenListing(const Text& directory, bool is_start) override {
    if (before_listing) before_listing(directory);
    return real().OpenListing(directory, is_start);
  }
  Result<uint64_t> FileLength(const Text& path) override {
    if (before_length) before_length(path);
    return real().FileLength(path);
  }
  Result<std::unique_ptr<InputFile>> OpenRead(const Text& path) override {
    if (before_open) before_open(path);
    Result<std::unique_ptr<InputFile>> file = real().OpenRead(path);
    if (!file || !after_read) return file;
    return std::unique_ptr<InputFile>(
        std::make_unique<RacingInputFile>(std::move(file.value()), path, after_read));
  }

 private:
  class RacingInputFile : public ForwardingInputFile {
   public:
    RacingInputFile(std::unique_ptr<InputFile> real, Text path,
                    std::function<void(const Text&, uint64_t)> hook)
        : ForwardingInputFile(std::move(real)), path_(std::move(path)), hook_(std::move(hook)) {}
    Result<size_t> Read(uint8_t* buffer, size_t max) override {
      Result<size_t> got = real().Read(buffer, max);
      hook_(path_, Position());
      return got;
    }
    Result<size_t> ReadAt(uint64_t offset, uint8_t* buffer, size_t n) override {
      Result<size_t> got = real().ReadAt(offset, buffer, n);
      hook_(path_, offset + (got ? *got : 0));
      return got;
    }

   private:
    Text path_;
    std::function<void(const Text&, uint64_t)> hook_;
  };
};

// What a bounded search left in the window.
struct Outcome {
  BoundedRun run;
  std::vector<Text> results;  // sorted: the listing order is the system's
  std::vector<Text> errors;   // sorted
  Text status;
};

std::string Serialise(const HeadlessWindow& window) {
  std::string out;
  for (const Text& r : window.list3) out += 'R' + Utf8Encode(r) + '\0';
  for (const Text& e : window.errlog) out += 'E' + Utf8Encode(e) + '\0';
  return out + 'S' + Utf8Encode(window.status) + '\0';
}

Outcome Parse(BoundedRun run) {
  Outcome o;
  for (const std::string& line : SplitLines(run.out, '\0')) {
    if (line.empty()) continue;
    Text text = Utf8Decode(line.substr(1));
    if (line[0] == 'R' && text != texts::kPlaceholder) o.results.push_back(text);
    if (line[0] == 'E') o.errors.push_back(text);
    if (line[0] == 'S') o.status = text;
  }
  std::sort(o.results.begin(), o.results.end());
  std::sort(o.errors.begin(), o.errors.end());
  o.run = std::move(run);
  return o;
}

class HostileTree : public EngineTest {
 protected:
  // A search as a press of Starte starts it, through the racing file system,
  // in a child that is killed at the bound.
  Outcome SearchWithin(const Text& mask, const Text& text = u"", const Text& start = u"") {
    Prepare(mask, text);
    racing_engine.SearchText = engine.SearchText;
    racing_engine.SearchTextWide = engine.SearchTextWide;
    racing_engine.StopFlag = 0;
    const Text from = start.empty() ? D("") : start;
    return Parse(RunForkedWithin(kBound, [&] {
      racing_engine.SucheDatein(from);
      return Serialise(window);
    }));
  }
  std::vector<Text> Lines(const std::vector<std::pair<std::string, const char16_t*>>& lines) const {
    std::vector<Text> out;
    for (const auto& [relative, message] : lines) out.push_back(D(relative) + u'\t' + message);
    std::sort(out.begin(), out.end());
    return out;
  }
  // An archive entry's item: the archive's path, "/", the entry's name.
  Text Entry(const std::string& archive, const std::string& name) const {
    return D(archive) + u'/' + Utf8Decode(name);
  }
  std::vector<Text> Sorted(std::vector<Text> items) const {
    std::sort(items.begin(), items.end());
    return items;
  }
  std::string PosixOf(const Text& drive_path) { return real_fs.ToPosix(drive_path).value(); }

  RacingFileSystem racing{real_fs};
  SearchEngine racing_engine{window, racing};
};

// Ends within its bound, without a crash.
#define EXPECT_ENDED(outcome)                                                             \
  do {                                                                                    \
    EXPECT_TRUE((outcome).run.ended) << "still running at the bound";                     \
    EXPECT_EQ((outcome).run.exit_status, 0) << "the search died:\n" << (outcome).run.err; \
  } while (0)

std::string SmallArchive(const std::string& entry) {
  return HandZip().Add({entry, "nichts"}).Finish().bytes();
}

void WriteBytes(const std::string& posix, const std::string& bytes) {
  std::ofstream out(posix, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Removes a tree that std::filesystem cannot (paths past the system's limit).
struct RemovedAtEnd {
  std::string posix;
  ~RemovedAtEnd() { RunShell("rm -rf '" + posix + "'"); }
};

// A UNIX socket bound at a path; its descriptor, or -1.
int BindSocket(const std::string& posix) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (posix.size() >= sizeof addr.sun_path) return -1;
  std::copy(posix.begin(), posix.end(), addr.sun_path);
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) close(fd), fd = -1;
  return fd;
}

TEST_F(HostileTree, AFileReplacedByAFifoAfterTheListingIsPassedSilently) {
  tree.Write("b.txt", "ziel");
  tree.Write("y.zip", SmallArchive("da.txt"));
  window.SetCheck(CheckBox::kMaskInZip, kChecked);
  const std::set<Text> swapped{D("a.txt"), D("x.zip")};
  const auto swap = [&](const Text& path) {
    if (!swapped.count(path)) return;
    std::string posix = PosixOf(path);
    unlink(posix.c_str());
    mkfifo(posix.c_str(), 0644);
  };
  const auto restore = [&](const std::string& archive_tail) {
    tree.Remove("a.txt"), tree.Remove("x.zip");
    tree.Write("a.txt", "ziel");
    tree.Write("x.zip", SmallArchive("weg.txt") + archive_tail);
  };
  for (auto moment : {&RacingFileSystem::before_length, &RacingFileSystem::before_open}) {
    for (int exclude : {kUnchecked, kChecked}) {
      SCOPED_TRACE(exclude ? "TextExclude" : "contains");
      restore("ziel");
      racing.before_length = racing.before_open = nullptr;
      racing.*moment = swap;
      window.SetCheck(CheckBox::kTextExclude, exclude);
      Outcome o = SearchWithin(u"*", u"ziel");
      EXPECT_ENDED(o);
      EXPECT_TRUE(o.errors.empty()) << ::testing::PrintToString(o.errors);
      EXPECT_EQ(o.results, Sorted({exclude ? D("y.zip") : D("b.txt"), Entry("y.zip", "da.txt")}));
    }
  }
  // Without a text only the archive is opened.
  restore("");
  racing.before_length = nullptr;
  racing.before_open = swap;
  window.SetCheck(CheckBox::kTextExclude, kUnchecked);
  Outcome o = SearchWithin(u"*");
  EXPECT_ENDED(o);
  EXPECT_TRUE(o.errors.empty());
  EXPECT_EQ(o.results,
            Sorted({D("a.txt"), D("b.txt"), D("x.zip"), D("y.zip"), Entry("y.zip", "da.txt")}));
}

TEST_F(HostileTree, AFifoAndDevicesNamedZipGiveNoEntriesAndNoLines) {
  tree.Write("echt.zip", SmallArchive("da.txt"));
  ASSERT_EQ(mkfifo(tree.Posix("fifo.zip").c_str(), 0644), 0);
  tree.Symlink("/dev/null", "null.zip");
  tree.Symlink("/dev/zero", "zero.zip");  // endless devices: they must never be read
  tree.Symlink("/dev/urandom", "zufall.zip");
  window.SetCheck(CheckBox::kMaskInZip, kChecked);

  Outcome by_name = SearchWithin(u"*");
  EXPECT_ENDED(by_name);
  EXPECT_EQ(by_name.results, Sorted({D("echt.zip"), Entry("echt.zip", "da.txt"), D("fifo.zip"),
                                     D("null.zip"), D("zero.zip"), D("zufall.zip")}));
  EXPECT_TRUE(by_name.errors.empty()) << ::testing::PrintToString(by_name.errors);

  for (int exclude : {kUnchecked, kChecked}) {
    window.SetCheck(CheckBox::kTextExclude, exclude);
    Outcome o = SearchWithin(u"*", u"ziel");
    EXPECT_ENDED(o);
    std::vector<Text> listed{Entry("echt.zip", "da.txt")};
    if (exclude) listed.insert(listed.begin(), D("echt.zip"));
    EXPECT_EQ(o.results, listed);
    EXPECT_TRUE(o.errors.empty()) << ::testing::PrintToString(o.errors);
  }
}

// Opening a socket fails (ENXIO) before the reader can see that it is no
// regular file; both readers must still pass it silently, also when a file
// became a socket after its length was read.
TEST_F(HostileTree, ASocketIsPassedSilentlyByBothReaders) {
  const int named_zip = BindSocket(tree.Posix("sock.zip"));
  ASSERT_GE(named_zip, 0);
  tree.Write("a.txt", "ziel");
  racing.before_open = [&](const Text& path) {
    if (path != D("a.txt")) return;
    unlink(tree.Posix("a.txt").c_str());
    (void)BindSocket(tree.Posix("a.txt"));  // closed when the searching child ends
  };
  window.SetCheck(CheckBox::kMaskInZip, kChecked);
  Outcome by_name = SearchWithin(u"*.zip");
  EXPECT_ENDED(by_name);
  EXPECT_EQ(by_name.results, Sorted({D("sock.zip")}));
  EXPECT_TRUE(by_name.errors.empty()) << ::testing::PrintToString(by_name.errors);
  Outcome by_text = SearchWithin(u"*", u"ziel");
  EXPECT_ENDED(by_text);
  EXPECT_TRUE(by_text.results.empty());
  EXPECT_TRUE(by_text.errors.empty()) << ::testing::PrintToString(by_text.errors);
  close(named_zip);
}

// A writer process that appends to a file until it is stopped.
class Appender {
 public:
  Appender(const std::string& posix, char byte) {
    pid_ = fork();
    if (pid_ != 0) return;
    int fd = open(posix.c_str(), O_WRONLY | O_APPEND);
    std::string block(1 << 16, byte);
    for (int i = 0; fd >= 0 && i < 4096; ++i) {  // at most 256 MB, at most ~64 MB/s
      if (write(fd, block.data(), block.size()) < 0) break;
      usleep(1000);
    }
    _exit(0);
  }
  ~Appender() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_;
};

TEST_F(HostileTree, AFileThatKeepsGrowingIsReadUpToItsSizeAtOpen) {
  tree.Write("wächst.log", std::string(1 << 20, 'x'));
  // An archive whose one entry claims far more data than there is, growing.
  tree.Write("wächst.zip", HandZip().Add({"erst.txt", "", Descriptor::kNone, 0x7FFFFFF0u}).bytes());
  Appender log(tree.Posix("wächst.log"), 'y');
  Appender archive(tree.Posix("wächst.zip"), 'z');
  usleep(20 * 1000);
  window.SetCheck(CheckBox::kMaskInZip, kChecked);
  for (int exclude : {kUnchecked, kChecked}) {
    window.SetCheck(CheckBox::kTextExclude, exclude);
    Outcome o = SearchWithin(u"*.log", u"ziel");
    EXPECT_ENDED(o);
    EXPECT_EQ(o.results, exclude ? Ds({"wächst.log"}) : std::vector<Text>{});
    EXPECT_TRUE(o.errors.empty());
  }
  Outcome zip = SearchWithin(u"*.txt");
  EXPECT_ENDED(zip);
  EXPECT_TRUE(zip.errors.empty());
  EXPECT_LE(zip.results.size(), 1u);  // the entry, at most once
}

TEST_F(HostileTree, AFileTruncatedWhileBeingSearchedEndsWithWhatWasRead) {
  const std::string big = std::string(200000, 'x') + "ziel" + std::string(100000, 'x');
  HandZip many;
  for (int i = 0; i < 200; ++i)
    many.Add({"eintrag" + std::to_string(i) + ".txt", std::string(500, 'd')});
  const std::string archive = many.Finish().bytes();
  window.SetCheck(CheckBox::kMaskInZip, kChecked);
  for (uint64_t keep : {uint64_t{0}, uint64_t{1000}, uint64_t{70000}}) {
    SCOPED_TRACE(keep);
    tree.Write("gross.bin", big);
    tree.Write("viele.zip", archive);
    // After the first read the file is cut down to `keep` bytes.
    racing.after_read = [&, keep, done = std::make_shared<std::set<Text>>()](const Text& path,
                                                                             uint64_t) {
      if (!done->insert(path).second) return;
      if (truncate(PosixOf(path).c_str(), static_cast<off_t>(keep)) != 0) std::abort();
    };
    for (int exclude : {kUnchecked, kChecked}) {
      window.SetCheck(CheckBox::kTextExclude, exclude);
      Outcome o = SearchWithin(u"*.bin", u"ziel");
      EXPECT_ENDED(o);
      EXPECT_TRUE(o.errors.empty()) << ::testing::PrintToString(o.errors);
      // The text stood behind the cut: what was read does not hold it.
      EXPECT_EQ(o.results, exclude ? Ds({"gross.bin"}) : std::vector<Text>{});
      tree.Write("gross.bin", big);
    }
    tree.Write("viele.zip", archive);
    Outcome entries = SearchWithin(u"*.txt");
    EXPECT_ENDED(entries);
    EXPECT_TRUE(entries.errors.empty());
    std::set<Text> unique(entries.results.begin(), entries.results.end());
    EXPECT_EQ(unique.size(), entries.results.size()) << "an entry listed twice";
    EXPECT_LE(entries.results.size(), 200u);
  }
}

TEST_F(HostileTree, FilesThatVanishShrinkOrGrowBetweenTheListingAndTheRead) {
  using Change = std::function<void(const std::string& posix)>;
  const Change vanish = [](const std::string& p) { unlink(p.c_str()); };
  const auto rewrite = [](const char* bytes) {
    return Change([bytes](const std::string& p) { WriteBytes(p, bytes); });
  };
  const Change grow = [](const std::string& p) {
    int fd = open(p.c_str(), O_WRONLY | O_APPEND);
    (void)!write(fd, " ziel", 5);
    close(fd);
  };
  const Change into_directory = [](const std::string& p) {
    unlink(p.c_str()), mkdir(p.c_str(), 0755);
  };
  const Change into_zero = [](const std::string& p) {
    unlink(p.c_str()), (void)!symlink("/dev/zero", p.c_str());
  };
  const Change directory_gone = [&](const std::string&) {
    RunShell("rm -rf '" + tree.Posix("sub") + "'");
  };
  struct Case {
    const char* what;
    std::function<void(const Text&)> RacingFileSystem::*moment;
    Change change;
    const char* contents;
    bool listed, listed_excluded;
    const char16_t* line;  // error line for sub/f.txt, if any
  } cases[] = {
      {"vanishes before the length query", &RacingFileSystem::before_length, vanish, "ziel da",
       false, false, u"Datei nicht gefunden"},
      {"vanishes before the open", &RacingFileSystem::before_open, vanish, "ziel da", false, false,
       u"Datei nicht gefunden"},
      {"its directory vanishes before the open", &RacingFileSystem::before_open, directory_gone,
       "ziel da", false, false, u"Pfad nicht gefunden"},
      {"shrinks before the open", &RacingFileSystem::before_open, rewrite("zi"), "ziel da", false,
       true, nullptr},
      {"is emptied before the open", &RacingFileSystem::before_open, rewrite(""), "ziel da", false,
       true, nullptr},
      {"grows before the length query", &RacingFileSystem::before_length, grow, "ab", true, false,
       nullptr},
      {"grows before the open", &RacingFileSystem::before_open, grow, "abcdefgh", true, false,
       nullptr},
      {"becomes a directory before the open", &RacingFileSystem::before_open, into_directory,
       "ziel da", false, false, nullptr},
      {"becomes a link to /dev/zero before the open", &RacingFileSystem::before_open, into_zero,
       "ziel da", false, false, nullptr},
  };
  window.SetCheck(CheckBox::kRekursiv, kChecked);
  for (const Case& c : cases) {
    for (int exclude : {kUnchecked, kChecked}) {
      SCOPED_TRACE(std::string("sub/f.txt ") + c.what + (exclude ? ", TextExclude" : ""));
      tree.Remove("sub");
      tree.Write("sub/f.txt", c.contents);
      tree.Write("sub/g.txt", "nichts");
      racing.before_length = racing.before_open = nullptr;
      racing.*c.moment = [&](const Text& path) {
        if (path == D("sub/f.txt")) c.change(PosixOf(path));
      };
      window.SetCheck(CheckBox::kTextExclude, exclude);
      Outcome o = SearchWithin(u"f.txt", u"ziel");
      EXPECT_ENDED(o);
      bool listed = exclude ? c.listed_excluded : c.listed;
      EXPECT_EQ(o.results, listed ? Ds({"sub/f.txt"}) : std::vector<Text>{});
      EXPECT_EQ(o.errors, c.line ? Lines({{"sub/f.txt", c.line}}) : std::vector<Text>{});
    }
  }
}

TEST_F(HostileTree, ADirectoryThatVanishesOrChangesAfterItWasQueuedIsSkippedSilently) {
  window.SetCheck(CheckBox::kRekursiv, kChecked);
  const std::function<void(const std::string&)> changes[] = {
      [](const std::string& p) { RunShell("rm -rf '" + p + "'"); },
      [](const std::string& p) { RunShell("rm -rf '" + p + "'"), WriteBytes(p, "x"); },
  };
  for (const auto& change : changes) {
    tree.Remove("suche");
    tree.Write("suche/a/drin.txt", "x");
    tree.Write("suche/b/auch.txt", "x");
    racing.before_listing = [&](const Text& directory) {
      if (directory == D("suche/a") + u'\\') change(tree.Posix("suche/a"));
    };
    Outcome o = SearchWithin(u"*", u"", D("suche"));
    EXPECT_ENDED(o);
    EXPECT_EQ(o.results, Ds({"suche/b/auch.txt"}));
    EXPECT_TRUE(o.errors.empty());
  }
}

// A directory replaced by a link after it was queued must not be entered
// through the link, or the walk would leave the searched tree (with a link
// to / it would walk the whole system).
TEST_F(HostileTree, ADirectoryReplacedByALinkAfterItWasQueuedIsNotEntered) {
  tree.Write("draussen/geheim.txt", "x");
  tree.Write("suche/a/drin.txt", "x");
  tree.Write("suche/b/auch.txt", "x");
  window.SetCheck(CheckBox::kRekursiv, kChecked);
  racing.before_listing = [&](const Text& directory) {
    if (directory != D("suche/a") + u'\\') return;
    RunShell("rm -rf '" + tree.Posix("suche/a") + "'");
    (void)!symlink(tree.Posix("draussen").c_str(), tree.Posix("suche/a").c_str());
  };
  Outcome o = SearchWithin(u"*", u"", D("suche"));
  EXPECT_ENDED(o);
  EXPECT_EQ(o.results, Ds({"suche/b/auch.txt"}));
}

// The same through a directory further up: suche\a\x\ was queued from the
// real suche\a, which then became a link to a tree that also holds an x.
// Guarding the queued path's last component is not enough for this.
TEST_F(HostileTree, AParentReplacedByALinkAfterAChildWasQueuedIsNotEntered) {
  tree.Write("draussen/x/geheim.txt", "x");
  tree.Write("suche/a/x/drin.txt", "x");
  window.SetCheck(CheckBox::kRekursiv, kChecked);
  racing.before_listing = [&](const Text& directory) {
    if (directory != D("suche/a/x") + u'\\') return;
    RunShell("rm -rf '" + tree.Posix("suche/a") + "'");
    (void)!symlink(tree.Posix("draussen").c_str(), tree.Posix("suche/a").c_str());
  };
  Outcome o = SearchWithin(u"*", u"", D("suche"));
  EXPECT_ENDED(o);
  EXPECT_EQ(o.results, std::vector<Text>{});
}

// The same where the queued directory can be listed but not entered, so it
// has no ".." to look at: the search runs as nobody (root changes the tree).
TEST_F(HostileTree, AParentReplacedByALinkIsNoticedAlsoBelowADirectoryThatCannotBeEntered) {
  if (geteuid() != 0) GTEST_SKIP() << "changing to nobody needs root";
  const struct passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  tree.Write("draussen/x/geheim.txt", "x");
  tree.Write("suche/a/x/drin.txt", "x");
  tree.Write("suche/b/x/auch.txt", "x");
  for (const char* listable_only : {"draussen/x", "suche/a/x", "suche/b/x"}) {
    chmod(tree.Posix(listable_only).c_str(), 0744);
  }
  chmod(tree.root().c_str(), 0755);
  window.SetCheck(CheckBox::kRekursiv, kChecked);
  racing.before_listing = [&](const Text& directory) {
    if (directory != D("suche/a/x") + u'\\') return;
    (void)!seteuid(0);
    RunShell("rm -rf '" + tree.Posix("suche/a") + "'");
    (void)!symlink(tree.Posix("draussen").c_str(), tree.Posix("suche/a").c_str());
    (void)!seteuid(nobody->pw_uid);
  };
  Prepare(u"*");
  racing_engine.StopFlag = 0;
  Outcome o = Parse(RunForkedWithin(kBound, [&] {
    if (setegid(nobody->pw_gid) != 0 || seteuid(nobody->pw_uid) != 0) return std::string();
    racing_engine.SucheDatein(D("suche"));
    return Serialise(window);
  }));
  EXPECT_ENDED(o);
  EXPECT_EQ(o.results, Ds({"suche/b/x/auch.txt"}));
}

TEST_F(HostileTree, ADirectory300LevelsDeepIsWalkedToTheBottom) {
  const std::vector<std::string> levels = MakeChain(tree.root(), "d", 300, "f.txt");
  ASSERT_EQ(levels.size(), 300u);
  window.SetCheck(CheckBox::kRekursiv, kChecked);
  Outcome o = SearchWithin(u"f.txt", u"inhalt");
  EXPECT_ENDED(o);
  EXPECT_EQ(o.results.size(), 300u);
  EXPECT_TRUE(o.errors.empty());
  EXPECT_EQ(o.status, u"Fertig, 300 Datei(n) gefunden.");
}

TEST_F(HostileTree, PathsLongerThanTheSystemAllows) {
  // 60-character levels past PATH_MAX; the file name is long enough that some
  // directories can be listed while their file's path is already too long.
  const std::string file = "f" + std::string(150, 'n') + ".txt";
  const RemovedAtEnd chain{tree.Posix(std::string(60, 'v'))};
  const std::vector<std::string> levels =
      MakeChain(tree.root(), std::string(60, 'v'), (PATH_MAX + 600) / 61, file);
  std::vector<Text> found, too_long, listed_by_name;
  for (const std::string& level : levels) {
    // Every directory is listed, those past the limit too: each is reached
    // from the one above it.
    Text item = DriveFormOf(level + "/" + file, {{u'c', "/"}});
    listed_by_name.push_back(item);
    (level.size() + 1 + file.size() < PATH_MAX ? found : too_long).push_back(item);
  }
  ASSERT_FALSE(too_long.empty());
  ASSERT_GE(levels.back().size(), PATH_MAX + 500u);
  std::sort(found.begin(), found.end());
  std::sort(listed_by_name.begin(), listed_by_name.end());
  std::vector<Text> lines;
  for (const Text& item : too_long) lines.push_back(item + u"\tUnzulässiger Dateiname");
  std::sort(lines.begin(), lines.end());

  window.SetCheck(CheckBox::kRekursiv, kChecked);
  Outcome by_name = SearchWithin(u"f*.txt");
  EXPECT_ENDED(by_name);
  EXPECT_EQ(by_name.results, listed_by_name);  // a name search touches no file
  EXPECT_TRUE(by_name.errors.empty());
  Outcome by_text = SearchWithin(u"f*.txt", u"inhalt");
  EXPECT_ENDED(by_text);
  EXPECT_EQ(by_text.results, found);
  EXPECT_EQ(by_text.errors, lines);

  // As a start directory it does not exist for the program.
  BoundedRun start = RunProgramWithin(kBound, QUORVEX_FIND, {levels.back()});
  EXPECT_TRUE(start.ended);
  EXPECT_EQ(start.exit_status, 2);
  EXPECT_EQ(start.err,
            "quorvex-find: '" + levels.back() + "': " + Utf8Encode(texts::kNoDirectory) + "\n");
}

TEST_F(HostileTree, EveryFileOfATree2000LevelsDeepIsFoundFarPastThePathLimit) {
  const std::string level(8, 't');
  const RemovedAtEnd chain{tree.Posix(level)};
  const std::vector<std::string> levels = MakeChain(tree.root(), level, 2000, "f.txt");
  ASSERT_EQ(levels.size(), 2000u);
  ASSERT_GT(levels.back().size(), 4u * PATH_MAX);
  std::vector<Text> expected;
  for (const std::string& path : levels)
    expected.push_back(DriveFormOf(path + "/f.txt", {{u'c', "/"}}));
  std::sort(expected.begin(), expected.end());
  window.SetCheck(CheckBox::kRekursiv, kChecked);
  Outcome o = SearchWithin(u"f.txt");
  EXPECT_ENDED(o);
  EXPECT_EQ(o.results, expected);  // each item the file's full path
  EXPECT_TRUE(o.errors.empty());
  EXPECT_EQ(o.status, u"Fertig, 2000 Datei(n) gefunden.");
}

// A directory on tmpfs where there is one: 200 000 files are made in a second.
class HugeDirectory : public ::testing::Test {
 protected:
  HugeDirectory() {
    struct stat st {};
    const bool shm =
        stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && access("/dev/shm", W_OK) == 0;
    std::string parent = shm ? "/dev/shm" : "/tmp";
    std::string pattern = parent + "/quorvex-gross-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
  }
  ~HugeDirectory() override { RunShell("rm -rf '" + root_ + "'"); }
  std::string root_;
};

TEST_F(HugeDirectory, TwoHundredThousandEntriesAreWalkedWithinTheBound) {
  constexpr int kFiles = 200000;
  int dir = open(root_.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(dir, 0);
  for (int i = 0; i < kFiles; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%06d", i);
    int fd = openat(dir, name, O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0) << name;
    close(fd);
  }
  close(dir);
  const std::string item = Utf8Encode(DriveFormOf(root_ + "/f123456", {{u'c', "/"}}));

  BoundedRun one = RunProgramWithin(kBound, QUORVEX_FIND, {"-m", "f123456", root_});
  EXPECT_TRUE(one.ended);
  EXPECT_EQ(one.out, item + "\n");
  EXPECT_EQ(one.err, "Fertig, 1 Datei(n) gefunden.\n");

  BoundedRun all = RunProgramWithin(kBound, QUORVEX_FIND, {"--no-cap", root_});
  EXPECT_TRUE(all.ended);
  EXPECT_EQ(SplitLines(all.out).size(), size_t{kFiles});
  EXPECT_EQ(all.err, "Fertig, 200000 Datei(n) gefunden.\n");

  BoundedRun capped = RunProgramWithin(kBound, QUORVEX_FIND, {root_});
  EXPECT_TRUE(capped.ended);
  EXPECT_EQ(SplitLines(capped.out).size(), 32766u);
  EXPECT_EQ(capped.err, "Abgebrochen, weil mehr als 32765 Datein gefunden wurden!\n");
}

TEST_F(HostileTree, NamesWithANewlineOrALeadingMinusArePrintedAsTheyAre) {
  const std::vector<std::string> names = {"-r", "--help",       "-",     "zeile\numbruch.txt",
                                          "\n", "-verz/-t.txt", "ende\r"};
  for (const std::string& name : names) tree.Write(name, "inhalt");
  std::set<std::string> items;
  for (const std::string& name : names) items.insert(Utf8Encode(D(name)));

  BoundedRun zero =
      RunProgramWithin(kBound, QUORVEX_FIND, {"-r", "-0", "-t", "inhalt", tree.root()});
  EXPECT_TRUE(zero.ended);
  std::vector<std::string> got = SplitLines(zero.out, '\0');
  EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), items);
  EXPECT_EQ(got.size(), items.size());
  // Read back as the items of a search within results.
  BoundedRun back =
      RunProgramWithin(kBound, QUORVEX_FIND, {"-w", "-", "-0", "-m", "-*", "/"}, zero.out);
  got = SplitLines(back.out, '\0');
  EXPECT_EQ(std::set<std::string>(got.begin(), got.end()),
            (std::set<std::string>{Utf8Encode(D("-r")), Utf8Encode(D("--help")), Utf8Encode(D("-")),
                                   Utf8Encode(D("-verz/-t.txt"))}));

  // Without -0 every item is printed whole, followed by one newline.
  BoundedRun lines = RunProgramWithin(kBound, QUORVEX_FIND, {"-r", tree.root()});
  EXPECT_TRUE(lines.ended);
  size_t total = 0;
  for (const std::string& item : items) {
    EXPECT_NE(lines.out.find(item + "\n"), std::string::npos) << item;
    total += item.size() + 1;
  }
  EXPECT_EQ(lines.out.size(), total);

  // Masks and texts that begin with "-", and a start directory that does.
  BoundedRun minus = RunProgramWithin(kBound, QUORVEX_FIND,
                                      {"--mask=-*", "-t", "-", "-r", "--", tree.Posix("-verz")});
  EXPECT_TRUE(minus.ended);
  EXPECT_EQ(minus.exit_status, 1);  // "-t.txt" holds no "-"
  EXPECT_EQ(minus.err, "Fertig, keine Datein gefunden.\n");
  BoundedRun start = RunProgramWithin(kBound, QUORVEX_FIND, {"-m", "-*", tree.Posix("-verz")});
  EXPECT_EQ(start.out, Utf8Encode(D("-verz/-t.txt")) + "\n");
}

// Every call on a path that quorvex-find makes, traced: it opens for reading
// only and creates, renames, removes or changes nothing, even on a tree of
// pipes, devices, archives and files it may not read.
TEST_F(HostileTree, QuorvexFindOpensNothingForWritingAndChangesNothing) {
  if (RunShell("strace -qq -o /dev/null true 2>/dev/null") != 0) {
    GTEST_SKIP() << "strace is missing or may not trace here";
  }
  tree.Write("brief.txt", "ziel");
  tree.Write("sub/paket.zip", SmallArchive("drin.txt") + "ziel");
  ASSERT_EQ(mkfifo(tree.Posix("sub/rohr.zip").c_str(), 0644), 0);
  tree.Symlink("/dev/zero", "null.txt");
  tree.Symlink("nirgends", "weg.txt");
  TempTree log_dir;
  const std::string log = log_dir.Posix("trace");
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"-r", "-z", tree.root()}, {"-r", "-z", "-i", "-t", "ziel", tree.root()}}) {
    std::vector<std::string> traced{"-f",        "-qq",
                                    "-o",        log,
                                    "-E",        "ASAN_OPTIONS=detect_leaks=0",
                                    "-e",        "trace=%file,ftruncate,fchmod,fchown,fchdir",
                                    QUORVEX_FIND};
    traced.insert(traced.end(), args.begin(), args.end());
    BoundedRun run = RunProgramWithin(kBound, "/usr/bin/strace", traced);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    const std::set<std::string> reading{
        "access", "execve", "faccessat", "faccessat2", "getcwd", "lstat",  "newfstatat",
        "open",   "openat", "readlink",  "readlinkat", "stat",   "statfs", "statx"};
    int calls = 0;
    for (const std::string& line : SplitLines(ReadFileBytes(log))) {
      // "<pid> <call>(<arguments>) = <result>", the pid padded to a width. A
      // call that another thread interrupted goes on in a "<... call
      // resumed>" line; its name and flags stood in the line that began it.
      if (line.find("<... ") != std::string::npos) continue;
      const size_t name = line.find_first_not_of(' ', line.find(' ')), paren = line.find('(', name);
      if (paren == std::string::npos) continue;
      const std::string call = line.substr(name, paren - name);
      ++calls;
      EXPECT_TRUE(reading.count(call)) << line;
      if (call == "open" || call == "openat") {
        for (const char* flag : {"O_WRONLY", "O_RDWR", "O_CREAT", "O_TRUNC", "O_APPEND"}) {
          EXPECT_EQ(line.find(flag), std::string::npos) << line;
        }
      }
    }
    EXPECT_GT(calls, 10);  // the trace did see the search
  }
}

}  // namespace
}  // namespace quorvex::testing
