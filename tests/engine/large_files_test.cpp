// Files far larger than what they hold: sparse archives whose records claim
// more than the machine has, archives of nothing but headers, gigabytes of
// holes read by the text search, and devices named like archives. Nothing
// read from a file sizes an allocation, a long file lets events run and
// can be stopped inside, and only regular files are ever opened.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>

#include "tests/support/bounded_run.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/forwarding_file_system.h"
#include "tests/support/zip_archives.h"

namespace quorvex::testing {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

constexpr uint64_t kMiB = uint64_t{1} << 20;

// Writes pieces at their offsets into a file of the given apparent size;
// what lies between them is a hole. False where the file system cannot
// hold such a file.
bool WriteSparse(const std::string& path, uint64_t size,
                 const std::vector<std::pair<uint64_t, std::string>>& pieces) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = ftruncate(fd, static_cast<off_t>(size)) == 0;
  for (const auto& [offset, bytes] : pieces) {
    ok = ok && pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)) ==
                   static_cast<ssize_t>(bytes.size());
  }
  return close(fd) == 0 && ok;
}

// Back-to-back local headers with one-letter names and no data: 31 bytes
// an entry, the smallest an archive can spend on one.
std::string HeaderBomb(size_t entries) {
  const std::string header = "PK\x03\x04" + std::string(22, '\0') + Le16(1) + Le16(0) + "a";
  std::string bytes;
  bytes.reserve(entries * header.size());
  for (size_t i = 0; i < entries; ++i) bytes += header;
  return bytes;
}

// quorvex-find's peak memory over what it takes for a search that finds
// nothing, in KiB.
long ExtraKilobytes(const std::vector<std::string>& args, BoundedRun& run) {
  TempTree empty;
  const BoundedRun idle =
      RunProgramWithin(std::chrono::seconds(60), QUORVEX_FIND, {"-z", "-m", "*", empty.root()});
  run = RunProgramWithin(std::chrono::seconds(120), QUORVEX_FIND, args);
  return run.peak_kilobytes - idle.peak_kilobytes;
}

class LargeFiles : public EngineTest {
 protected:
  std::vector<Text> Entries() const {
    std::vector<Text> names;
    for (const Text& item : window.list3) {
      const size_t slash = item.find(u'/');
      if (slash != Text::npos) names.push_back(item.substr(slash + 1));
    }
    return names;
  }
};

// A ZIP64 end record that claims a central directory of 64 GB and 2^40
// entries, in a sparse file of 8 KB on disk, behind a streamed first entry
// whose size only the directory would give: the entry is listed, nothing
// more can be, and memory stays within a few MiB.
TEST_F(LargeFiles, AHugeSparseZip64ArchiveSizesNothingByItsClaims) {
  const std::string first = HandZip()
                                .Add({.name = "erste.txt",
                                      .data = std::string(100, 'x'),
                                      .descriptor = Descriptor::kSigned})
                                .bytes();
  const uint64_t size = uint64_t{64} << 30;
  const uint64_t record = size - 56 - 20 - 22;
  const uint64_t entries = uint64_t{1} << 40;
  std::string tail = "PK\x06\x06" + Le64(44) + Le16(45) + Le16(45) + Le32(0) + Le32(0) +
                     Le64(entries) + Le64(entries) + Le64(record - first.size()) +
                     Le64(first.size());
  tail += "PK\x06\x07" + Le32(0) + Le64(record) + Le32(1);
  tail += "PK\x05\x06" + Le16(0) + Le16(0) + Le16(0xFFFF) + Le16(0xFFFF) + Le32(0xFFFFFFFF) +
          Le32(0xFFFFFFFF) + Le16(0);
  if (!WriteSparse(tree.Posix("riesig.zip"), size, {{0, first}, {record, tail}})) {
    GTEST_SKIP() << "no sparse file of 64 GB here";
  }
  window.SetCheck(CheckBox::kMaskInZip, kChecked);
  Search(u"*.txt");
  EXPECT_EQ(Entries(), std::vector<Text>{u"erste.txt"});
  EXPECT_TRUE(window.errlog.empty());

  BoundedRun run;
  const long extra = ExtraKilobytes({"-z", "-m", "*.txt", tree.root()}, run);
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out, Utf8Encode(D("riesig.zip")) + "/erste.txt\n");
  if (!kSanitized) {
    EXPECT_LT(extra, 8 * 1024) << "KiB beyond an empty search";
  }
}

// With --no-cap, quorvex-find streams every entry of an archive of nothing
// but headers and keeps none of them.
TEST_F(LargeFiles, WithoutTheCapEveryEntryOfAHeaderBombIsStreamedNotKept) {
  constexpr size_t kEntries = 400000;
  tree.Write("bombe.zip", HeaderBomb(kEntries));
  BoundedRun run;
  const long extra = ExtraKilobytes({"-z", "--no-cap", "-m", "*", tree.root()}, run);
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.err, "Fertig, " + std::to_string(kEntries + 1) + " Datei(n) gefunden.\n");
  EXPECT_EQ(SplitLines(run.out).size(), kEntries + 1);
  // Kept, the entries would take some 40 MiB.
  if (!kSanitized) {
    EXPECT_LT(extra, 8 * 1024) << "KiB beyond an empty search";
  }
}

// A stop ends a long archive at the entry at hand: requested at a pass of
// events inside the archive (one comes every 16 MiB read), or set from
// outside between two entries, as quorvex-find's Ctrl+C does.
TEST_F(LargeFiles, AStopEndsALongArchiveAtTheEntryAtHand) {
  constexpr size_t kEntries = 700000;  // 21 MB of headers
  tree.Write("bombe.zip", HeaderBomb(kEntries));
  window.SetCheck(CheckBox::kMaskInZip, kChecked);
  engine.cap = INT_MAX;
  const Text archive = D("bombe.zip");
  struct Way {
    const char* what;
    std::function<void()> on_events;
    std::function<void(const Text&)> on_result;
    size_t listed;  // entries, 0: those before the first pass inside
  };
  const Way ways[] = {
      {"at a pass inside the archive",
       [&] {
         if (window.list3.size() > 1) engine.StopFlag = -1;
       },
       nullptr, 0},
      {"from outside, after the 1000th entry", nullptr,
       [&](const Text&) {
         if (window.list3.size() == 1 + 1000) engine.StopFlag = -1;
       },
       1000},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    window.on_events = way.on_events;
    window.on_result = way.on_result;
    window.event_passes = 0;
    Search(u"*");
    ASSERT_FALSE(window.list3.empty());
    EXPECT_EQ(window.list3.front(), archive);
    const size_t listed = window.list3.size() - 1;
    if (way.listed != 0) {
      EXPECT_EQ(listed, way.listed);
    } else {
      // The pass comes once 16 MiB have been read: after that many headers.
      EXPECT_EQ(listed, 16 * kMiB / 31);
      EXPECT_EQ(window.event_passes, 2);  // the run's first entry, then inside
    }
    EXPECT_TRUE(window.errlog.empty());
    EXPECT_EQ(window.status, u"Fertig, " + DecimalText(static_cast<long long>(listed + 1)) +
                                 u" Datei(n) gefunden.");
  }
}

// Reading one file of gigabytes, the text search lets events run after
// every 16 MiB; read to its end, the file is listed as before.
TEST_F(LargeFiles, EventsRunEvery16MiBInsideOneFile) {
  const uint64_t size = 4 * 16 * kMiB + 1;
  if (!WriteSparse(tree.Posix("gross.bin"), size, {{size - 1, "x"}})) {
    GTEST_SKIP() << "no sparse file here";
  }
  const Text file = D("gross.bin");
  int passes_inside = 0;
  window.on_events = [&] {
    if (window.status == file && window.event_passes > 1) ++passes_inside;
  };
  window.SetCheck(CheckBox::kTextExclude, kChecked);
  EXPECT_EQ(Search(u"*", u"nirgends"), std::vector<Text>{file});
  // After 16, 32 and 48 MiB; less than 16 MiB more is left after the last.
  EXPECT_EQ(passes_inside, 3);
}

// A file system whose files request a stop at every read, as a signal
// arriving meanwhile would: the stop is not made at a pass of events.
class StopAtEachRead : public ForwardingFileSystem {
 public:
  explicit StopAtEachRead(FileSystem& real) : ForwardingFileSystem(real) {}
  int16_t* stop_flag = nullptr;
  uint64_t bytes_read = 0;

  Result<std::unique_ptr<InputFile>> OpenRead(const Text& path) override {
    Result<std::unique_ptr<InputFile>> file = real().OpenRead(path);
    if (!file) return file;
    return std::unique_ptr<InputFile>(std::make_unique<File>(std::move(*file), *this));
  }

 private:
  class File : public ForwardingInputFile {
   public:
    File(std::unique_ptr<InputFile> real, StopAtEachRead& fs)
        : ForwardingInputFile(std::move(real)), fs_(fs) {}
    Result<size_t> Read(uint8_t* buffer, size_t max) override {
      *fs_.stop_flag = -1;
      Result<size_t> got = real().Read(buffer, max);
      if (got) fs_.bytes_read += *got;
      return got;
    }

   private:
    StopAtEachRead& fs_;
  };
};

// A stop inside one large file, requested at a pass of events or from
// outside, ends the file unread at the next 16 MiB: with TextExclude it
// would have been listed, and it is not, with no error line.
TEST_F(LargeFiles, AStopInsideALargeFileLeavesItUnreadAndUnlisted) {
  const uint64_t size = uint64_t{4} << 30;
  if (!WriteSparse(tree.Posix("gross.bin"), size, {{size - 1, "x"}})) {
    GTEST_SKIP() << "no sparse file of 4 GB here";
  }
  window.SetCheck(CheckBox::kTextExclude, kChecked);
  const Text file = D("gross.bin");

  window.on_events = [&] {
    if (window.status == file && window.event_passes > 1) engine.StopFlag = -1;
  };
  EXPECT_EQ(Search(u"*", u"nirgends"), std::vector<Text>{texts::kPlaceholder});
  EXPECT_EQ(window.event_passes, 2);  // the run's first entry, then inside the file
  EXPECT_TRUE(window.errlog.empty());
  EXPECT_EQ(window.status, u"Fertig, keine Datein gefunden.");

  window.on_events = nullptr;
  StopAtEachRead stopping(real_fs);
  SearchEngine outside(window, stopping);
  stopping.stop_flag = &outside.StopFlag;
  PrepareSearchText(u"nirgends", true, outside.SearchText, outside.SearchTextWide);
  outside.StopFlag = 0;
  outside.SucheDatein(tree.Drive(""));
  EXPECT_EQ(window.list3, std::vector<Text>{texts::kPlaceholder});
  EXPECT_TRUE(window.errlog.empty());
  EXPECT_LE(stopping.bytes_read, 16 * kMiB + 65526);
}

// The same inside a search within results: the file at hand is dropped
// unread, and the items after it with it.
TEST_F(LargeFiles, AStopInsideALargeFileEndsASearchWithinResults) {
  const uint64_t size = uint64_t{4} << 30;
  if (!WriteSparse(tree.Posix("gross.bin"), size, {{size - 1, "x"}})) {
    GTEST_SKIP() << "no sparse file of 4 GB here";
  }
  tree.Write("klein.txt", "x");
  window.SetCheck(CheckBox::kTextExclude, kChecked);
  const Text file = D("gross.bin");
  Prepare(u"*", u"nirgends");
  window.list3 = {D("klein.txt"), file};
  int passes_inside = 0;
  window.on_events = [&] {
    // The first pass is the preparation's, the second the first item's.
    if (window.status == file && window.event_passes > 2 && ++passes_inside == 1) {
      engine.StopFlag = -1;
    }
  };
  engine.SearchResults();
  EXPECT_EQ(passes_inside, 1);
  EXPECT_EQ(window.list3, std::vector<Text>{texts::kPlaceholder});
  EXPECT_TRUE(window.errlog.empty());
  EXPECT_EQ(window.status, u"Fertig, keine Datein gefunden.");
}

// Devices and a FIFO named like archives, reached through links or as they
// stand: neither the archive lister nor the text search opens one (strace
// sees no open of any of them: a pseudo-terminal would be allocated by the
// open alone), and none gives a result or an error line.
TEST(DevicesNamedLikeArchives, AreNeverOpened) {
  std::string strace = CaptureShell("command -v strace");
  if (!strace.empty() && strace.back() == '\n') strace.pop_back();
  if (strace.empty() || RunShell("'" + strace + "' -o /dev/null true >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "strace cannot run here";
  }
  TempTree tree;
  tree.MakeDir("d");
  tree.Symlink("/dev/ptmx", "d/pty.zip");
  tree.Symlink("/dev/zero", "d/null.zip");
  tree.Symlink("/dev/null", "d/leer.zip");
  ASSERT_TRUE(MakeFifo(tree.Posix("d/rohr.zip")));
  const std::string log = tree.Posix("strace.log");
  const std::vector<std::vector<std::string>> searches = {
      {"-z", "-m", "*.txt"},
      {"-z", "-m", "*", "-t", "abc"},
      {"-z", "-m", "*", "-t", "abc", "-v"},
  };
  for (std::vector<std::string> args : searches) {
    SCOPED_TRACE(args.back());
    args.push_back(tree.Posix("d"));
    // The leak check of a sanitized build cannot run under ptrace.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string no_leak_check = std::string("ASAN_OPTIONS=") + (asan ? asan : "") +
                                      (asan && *asan ? ":" : "") + "detect_leaks=0";
    std::vector<std::string> traced = {
        "-f",          "-e",        "trace=open,openat,openat2,creat", "-o", log, "-E",
        no_leak_check, QUORVEX_FIND};
    traced.insert(traced.end(), args.begin(), args.end());
    const BoundedRun run = RunProgramWithin(std::chrono::seconds(60), strace, traced);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Fertig, keine Datein gefunden.\n");
    const std::string calls = ReadFileBytes(log);
    ASSERT_NE(calls.find("open"), std::string::npos) << "strace recorded nothing";
    for (const char* name :
         {"pty.zip\"", "null.zip\"", "leer.zip\"", "rohr.zip\"", "/dev/ptmx", "/dev/zero"}) {
      EXPECT_EQ(calls.find(name), std::string::npos) << name << " was opened";
    }
  }
}

}  // namespace
}  // namespace quorvex::testing
