// The search with its per-file work on worker threads gives exactly what the
// search on one thread gives: the same results, error lines and status texts
// in the same order, the same event passes and beeps, also when the user
// stops at any progress tick, when the cap stops it, and when a new run
// starts inside the events of an ending one.
#if !defined(_WIN32)
#include <unistd.h>
#endif

#include <array>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "engine/worker_pool.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/forwarding_file_system.h"
#include "tests/support/platform_skips.h"
#include "tests/support/zip_archives.h"

namespace quorvex::testing {
namespace {

// Everything a search shows.
struct Outcome {
  std::vector<Text> results;
  std::vector<Text> errors;
  std::vector<Text> statuses;  // every status text set, in order
  int passes = 0;
  int beeps = 0;
  int current_result = -1;
  int current_error = -1;
  bool enabled = false;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
  *os << o.results.size() << " results, " << o.errors.size() << " errors, " << o.statuses.size()
      << " statuses (last " << Utf8Encode(o.statuses.empty() ? Text() : o.statuses.back()) << "), "
      << o.passes << " passes, " << o.beeps << " beeps";
}

struct Options {
  const char16_t* mask;
  const char16_t* text;
  bool recursive = true;
  bool in_zip = false;
  bool text_exclude = false;
  bool ignore_case = false;
  bool mask_exclude = false;
};

const Options kOptionSets[] = {
    {.mask = u"*", .text = u"Zauberwort"},
    {.mask = u"*.txt", .text = u"zauberwort", .ignore_case = true},
    {.mask = u"*", .text = u"Zauberwort", .text_exclude = true},
    {.mask = u"*", .text = u"", .in_zip = true},
    {.mask = u"*.txt", .text = u"Zauberwort", .in_zip = true},
    {.mask = u"*.zip", .text = u"Z", .in_zip = true, .mask_exclude = true},
    {.mask = u"f1*", .text = u"Größe", .ignore_case = true},
    {.mask = u"*", .text = u"Zauberwort", .recursive = false},
    // By names alone: only the listings are read ahead.
    {.mask = u"*.txt", .text = u""},
    {.mask = u"*", .text = u"", .recursive = false},
    {.mask = u"*.zip", .text = u"", .mask_exclude = true},
};

// Under wine every listing and attribute query is slow: fewer files there,
// still past a progress tick.
int FilesPerDirectory() { return RunningUnderWine() ? 40 : 330; }

class Threads : public EngineTest {
 protected:
  // About 3000 entries in 9 directories (about 400 under wine): files with the text in either form
  // or without it, files exactly as long as the text, archives (sound,
  // truncated, no archive at all), and injected faults of every kind.
  void MakeCorpus() {
    const std::string archive = HandZip()
                                    .Add({"a.txt", "Zauberwort"})
                                    .Add({"ordner/b.txt", "nichts"})
                                    .Add({"c.bin", ""})
                                    .Finish()
                                    .bytes();
    for (int d = 0; d < 9; ++d) {
      const std::string dir =
          d == 0 ? "" : "d" + std::to_string(d % 3) + "/e" + std::to_string(d) + "/";
      for (int i = 0; i < FilesPerDirectory(); ++i) {
        const std::string name = dir + "f" + std::to_string(i);
        switch (i % 11) {
          case 0:
            tree.Write(name + ".txt", "vorne Zauberwort hinten");
            break;
          case 1:
            tree.Write(name + ".txt", std::string("Z\0a\0u\0b\0e\0r\0w\0o\0r\0t", 19));
            break;
          case 2:
            tree.Write(name + ".txt", "Zauberwor");
            break;
          case 3:
            tree.Write(name + ".zip", archive);
            break;
          case 4:
            tree.Write(name + ".zip", archive.substr(0, 40));
            break;
          case 5:
            tree.Write(name + ".ZIP", "kein Archiv, aber Zauberwort");
            break;
          case 6:
            tree.Write(name + ".txt", "Die GRÖSSE und die größe");
            break;
          case 7:
            tree.Write(name + ".txt", std::string(70000, 'x') + "Zauberwort");
            break;
          default:
            tree.Write(name + ".dat", "zauberwort klein");
            break;
        }
      }
    }
    // Large enough that a worker leaves them to the engine's thread.
    tree.Write("d2/gross.txt", std::string(17 << 20, 'y') + "Zauberwort");
    tree.Write("d1/gross.zip", HandZip()
                                   .Add({"gross.bin", std::string(5 << 20, 'x')})
                                   .Add({"danach.txt", "Zauberwort"})
                                   .Finish()
                                   .bytes());
    faulty.Add({FsOperation::kLength, D("f12.txt"), 70});
    faulty.Add({FsOperation::kOpen, D("d1/e1/f11.txt"), 53});
    faulty.Add({FsOperation::kRead, D("d2/e2/f18.txt"), 57, 65526});
    faulty.Add({FsOperation::kClose, D("f33.txt"), 57});
    faulty.Add({FsOperation::kOpen, D("d0/e3/f14.zip"), 70});
    faulty.Add({FsOperation::kRead, D("d1/e4/f25.zip"), 57, 30});
    faulty.Add({FsOperation::kList, D("d2/e5") + u'\\'});
  }

  // One search with these options on this many threads; at_pass runs inside
  // each event pass, after the window's own count went up.
  Outcome Run(const Options& o, int threads, const std::function<void()>& at_pass = {},
              const Text& start = Text()) {
    engine.threads = threads;
    window.SetCheck(CheckBox::kRekursiv, o.recursive ? kChecked : kUnchecked);
    window.SetCheck(CheckBox::kMaskInZip, o.in_zip ? kChecked : kUnchecked);
    window.SetCheck(CheckBox::kTextExclude, o.text_exclude ? kChecked : kUnchecked);
    window.SetCheck(CheckBox::kTextCaseSensiv, o.ignore_case ? kUnchecked : kChecked);
    window.SetCheck(CheckBox::kMaskExclude, o.mask_exclude ? kChecked : kUnchecked);
    window.event_passes = 0;
    window.beeps = 0;
    Outcome out;
    window.on_status = [&](const Text& s) { out.statuses.push_back(s); };
    window.on_events = at_pass;
    Prepare(o.mask, o.text);
    engine.SucheDatein(start.empty() ? D("") : start);
    window.on_events = nullptr;
    out.results = window.list3;
    out.errors = window.errlog;
    out.passes = window.event_passes;
    out.beeps = window.beeps;
    out.current_result = window.current_result;
    out.current_error = window.current_error;
    out.enabled = window.results_enabled;
    return out;
  }
};

TEST_F(Threads, EveryOptionSetGivesTheSameOutcome) {
  MakeCorpus();
  for (const Options& o : kOptionSets) {
    const Outcome one = Run(o, 1);
    EXPECT_GT(one.results.size(), 1u) << Utf8Encode(o.mask) << " " << Utf8Encode(o.text);
    for (int threads : {2, 4, 8}) {
      EXPECT_EQ(Run(o, threads), one)
          << Utf8Encode(o.mask) << " " << Utf8Encode(o.text) << " on " << threads << " threads";
    }
  }
}

// The default count with its extra workers taking part from the first job.
TEST_F(Threads, TheExtraWorkersGiveTheSameOutcome) {
  MakeCorpus();
  for (const Options& o : kOptionSets) {
    const Outcome one = Run(o, 1);
    engine.extra_workers_from_start = true;
    EXPECT_EQ(Run(o, 0), one) << Utf8Encode(o.mask) << " " << Utf8Encode(o.text);
    engine.extra_workers_from_start = false;
  }
}

TEST_F(Threads, AStopAtAnyProgressTickEndsAfterTheSameEntry) {
  MakeCorpus();
  for (const Options& o : kOptionSets) {
    const int passes = Run(o, 1).passes;
    for (int stop_at = 1; stop_at <= passes; ++stop_at) {
      const auto stop = [&] {
        if (window.event_passes == stop_at) engine.StopFlag = -1;
      };
      const Outcome one = Run(o, 1, stop);
      EXPECT_EQ(Run(o, 4, stop), one) << Utf8Encode(o.text) << ", stopped at pass " << stop_at;
    }
  }
}

TEST_F(Threads, TheCapStopsAfterTheSameEntry) {
  MakeCorpus();
  for (const Options& o : kOptionSets) {
    for (int cap : {0, 1, 2, 7, 100, 500, 1200}) {
      engine.cap = cap;
      const Outcome one = Run(o, 1);
      EXPECT_EQ(Run(o, 4), one) << Utf8Encode(o.text) << ", cap " << cap;
    }
  }
  // The error log passing the cap: every file's length query fails.
  for (int i = 0; i < FilesPerDirectory(); ++i)
    faulty.Add({FsOperation::kLength, D("f" + std::to_string(i) + ".txt"), 57});
  engine.cap = 20;
  const Outcome one = Run(kOptionSets[0], 1);
  EXPECT_EQ(one.beeps, 1);
  EXPECT_EQ(Run(kOptionSets[0], 4), one);
}

// A press of Starte after a stop, within the same pass of events, starts a
// run inside the ending one: the ending run adds nothing to the new lists.
TEST_F(Threads, ARunStartedInsideTheEventsOfAnEndingOne) {
  MakeCorpus();
  // Searches by contents and by names alone, inside one another.
  const std::pair<Options, Options> nested[] = {
      {kOptionSets[0], kOptionSets[1]},
      {kOptionSets[0], kOptionSets[3]},
      {kOptionSets[8], kOptionSets[8]},
      {kOptionSets[8], kOptionSets[0]},
  };
  for (const auto& [outer, inner] : nested) {
    for (int start_at = 1; start_at <= 4; ++start_at) {
      const auto run = [&](int threads) {
        bool started = false;
        return Run(outer, threads, [&] {
          if (window.event_passes != start_at || started) return;
          started = true;
          engine.StopFlag = -1;
          window.mask = LowerText(inner.mask);
          PrepareSearchText(inner.text, true, engine.SearchText, engine.SearchTextWide);
          engine.StopFlag = 0;
          window.results_enabled = true;
          engine.SucheDatein(D("d1"));
          engine.StopFlag = -1;
        });
      };
      const Outcome one = run(1);
      EXPECT_EQ(run(4), one) << Utf8Encode(outer.text) << " around " << Utf8Encode(inner.text)
                             << ", started at pass " << start_at;
    }
  }
}

TEST_F(Threads, TheSearchWithinResultsGivesTheSameOutcome) {
  MakeCorpus();
  for (const Options& o : kOptionSets) {
    for (int threads : {1, 4}) {
      (void)Run(kOptionSets[3], 1);  // every file and archive entry
      const std::vector<Text> items = window.list3;
      Outcome outcomes[2];
      for (int k = 0; k < 2; ++k) {
        window.list3 = items;
        engine.threads = k == 0 ? 1 : threads;
        window.SetCheck(CheckBox::kTextExclude, o.text_exclude ? kChecked : kUnchecked);
        window.SetCheck(CheckBox::kTextCaseSensiv, o.ignore_case ? kUnchecked : kChecked);
        window.SetCheck(CheckBox::kMaskExclude, o.mask_exclude ? kChecked : kUnchecked);
        window.event_passes = 0;
        window.on_status = [&](const Text& s) { outcomes[k].statuses.push_back(s); };
        Prepare(o.mask, o.text);
        engine.SearchResults();
        outcomes[k].results = window.list3;
        outcomes[k].errors = window.errlog;
        outcomes[k].passes = window.event_passes;
      }
      EXPECT_EQ(outcomes[1], outcomes[0]) << Utf8Encode(o.text) << " on " << threads << " threads";
    }
  }
}

#if !defined(_WIN32)
// The listings read ahead keep the checks of the listing on one thread: a
// tree deeper than the system's path limit (each directory reached from the
// one above it), and a start inside a kernel pseudo file system, below which
// its directories are listed as any.
TEST_F(Threads, TreesPastThePathLimitAndPseudoFileSystemsGiveTheSameOutcome) {
  const std::string level(20, 't');
  const std::vector<std::string> levels = MakeChain(tree.root(), level, 2 * PATH_MAX / 21, "f.txt");
  ASSERT_GT(levels.back().size(), 2u * PATH_MAX - 40);
  struct Case {
    Options options;
    Text start;
  };
  const Case cases[] = {
      {{.mask = u"f.txt", .text = u""}, D("")},
      {{.mask = u"f.txt", .text = u"inhalt"}, D("")},
      {{.mask = u"*", .text = u""}, u"c:\\proc\\sys\\fs"},
  };
  for (const Case& c : cases) {
    const Outcome one = Run(c.options, 1, {}, c.start);
    EXPECT_GT(one.results.size(), 10u) << Utf8Encode(c.start);
    for (int threads : {2, 4, 8}) {
      EXPECT_EQ(Run(c.options, threads, {}, c.start), one)
          << Utf8Encode(c.start) << " " << Utf8Encode(c.options.text) << " on " << threads
          << " threads";
    }
  }
  RunShell("rm -rf '" + tree.Posix(level) + "'");
}
#endif

// A file system that runs a hook before every listing and every open, on the
// engine's thread and on the workers alike: to hang there, as on a network
// file system that stopped answering, or to change the tree at that moment
// while listings are read ahead. The hooks live as long as any worker that
// may still be inside one.
class HookedFileSystem : public ForwardingFileSystem {
 public:
  using Hook = std::function<void(const Text&)>;
  explicit HookedFileSystem(FileSystem& real)
      : ForwardingFileSystem(real), hooks_(std::make_shared<Hooks>()) {}

  void SetHooks(Hook before_listing, Hook before_open) {
    hooks_->before_listing = std::move(before_listing);
    hooks_->before_open = std::move(before_open);
  }

  std::unique_ptr<DirListing> OpenListing(const Text& directory, bool is_start) override {
    hooks_->Listing(directory);
    return real().OpenListing(directory, is_start);
  }
  Result<std::unique_ptr<InputFile>> OpenRead(const Text& path) override {
    hooks_->Open(path);
    return real().OpenRead(path);
  }
  std::shared_ptr<ConcurrentFiles> ForWorkers() override {
    std::shared_ptr<ConcurrentFiles> real_files = real().ForWorkers();
    if (!real_files) return nullptr;
    return std::make_shared<Files>(std::move(real_files), hooks_);
  }

 private:
  struct Hooks {
    Hook before_listing, before_open;
    void Listing(const Text& directory) const {
      if (before_listing) before_listing(directory);
    }
    void Open(const Text& path) const {
      if (before_open) before_open(path);
    }
  };
  class Files : public ConcurrentFiles {
   public:
    Files(std::shared_ptr<ConcurrentFiles> real, std::shared_ptr<const Hooks> hooks)
        : real_(std::move(real)), hooks_(std::move(hooks)) {}
    std::shared_ptr<DirectoryHold> Hold(const DirListing& listing) override {
      return real_->Hold(listing);
    }
    Result<uint64_t> FileLength(const Text& path, const DirectoryHold* in) override {
      return real_->FileLength(path, in);
    }
    Result<std::unique_ptr<InputFile>> OpenRead(const Text& path,
                                                const DirectoryHold* in) override {
      hooks_->Open(path);
      return real_->OpenRead(path, in);
    }
    int SpareDescriptors() override { return real_->SpareDescriptors(); }
    bool ListsDirectories() override { return real_->ListsDirectories(); }
    std::unique_ptr<DirListing> OpenListing(const Text& directory, bool is_start) override {
      hooks_->Listing(directory);
      return real_->OpenListing(directory, is_start);
    }

   private:
    std::shared_ptr<ConcurrentFiles> real_;
    std::shared_ptr<const Hooks> hooks_;
  };
  std::shared_ptr<Hooks> hooks_;
};

// Where a hook holds whoever enters it until released.
class Gate {
 public:
  ~Gate() { Release(); }
  HookedFileSystem::Hook HoldAt(Text path) {
    return [state = state_, path = std::move(path)](const Text& at) {
      if (at != path) return;
      std::unique_lock<std::mutex> lock(state->mutex);
      state->entered = true;
      state->changed.notify_all();
      state->changed.wait(lock, [&] { return state->released; });
    };
  }
  // Whether someone is held, waiting up to a bound for one to be.
  bool WaitUntilHeld() {
    std::unique_lock<std::mutex> lock(state_->mutex);
    return state_->changed.wait_for(lock, std::chrono::seconds(20),
                                    [&] { return state_->entered; });
  }
  void Release() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->released = true;
    state_->changed.notify_all();
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool released = false;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// A stop before the hanging file is reached ends the run at once, and the
// engine ends without waiting for the worker that hangs.
TEST_F(Threads, AWorkerHangingInAFileHoldsNeitherAStoppedRunNorTheEnd) {
  for (int i = 0; i < 300; ++i) tree.Write("f" + std::to_string(i) + ".txt", "Zauberwort");
  tree.Write("z-haengt.txt", "Zauberwort");
  HookedFileSystem hooked(real_fs);
  Gate gate;
  hooked.SetHooks(nullptr, gate.HoldAt(D("z-haengt.txt")));
  {
    HeadlessWindow own;
    SearchEngine engine_on_it(own, hooked);
    engine_on_it.threads = 4;
    own.mask = u"*";
    PrepareSearchText(u"Zauberwort", true, engine_on_it.SearchText, engine_on_it.SearchTextWide);
    bool held = false;
    own.on_events = [&] {
      held = gate.WaitUntilHeld();
      engine_on_it.StopFlag = -1;
    };
    engine_on_it.StopFlag = 0;
    own.results_enabled = true;
    engine_on_it.SucheDatein(D(""));
    EXPECT_TRUE(held);
    EXPECT_EQ(own.event_passes, 1);
    // The listing order decides which entries the first tick saw; the hanging
    // file was not among them, as it was still being opened.
    for (const Text& item : own.list3) EXPECT_NE(item, D("z-haengt.txt"));
  }  // the engine and its workers end here, one of them still hanging
  gate.Release();
}

// The same for a listing read ahead of the walk: a worker hangs in the
// listing of a directory the walk has not reached when the user stops. The
// run stops as the run on one thread stops there, and the engine ends.
TEST_F(Threads, AWorkerHangingInAListingAheadHoldsNeitherAStoppedRunNorTheEnd) {
  for (int i = 0; i < 600; ++i) tree.Write("a/f" + std::to_string(i) + ".txt", "");
  tree.Write("b/zz-haengt/drin.txt", "");
  std::vector<Text> results[2];
  for (int threads : {1, 4}) {
    HookedFileSystem hooked(real_fs);
    Gate gate;
    hooked.SetHooks(gate.HoldAt(D("b/zz-haengt") + u'\\'), nullptr);
    bool held = false;
    {
      HeadlessWindow own;
      SearchEngine engine_on_it(own, hooked);
      engine_on_it.threads = threads;
      own.mask = u"*";
      own.SetCheck(CheckBox::kRekursiv, kChecked);
      own.on_events = [&] {
        if (own.event_passes != 2) return;
        held = threads == 1 || gate.WaitUntilHeld();
        engine_on_it.StopFlag = -1;
      };
      engine_on_it.StopFlag = 0;
      own.results_enabled = true;
      engine_on_it.SucheDatein(D(""));
      EXPECT_EQ(own.event_passes, 2);
      results[threads == 1 ? 0 : 1] = own.list3;
    }  // on 4 threads a worker still hangs here
    gate.Release();
    EXPECT_TRUE(held) << "on " << threads << " threads";
  }
  EXPECT_GE(results[0].size(), 250u);
  EXPECT_EQ(results[1], results[0]);
}

// The threads that passed a hook, each held there first as a slow disk would
// hold it: long enough that the run lasts until every worker is woken, even
// on a machine busy with other tests.
class ThreadsSeen {
 public:
  HookedFileSystem::Hook Waiting(std::chrono::milliseconds wait) {
    return [this, wait](const Text&) {
      std::this_thread::sleep_for(wait);
      std::lock_guard<std::mutex> lock(mutex_);
      seen_.insert(std::this_thread::get_id());
    };
  }
  // More than the engine's thread and the regular workers: extra ones too.
  bool ExtraWorkersAmongThem() {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_.size() > static_cast<size_t>(DefaultThreads()) + 1;
  }

 private:
  std::mutex mutex_;
  std::set<std::thread::id> seen_;
};

// The results of a recursive search from start over fs, on one thread and
// then on the default count.
std::array<std::vector<Text>, 2> OnOneThreadAndTheDefault(FileSystem& fs, const Text& start,
                                                          const Text& mask, const Text& text) {
  std::array<std::vector<Text>, 2> results;
  for (int threads : {1, 0}) {
    HeadlessWindow own;
    SearchEngine engine_on_it(own, fs);
    engine_on_it.threads = threads;
    own.mask = mask;
    own.SetCheck(CheckBox::kRekursiv, kChecked);
    PrepareSearchText(text, true, engine_on_it.SearchText, engine_on_it.SearchTextWide);
    engine_on_it.StopFlag = 0;
    own.results_enabled = true;
    engine_on_it.SucheDatein(start);
    results[threads == 1 ? 0 : 1] = own.list3;
  }
  return results;
}

// Opens that wait as on a cold disk: the workers find the run waiting on
// reads and the extra workers join it, with the outcome of one thread.
TEST_F(Threads, OpensThatWaitOnTheDiskBringTheExtraWorkersIn) {
  if (DefaultThreads() < 2) GTEST_SKIP() << "one processor: no workers";
  for (int i = 0; i < 600; ++i) {
    tree.Write("d" + std::to_string(i % 3) + "/f" + std::to_string(i) + ".txt",
               i % 4 == 0 ? "Zauberwort" : "nichts");
  }
  ThreadsSeen opening;
  HookedFileSystem hooked(real_fs);
  hooked.SetHooks(nullptr, opening.Waiting(std::chrono::milliseconds(1)));
  const auto results = OnOneThreadAndTheDefault(hooked, D(""), u"*", u"Zauberwort");
  EXPECT_EQ(results[0].size(), 150u);
  EXPECT_EQ(results[1], results[0]);
  EXPECT_TRUE(opening.ExtraWorkersAmongThem());
}

// Listings that wait as on a cold disk bring the extra workers in as well,
// here in a search by names alone, which reads no file at all.
TEST_F(Threads, ListingsThatWaitOnTheDiskBringTheExtraWorkersIn) {
  if (DefaultThreads() < 2) GTEST_SKIP() << "one processor: no workers";
  for (int i = 0; i < 400; ++i) {
    tree.Write("d" + std::to_string(i % 10) + "/e" + std::to_string(i) + "/f.txt", "");
  }
  ThreadsSeen listing;
  HookedFileSystem hooked(real_fs);
  hooked.SetHooks(listing.Waiting(std::chrono::milliseconds(2)), nullptr);
  const auto results = OnOneThreadAndTheDefault(hooked, D(""), u"*.txt", u"");
  EXPECT_EQ(results[0].size(), 400u);
  EXPECT_EQ(results[1], results[0]);
  EXPECT_TRUE(listing.ExtraWorkersAmongThem());
}

#if !defined(_WIN32)
// A directory that becomes a link while the listings are read ahead is not
// entered through it, whichever thread lists it: neither the queued
// directory itself nor one queued below it (from the real directory, which
// then became a link to a tree that also holds an x).
TEST_F(Threads, ADirectoryReplacedByALinkWhileListingsAreReadAheadIsNotEntered) {
  for (const char* replaced_before : {"suche/a", "suche/a/x"}) {
    for (int threads : {1, 2, 4, 8}) {
      tree.Remove("suche");
      tree.Remove("draussen");
      tree.Write("draussen/x/geheim.txt", "x");
      tree.Write("suche/a/x/drin.txt", "x");
      tree.Write("suche/b/auch.txt", "x");
      HookedFileSystem hooked(real_fs);
      std::once_flag replaced;
      hooked.SetHooks(
          [&](const Text& directory) {
            if (directory != D(replaced_before) + u'\\') return;
            std::call_once(replaced, [&] {
              RunShell("rm -rf '" + tree.Posix("suche/a") + "'");
              (void)!symlink(tree.Posix("draussen").c_str(), tree.Posix("suche/a").c_str());
            });
          },
          nullptr);
      HeadlessWindow own;
      SearchEngine engine_on_it(own, hooked);
      engine_on_it.threads = threads;
      own.mask = u"*";
      own.SetCheck(CheckBox::kRekursiv, kChecked);
      engine_on_it.StopFlag = 0;
      own.results_enabled = true;
      engine_on_it.SucheDatein(D("suche"));
      EXPECT_EQ(own.list3, Ds({"suche/b/auch.txt"}))
          << replaced_before << " on " << threads << " threads";
    }
  }
}
#endif

}  // namespace
}  // namespace quorvex::testing
