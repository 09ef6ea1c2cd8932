// The search with its per-file work on worker threads gives exactly what the
// search on one thread gives: the same results, error lines and status texts
// in the same order, the same event passes and beeps, also when the user
// stops at any progress tick, when the cap stops it, and when a new run
// starts inside the events of an ending one.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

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
  }

  // One search with these options on this many threads; at_pass runs inside
  // each event pass, after the window's own count went up.
  Outcome Run(const Options& o, int threads, const std::function<void()>& at_pass = {}) {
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
    engine.SucheDatein(D(""));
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
  for (const Options& inner : {kOptionSets[1], kOptionSets[3]}) {
    for (int start_at = 1; start_at <= 4; ++start_at) {
      const auto run = [&](int threads) {
        bool started = false;
        return Run(kOptionSets[0], threads, [&] {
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
      EXPECT_EQ(run(4), one) << "started at pass " << start_at;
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

// A file system whose workers hang in the open of one file until released,
// as on a network file system that stopped answering: the one thing here a
// test cannot make for real.
class HangingFileSystem : public ForwardingFileSystem {
 public:
  HangingFileSystem(FileSystem& real, Text hanging)
      : ForwardingFileSystem(real), state_(std::make_shared<State>()) {
    state_->hanging = std::move(hanging);
  }
  ~HangingFileSystem() override { Release(); }

  std::shared_ptr<ConcurrentFiles> ForWorkers() override {
    std::shared_ptr<ConcurrentFiles> real_files = real().ForWorkers();
    if (!real_files) return nullptr;
    return std::make_shared<Files>(std::move(real_files), state_);
  }
  // Whether a worker hangs in the open, waiting up to a bound for one to.
  bool WaitUntilHanging() {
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
    Text hanging;
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool released = false;
  };
  class Files : public ConcurrentFiles {
   public:
    Files(std::shared_ptr<ConcurrentFiles> real, std::shared_ptr<State> state)
        : real_(std::move(real)), state_(std::move(state)) {}
    std::shared_ptr<DirectoryHold> Hold(const DirListing& listing) override {
      return real_->Hold(listing);
    }
    Result<uint64_t> FileLength(const Text& path, const DirectoryHold* in) override {
      return real_->FileLength(path, in);
    }
    Result<std::unique_ptr<InputFile>> OpenRead(const Text& path,
                                                const DirectoryHold* in) override {
      if (path == state_->hanging) {
        std::unique_lock<std::mutex> lock(state_->mutex);
        state_->entered = true;
        state_->changed.notify_all();
        state_->changed.wait(lock, [&] { return state_->released; });
      }
      return real_->OpenRead(path, in);
    }
    int SpareDescriptors() override { return real_->SpareDescriptors(); }

   private:
    std::shared_ptr<ConcurrentFiles> real_;
    std::shared_ptr<State> state_;
  };
  std::shared_ptr<State> state_;
};

// A stop before the hanging file is reached ends the run at once, and the
// engine ends without waiting for the worker that hangs.
TEST_F(Threads, AWorkerHangingInAFileHoldsNeitherAStoppedRunNorTheEnd) {
  for (int i = 0; i < 300; ++i) tree.Write("f" + std::to_string(i) + ".txt", "Zauberwort");
  tree.Write("z-haengt.txt", "Zauberwort");
  HangingFileSystem hanging(real_fs, D("z-haengt.txt"));
  {
    HeadlessWindow own;
    SearchEngine engine_on_it(own, hanging);
    engine_on_it.threads = 4;
    own.mask = u"*";
    PrepareSearchText(u"Zauberwort", true, engine_on_it.SearchText, engine_on_it.SearchTextWide);
    bool hung = false;
    own.on_events = [&] {
      hung = hanging.WaitUntilHanging();
      engine_on_it.StopFlag = -1;
    };
    engine_on_it.StopFlag = 0;
    own.results_enabled = true;
    engine_on_it.SucheDatein(D(""));
    EXPECT_TRUE(hung);
    EXPECT_EQ(own.event_passes, 1);
    // The listing order decides which entries the first tick saw; the hanging
    // file was not among them, as it was still being opened.
    for (const Text& item : own.list3) EXPECT_NE(item, D("z-haengt.txt"));
  }  // the engine and its workers end here, one of them still hanging
  hanging.Release();
}

}  // namespace
}  // namespace quorvex::testing
