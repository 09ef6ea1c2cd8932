#include "engine/worker_pool.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <mutex>
#include <system_error>
#include <utility>

#include "platform/processors.h"

namespace quorvex {
namespace {

// Reaches files for a job: the ConcurrentFiles of the run, and the listing
// the file was found in.
class ConcurrentAccess : public FileAccess {
 public:
  ConcurrentAccess(ConcurrentFiles& files, const DirectoryHold* in) : files_(files), in_(in) {}
  Result<uint64_t> FileLength(const Text& path) override { return files_.FileLength(path, in_); }
  Result<std::unique_ptr<InputFile>> OpenRead(const Text& path) override {
    return files_.OpenRead(path, in_);
  }
  LengthAndOpen LengthThenOpen(const Text& path, uint64_t open_from, bool listed_regular) override {
    return files_.LengthThenOpen(path, open_from, in_, listed_regular);
  }

 private:
  ConcurrentFiles& files_;
  const DirectoryHold* in_;
};

// A worker's sink: the findings are kept in the job until the engine's thread
// reports them. Past the ring's limit the job keeps nothing and is marked to
// be done again by the engine's thread, which reports as it goes.
class RecordingSink : public ReportSink {
 public:
  RecordingSink(FileJob& job, std::atomic<size_t>& held) : job_(job), held_(held) {}
  void Listed(const Text& item) override { KeepItem(item, 0, false, false); }
  void Failed(const Text& path, int error) override { KeepItem(path, error, false, false); }
  void FailedOnce(const Text& path, int error, bool closing) override {
    KeepItem(path, error, true, closing);
  }
  // The cap and a stop are the engine's thread's to apply, as it reports.
  bool ListedEntry(const Text&, std::string_view stored_name) override {
    Keep(FileReport{FileReport::kEntry, true, false, 0, {}, std::string(stored_name)});
    return true;
  }
  bool TakesArchive(uint64_t size) override {
    if (size <= kLargeArchive) return true;
    Drop();
    return false;
  }
  bool TakesContents(uint64_t size) override {
    contents_size = size;
    if (size <= kLargeFile) return true;
    Drop();
    return false;
  }

 private:
  // The engine's thread would only wait for it and then report it all.
  static constexpr uint64_t kLargeArchive = 4 << 20;
  // A file the engine's thread may want to stop inside.
  static constexpr uint64_t kLargeFile = 16 << 20;

  void Drop() {
    held_.fetch_sub(job_.held, std::memory_order_relaxed);
    job_.held = 0;
    job_.reports.clear();
    job_.reports.shrink_to_fit();
    job_.redo = true;
  }

  void KeepItem(const Text& item, int error, bool archive, bool closing) {
    if (&item == &job_.path) {
      Keep(FileReport{FileReport::kJobPath, archive, closing, error, {}, {}});
    } else {
      Keep(FileReport{FileReport::kItem, archive, closing, error, item, {}});
    }
  }
  void Keep(FileReport report) {
    if (job_.redo) return;
    const size_t bytes =
        sizeof(FileReport) + report.item.size() * sizeof(char16_t) + report.stored_name.size();
    if (held_.fetch_add(bytes, std::memory_order_relaxed) + bytes > JobRing::kHeldLimit) {
      held_.fetch_sub(bytes, std::memory_order_relaxed);
      Drop();
      return;
    }
    job_.held += bytes;
    job_.reports.push_back(std::move(report));
  }

  FileJob& job_;
  std::atomic<size_t>& held_;

 public:
  // The size of the file whose contents were asked for, if any.
  uint64_t contents_size = std::numeric_limits<uint64_t>::max();
};

}  // namespace

void Doorbell::SleepWhile(uint32_t seen) {
  sleepers_.fetch_add(1);
  {
    std::unique_lock<std::mutex> lock(mutex_);
    rung_.wait(lock, [&] { return count_.load() != seen; });
  }
  sleepers_.fetch_sub(1);
}

void Doorbell::Ring() {
  count_.fetch_add(1);
  if (sleepers_.load() == 0) return;
  std::lock_guard<std::mutex> lock(mutex_);
  rung_.notify_all();
}

FileTests RunInputs::Tests() const {
  return FileTests{matcher.get(), text_length, text_exclude, mask ? &*mask : nullptr, mask_exclude};
}

void RunJob(const RunInputs& inputs, const FileJob& job, std::vector<uint8_t>& buffer,
            ReportSink& sink) {
  ConcurrentAccess access(*inputs.files, job.in.get());
  const FileTests tests = inputs.Tests();
  if (job.list_first) sink.Listed(job.path);
  if (job.test) TestFile(access, job.path, tests, buffer, sink, job.listed_regular);
  if (job.archive) ListArchive(access, job.path, tests, sink);
}

void JobRing::Queue(uint32_t seq) {
  Slot(seq).state.store(Tag(seq, kQueued));
  tail_.store(seq + 1);
}

bool JobRing::Claim(uint32_t seq) {
  uint32_t queued = Tag(seq, kQueued);
  return Slot(seq).state.compare_exchange_strong(queued, Tag(seq, kRunning));
}

void JobRing::WaitDone(uint32_t seq) {
  std::atomic<uint32_t>& state = Slot(seq).state;
  const uint32_t done = Tag(seq, kDone);
  // A job of a few system calls is usually done within a few turns.
  for (int spin = 0; spin < 64; ++spin) {
    if (state.load(std::memory_order_acquire) == done) return;
    std::this_thread::yield();
  }
  for (;;) {
    const uint32_t seen = this->done.Count();
    if (state.load(std::memory_order_acquire) == done) return;
    this->done.SleepWhile(seen);
  }
}

void JobRing::End() {
  if (ended_.exchange(true)) return;
  if (listings_) listings_->End();
  // Jobs still queued are taken away from any worker about to claim one.
  const uint32_t tail = tail_.load();
  for (uint32_t seq = tail - std::min(tail, kSize); seq != tail; ++seq) {
    uint32_t queued = Tag(seq, kQueued);
    Slot(seq).state.compare_exchange_strong(queued, Tag(seq, kDone));
  }
}

bool JobRing::RunNext(std::vector<uint8_t>& buffer, std::atomic<bool>& busy) {
  if (Ended()) return false;
  if (!listings_) return RunNextJob(buffer, busy);
  // One listing after another while no job waits, or while the walk is
  // short of listings; the worker that finds the run waiting on the disk
  // stops there, to call the extra workers in.
  const auto go_on = [&] { return !JudgedByListings() && (Waiting() == 0 || listings_->Short()); };
  if (listings_->Short() && listings_->ReadNext(busy, go_on)) return true;
  if (RunNextJob(buffer, busy)) return true;
  return listings_->ReadNext(busy, go_on);
}

// Listings that wait on the disk judge the run as the files do, and sooner:
// they are what a walk reads first. True for the one call that judged it.
bool JobRing::JudgedByListings() {
  if (!judge_reads_ || !listings_->ReadsBlock()) return false;
  int not_yet = kNotYet;
  return reads_block_.compare_exchange_strong(not_yet, kReadsBlock);
}

bool JobRing::RunNextJob(std::vector<uint8_t>& buffer, std::atomic<bool>& busy) {
  uint32_t seq = head_.load();
  for (;;) {
    if (Ended() || static_cast<int32_t>(tail_.load() - seq) <= 0) return false;
    if (!head_.compare_exchange_weak(seq, seq + 1)) continue;
    // The slot may already hold a later job, or this one may have been
    // claimed by the engine's thread: then the claim fails and the next is
    // looked at.
    FileJob& job = Slot(seq);
    busy.store(true);
    uint32_t queued = Tag(seq, kQueued);
    if (Ended() || !job.state.compare_exchange_strong(queued, Tag(seq, kRunning))) {
      busy.store(false);
      seq = head_.load();
      continue;
    }
    if (judge_reads_ && !ReadsBlock()) {
      RunTimed(job, buffer);
    } else {
      RecordingSink sink(job, held);
      RunJob(inputs_, job, buffer, sink);
    }
    busy.store(false);
    // The job is the engine's again from here: nothing of it is touched after.
    job.state.store(Tag(seq, kDone), std::memory_order_release);
    done.Ring();
    return true;
  }
}

void JobRing::RunTimed(FileJob& job, std::vector<uint8_t>& buffer) {
  // A file this small is read in a few microseconds once its pages are
  // cached: what takes longer waited on the disk.
  constexpr uint64_t kSmallFile = 64 << 10;
  RecordingSink sink(job, held);
  // A worker's first file also waits for its buffer's pages.
  const bool first = buffer.capacity() == 0;
  const auto start = std::chrono::steady_clock::now();
  RunJob(inputs_, job, buffer, sink);
  if (first || job.archive || sink.contents_size > kSmallFile) return;
  const auto took = std::chrono::steady_clock::now() - start;
  const uint32_t timed = timed_.fetch_add(1, std::memory_order_relaxed) + 1;
  if (took < std::chrono::nanoseconds(kSlowNanoseconds)) return;
  const uint32_t slow = slow_.fetch_add(1, std::memory_order_relaxed) + 1;
  if (slow >= kSlowToJudge && slow * kSlowShare >= timed) {
    int not_yet = kNotYet;
    reads_block_.compare_exchange_strong(not_yet, kReadsBlock);
  }
}

struct WorkerPool::Shared {
  std::mutex mutex;
  std::shared_ptr<JobRing> ring;  // under mutex
  Doorbell batch;                 // rung when the engine's thread queued a batch
  std::atomic<int> idle{0};
  // The extra workers' own: rung when the ring at hand was found waiting on
  // reads, and from then on with every batch.
  Doorbell extras;
  std::atomic<int> idle_extras{0};
  std::atomic<bool> extras_on{false};  // for the ring at hand
  int first_extra = 0;                 // the index of the first extra worker
  int extras_count = 0;
  bool extras_started = false;                             // under mutex
  bool extras_taken = false;                               // under mutex: by the pool's end
  std::vector<std::pair<int, std::thread>> extra_threads;  // under mutex
  std::atomic<bool> stopping{false};
  std::unique_ptr<std::atomic<bool>[]> busy;

  std::shared_ptr<JobRing> Ring() {
    std::lock_guard<std::mutex> lock(mutex);
    return ring;
  }
  // Wakes the sleeping workers, the extra ones too while they take part.
  void RingIdle() {
    if (idle.load() > 0) batch.Ring();
    if (extras_on.load() && idle_extras.load() > 0) extras.Ring();
  }
  // A worker found the ring waiting on reads: the extra workers join it,
  // unless another run has replaced it meanwhile. They are started then, the
  // first time, so that a run that never waits on the disk does not pay for
  // their start.
  static void CallExtras(const std::shared_ptr<Shared>& shared, const JobRing* judged) {
    bool start = false;
    {
      std::lock_guard<std::mutex> lock(shared->mutex);
      if (shared->ring.get() != judged || shared->stopping.load()) return;
      shared->extras_on.store(true);
      start = !shared->extras_started;
      shared->extras_started = true;
    }
    shared->extras.Ring();
    if (!start) return;
    for (int i = 0; i < shared->extras_count; ++i) {
      const int index = shared->first_extra + i;
      std::thread thread;
      try {
        thread = std::thread(WorkExtra, shared, index);
      } catch (const std::system_error&) {
        return;  // no more threads to be had: the run goes on with those it has
      }
      std::lock_guard<std::mutex> lock(shared->mutex);
      // The pool has ended meanwhile: the worker sees it and ends on its own.
      if (shared->extras_taken) {
        thread.detach();
      } else {
        shared->extra_threads.emplace_back(index, std::move(thread));
      }
    }
  }
};

WorkerPool::WorkerPool(int workers, int extras)
    : shared_(std::make_shared<Shared>()), workers_(workers), extras_(extras) {
  const int all = workers + extras;
  shared_->busy.reset(new std::atomic<bool>[static_cast<size_t>(all)]);
  for (int i = 0; i < all; ++i) shared_->busy[static_cast<size_t>(i)].store(false);
  shared_->first_extra = workers;
  shared_->extras_count = extras;
  for (int i = 0; i < workers; ++i) threads_.emplace_back(Work, shared_, i);
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    if (shared_->ring) shared_->ring->End();
    shared_->ring.reset();
  }
  shared_->stopping.store(true);
  shared_->batch.Ring();
  shared_->extras.Ring();
  std::vector<std::pair<int, std::thread>> threads;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->extras_taken = true;
    threads = std::move(shared_->extra_threads);
  }
  for (size_t i = 0; i < threads_.size(); ++i) threads.emplace_back(i, std::move(threads_[i]));
  for (auto& [index, thread] : threads) {
    // Every ring has ended, so an idle worker starts nothing more and ends at
    // once; one still inside a file may be stuck there and is let go.
    if (shared_->busy[static_cast<size_t>(index)].load()) {
      thread.detach();
    } else {
      thread.join();
    }
  }
}

void WorkerPool::Attach(std::shared_ptr<JobRing> ring) {
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    if (shared_->ring) shared_->ring->End();
    shared_->ring = std::move(ring);
    shared_->extras_on.store(false);
  }
  shared_->batch.Ring();
}

void WorkerPool::Detach() {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  if (!shared_->ring) return;
  shared_->ring->End();
  shared_->ring.reset();
  shared_->extras_on.store(false);
}

void WorkerPool::Wake() { shared_->RingIdle(); }

void WorkerPool::Work(const std::shared_ptr<Shared>& shared, int index) {
  std::atomic<bool>& busy = shared->busy[static_cast<size_t>(index)];
  std::vector<uint8_t> buffer;
  for (;;) {
    const uint32_t seen = shared->batch.Count();
    if (shared->stopping.load()) return;
    std::shared_ptr<JobRing> ring = shared->Ring();
    if (ring && ring->RunNext(buffer, busy)) {
      do {
        if (ring->TakeCallForExtras()) Shared::CallExtras(shared, ring.get());
        // A listing read brings listings to read: the idle workers too.
        const ListingsAhead* listings = ring->listings();
        if (listings && listings->HasWork()) shared->RingIdle();
      } while (ring->RunNext(buffer, busy));
      continue;
    }
    // A short look for more before sleeping: the engine's thread queues the
    // next job as soon as it has walked to it.
    bool more = false;
    for (int spin = 0; ring && spin < 32 && !more; ++spin) {
      std::this_thread::yield();
      more = ring->HasWork();
    }
    if (more) continue;
    ring.reset();
    shared->idle.fetch_add(1);
    ring = shared->Ring();
    const bool work = ring && ring->HasWork();
    ring.reset();
    if (!work && !shared->stopping.load()) shared->batch.SleepWhile(seen);
    shared->idle.fetch_sub(1);
  }
}

void WorkerPool::WorkExtra(const std::shared_ptr<Shared>& shared, int index) {
  std::atomic<bool>& busy = shared->busy[static_cast<size_t>(index)];
  std::vector<uint8_t> buffer;
  for (;;) {
    const uint32_t seen = shared->extras.Count();
    if (shared->stopping.load()) return;
    std::shared_ptr<JobRing> ring = shared->Ring();
    if (ring && ring->ReadsBlock()) {
      if (ring->RunNext(buffer, busy)) {
        do {
          const ListingsAhead* listings = ring->listings();
          if (listings && listings->HasWork()) shared->RingIdle();
        } while (ring->RunNext(buffer, busy));
        continue;
      }
      bool more = false;
      for (int spin = 0; spin < 32 && !more; ++spin) {
        std::this_thread::yield();
        more = ring->HasWork();
      }
      if (more) continue;
    }
    ring.reset();
    shared->idle_extras.fetch_add(1);
    ring = shared->Ring();
    const bool work = ring && ring->ReadsBlock() && ring->HasWork();
    ring.reset();
    if (!work && !shared->stopping.load()) shared->extras.SleepWhile(seen);
    shared->idle_extras.fetch_sub(1);
  }
}

int DefaultThreads() { return std::clamp(ProcessorsAvailable(), 1, kMaxDefaultThreads); }

}  // namespace quorvex
