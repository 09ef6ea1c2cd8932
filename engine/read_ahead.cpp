// The directory search and the search within results with the per-file work
// on workers. The engine's thread walks exactly as the run on one thread does
// (the same takes from and inserts into List2, in the same order), up to a
// bounded window ahead of the entry at hand, and queues the work of each file
// that needs the disk. It then takes the entries in walk order, each with its
// ProgressTick, its reports and the cap test where the run on one thread has
// them; a job no worker has started yet it runs itself. Work beyond a stop,
// the cap or a run started inside the events is dropped unreported.
#include <algorithm>
#include <deque>

#include "base/code_page.h"
#include "engine/search_engine.h"
#include "engine/worker_pool.h"

namespace quorvex {
namespace {

// Entries walked ahead of the one at hand, at most.
constexpr size_t kWindow = 4096;
// Directories held open for the jobs of their files, at most, and listings
// read ahead of the walk for them.
constexpr int kMostListings = 256;
// Listings read ahead of a walk by names alone, which keeps none open.
constexpr int kMostNamesAhead = 1024;
// Queued jobs that make a batch worth waking the workers for.
constexpr uint32_t kBatch = 16;

bool EndsWithZip(const Text& name) {
  if (name.size() <= 3) return false;
  TextView tail = TextView(name).substr(name.size() - 4);
  return LowerText(tail) == u".zip";
}

// An entry walked but not yet taken.
struct Ahead {
  enum What : uint8_t { kPassed, kListed, kJob };
  Text path;  // the ProgressTick text, and the item for kListed
  What what = kPassed;
  uint32_t job = 0;
};

class AheadQueue {
 public:
  explicit AheadQueue(JobRing& ring) : ring_(ring) {}

  bool Full() const {
    return entries_.size() >= kWindow || next_job_ - first_job_ >= JobRing::kSize;
  }
  bool Empty() const { return entries_.empty(); }
  Ahead& Front() { return entries_.front(); }
  void PopFront() {
    if (entries_.front().what == Ahead::kJob) ++first_job_;
    entries_.pop_front();
  }

  void Add(Text path, Ahead::What what) { entries_.push_back(Ahead{std::move(path), what, 0}); }
  void AddJob(Text path, std::shared_ptr<DirectoryHold> in, bool list_first, bool test,
              bool archive, bool listed_regular) {
    const uint32_t seq = next_job_++;
    FileJob& job = ring_.Slot(seq);
    job.path = path;
    job.in = std::move(in);
    job.list_first = list_first;
    job.test = test;
    job.archive = archive;
    job.listed_regular = listed_regular;
    ring_.Queue(seq);
    entries_.push_back(Ahead{std::move(path), Ahead::kJob, seq});
  }

 private:
  JobRing& ring_;
  std::deque<Ahead> entries_;
  uint32_t first_job_ = 0;  // the job of the first entry that has one
  uint32_t next_job_ = 0;
};

}  // namespace

SearchEngine::SearchEngine(SearchWindow& window, FileSystem& fs) : window_(window), fs_(fs) {}

SearchEngine::~SearchEngine() = default;

std::shared_ptr<JobRing> SearchEngine::RingForRun(size_t text_length, const Text* walk_from,
                                                  bool names_only) {
  const int workers = threads == 0 ? DefaultThreads() : threads;
  if (workers <= 1) return nullptr;
  std::shared_ptr<ConcurrentFiles> files = fs_.ForWorkers();
  if (!files) return nullptr;
  const bool listings = walk_from && files->ListsDirectories();
  if (names_only && !listings) return nullptr;
  // Every worker holds a file or a listing open (two while it takes a hold
  // on the listing), the engine's thread one more; the listings of the files
  // ahead stay open for their jobs, and so do those read ahead of the walk
  // (with a second descriptor for the rest of a long one). Near the limit the
  // run stays on one thread, so that no open fails that would not fail there.
  // The extra workers of the default count are counted alike, and left out
  // where the descriptors would not do for them.
  const int spare = files->SpareDescriptors();
  int extras = threads == 0 ? std::min(workers, kMaxWithExtras - workers) : 0;
  if (spare < 4 * (workers + extras) + 64) extras = 0;
  if (spare < 4 * workers + 64) return nullptr;
  const int budget = spare - 3 * (workers + extras) - 32;
  listings_ahead_ = std::min(kMostListings, budget / 3);
  ListingsAhead::Bounds bounds;
  bounds.listings = names_only ? std::min(kMostNamesAhead, budget) : listings_ahead_;
  std::shared_ptr<ListingsAhead> ahead;
  if (listings) {
    ahead = std::make_shared<ListingsAhead>(
        files, *walk_from, window_.IsChecked(CheckBox::kRekursiv), !names_only, bounds, [this] {
          if (pool_) pool_->Wake();
        });
  }

  RunInputs inputs;
  inputs.files = std::move(files);
  if (text_length > 0) {
    MatcherForSearchText();
    inputs.matcher = matcher_;
  }
  if (const CompiledMask* mask = MaskFor(window_.MaskText())) inputs.mask = *mask;
  inputs.text_length = text_length;
  inputs.text_exclude = window_.IsChecked(CheckBox::kTextExclude);
  inputs.mask_exclude = window_.IsChecked(CheckBox::kMaskExclude);
  if (!pool_ || pool_->size() != workers || pool_->extras() != extras) {
    pool_.reset();
    pool_ = std::make_unique<WorkerPool>(workers, extras);
  }
  auto ring = std::make_shared<JobRing>(std::move(inputs));
  ring->ReadListingsAhead(std::move(ahead));
  if (extras > 0) {
    ring->JudgeReads();
    if (extra_workers_from_start) ring->ReadsBlockFromStart();
  }
  pool_->Attach(ring);
  return ring;
}

void SearchEngine::EndWorkAhead() {
  if (pool_) pool_->Detach();
}

void SearchEngine::CommitJob(JobRing& ring, uint32_t seq) {
  FileJob& job = ring.Slot(seq);
  Reporter reporter(*this);
  if (ring.Claim(seq)) {
    RunJob(ring.inputs(), job, read_buffer_, reporter);
  } else {
    ring.WaitDone(seq);
    // The findings as the run on one thread reports them: the archive step
    // is not begun after a stop at this entry's tick, and its walk ends at
    // the entry that reaches the cap (only the close is still reported).
    Text entry;
    const CodePage& page = SystemCodePage();
    bool archive_begun = false, archive_skipped = false, capped = false;
    for (const FileReport& r : job.reports) {
      if (r.archive && !archive_begun) {
        archive_begun = true;
        archive_skipped = StopFlag != 0;
      }
      if (r.archive && (archive_skipped || (capped && !r.closing))) continue;
      const Text* item = &job.path;
      if (r.kind == FileReport::kItem) item = &r.item;
      if (r.kind == FileReport::kEntry) {
        entry.assign(job.path);
        entry += u'/';
        entry += page.Decode(r.stored_name);
        AppendResult(entry);
        capped = CapReached();
      } else if (r.error == 0) {
        AppendResult(*item);
      } else if (r.archive) {
        TranslateErrOnce(*item, r.error);
      } else {
        TranslateErr(*item, r.error);
      }
    }
    ring.held.fetch_sub(job.held, std::memory_order_relaxed);
    if (job.redo) RunJob(ring.inputs(), job, read_buffer_, reporter);
  }
  job.reports.clear();
  job.held = 0;
  job.redo = false;
  job.in.reset();
}

// walk_one(queue) walks one entry into the queue; false when the walk is done
// or cannot go further until entries are taken.
template <class WalkOne>
void SearchEngine::CommitInOrder(JobRing& ring, Progress& progress, WalkOne& walk_one) {
  AheadQueue queue(ring);
  const auto fill = [&] {
    bool more = true;
    while (!queue.Full() && (more = walk_one(queue))) {
    }
    const uint32_t waiting = ring.Waiting();
    if (waiting >= kBatch || (!more && waiting > 0)) pool_->Wake();
  };
  fill();
  while (!queue.Empty() && StopFlag == 0) {
    Ahead& at = queue.Front();
    if (!ProgressTick(progress, [&]() -> const Text& { return at.path; })) break;
    if (at.what == Ahead::kListed) {
      AppendResult(at.path);
    } else if (at.what == Ahead::kJob) {
      CommitJob(ring, at.job);
    }
    queue.PopFront();
    // A run started at a pass inside a file has the lists now.
    if (RunReplaced(progress)) break;
    CapCheck();
    if (StopFlag == 0) fill();
  }
}

namespace {

// The walk of SucheDatein, one entry at a time, exactly as the run on one
// thread walks. The listing at hand is the engine's own and closes when it is
// walked; the jobs of its files keep a hold on the directory.
class AheadWalk {
 public:
  AheadWalk(SearchWindow& window, FileSystem& fs, ConcurrentFiles& files, ListingsAhead* ahead,
            const Text& start, const CompiledMask* mask, size_t text_length, int most_held)
      : window_(window),
        fs_(fs),
        files_(files),
        ahead_(ahead),
        start_(start),
        mask_(mask),
        text_length_(text_length),
        most_held_(most_held),
        in_zip_(window.IsChecked(CheckBox::kMaskInZip)),
        exclude_(window.IsChecked(CheckBox::kMaskExclude)) {}

  // False when the walk is done, or must wait until entries are taken.
  bool Step(AheadQueue& queue) {
    if (!listing_ && !OpenNext()) return false;
    if (entry_.name.find(u'\0') != Text::npos) entry_.name = StripNull(entry_.name);
    Queue(queue);
    if (!listing_->Next(entry_)) {
      listing_.reset();
      hold_.reset();
    }
    return true;
  }

 private:
  // The next directory of List2 that has an entry, as the run on one thread
  // takes them; false when none is left or too many are held open.
  bool OpenNext() {
    for (;;) {
      while (!held_.empty() && held_.front().use_count() == 1) held_.pop_front();
      if (static_cast<int>(held_.size()) >= most_held_) return false;
      if (window_.ItemCount(ListBox::kList2) == 0) return false;
      directory_ = window_.Item(ListBox::kList2, 0);
      window_.RemoveItem(ListBox::kList2, 0);
      std::unique_ptr<DirListing> opened;
      std::shared_ptr<DirectoryHold> hold;
      if (ahead_) {
        TakenListing taken = ahead_->Take(directory_);
        opened = std::move(taken.listing);
        hold = std::move(taken.hold);
      } else {
        opened = fs_.OpenListing(directory_, directory_ == start_);
      }
      if (!opened || !opened->Next(entry_)) continue;
      listing_ = std::move(opened);
      hold_ = ahead_ ? std::move(hold) : files_.Hold(*listing_);
      if (hold_) held_.push_back(hold_);
      return true;
    }
  }

  void Queue(AheadQueue& queue) {
    Text path = directory_ + entry_.name;
    if (entry_.name == u"." || entry_.name == u"..") {
      queue.Add(std::move(path), Ahead::kPassed);
      return;
    }
    if (entry_.kind != EntryKind::kFile) {
      if (entry_.kind == EntryKind::kDirectory && window_.IsChecked(CheckBox::kRekursiv)) {
        window_.AddItem(ListBox::kList2, path + u'\\');
      }
      queue.Add(std::move(path), Ahead::kPassed);
      return;
    }
    lower_name_.assign(entry_.name);
    LowerInPlace(lower_name_);
    const bool selected = Selected(mask_ && mask_->Matches(lower_name_), exclude_);
    const bool archive = in_zip_ && EndsWithZip(entry_.name);
    const bool test = selected && text_length_ > 0;
    const bool list_first = selected && text_length_ == 0;
    if (test || archive) {
      queue.AddJob(std::move(path), hold_, list_first, test, archive, entry_.regular);
    } else {
      queue.Add(std::move(path), list_first ? Ahead::kListed : Ahead::kPassed);
    }
  }

  SearchWindow& window_;
  FileSystem& fs_;
  ConcurrentFiles& files_;
  ListingsAhead* const ahead_;  // nullptr: the listings are read here, by fs_
  const Text& start_;
  const CompiledMask* mask_;
  const size_t text_length_;
  const int most_held_;
  const bool in_zip_;
  const bool exclude_;
  std::unique_ptr<DirListing> listing_;
  std::shared_ptr<DirectoryHold> hold_;
  std::deque<std::shared_ptr<DirectoryHold>> held_;  // for the jobs of their files
  Text directory_;
  DirEntry entry_;
  Text lower_name_;
};

}  // namespace

bool SearchEngine::WalkOnWorkers(const Text& start, const CompiledMask* mask, size_t text_length,
                                 Progress& progress) {
  const bool names_only = text_length == 0 && !window_.IsChecked(CheckBox::kMaskInZip);
  std::shared_ptr<JobRing> ring = RingForRun(text_length, &start, names_only);
  if (!ring) return false;
  if (names_only) {
    // Nothing of a file is read: the walk on one thread, with its listings
    // read ahead.
    ListingsAhead& ahead = *ring->listings();
    WalkList2(mask, text_length, progress,
              [&](const Text& directory) { return std::move(ahead.Take(directory).listing); });
  } else {
    AheadWalk walk(window_, fs_, *ring->inputs().files, ring->listings(), start, mask, text_length,
                   listings_ahead_);
    const auto walk_one = [&](AheadQueue& queue) { return walk.Step(queue); };
    CommitInOrder(*ring, progress, walk_one);
  }
  ring->End();
  EndWorkAhead();
  return true;
}

void SearchEngine::NarrowAhead(JobRing& ring, size_t text_length, Progress& progress) {
  const auto walk_one = [&](AheadQueue& queue) {
    if (window_.ItemCount(ListBox::kList2) == 0) return false;
    Text item = window_.Item(ListBox::kList2, 0);
    window_.RemoveItem(ListBox::kList2, 0);
    const CompiledMask* mask = MaskFor(window_.MaskText());
    const bool matches = mask && mask->Matches(LowerText(NamePart(item)));
    if (!Selected(matches, window_.IsChecked(CheckBox::kMaskExclude))) {
      queue.Add(std::move(item), Ahead::kPassed);
    } else if (item.find(u'/') != Text::npos) {
      // An archive entry names no file on disk: it is kept by its name alone.
      queue.Add(std::move(item), Ahead::kListed);
    } else {
      queue.AddJob(std::move(item), nullptr, false, text_length > 0, false, false);
    }
    return true;
  };
  CommitInOrder(ring, progress, walk_one);
  ring.End();
}

}  // namespace quorvex
