// Worker threads for the per-file work of a search, and the ring through
// which the engine's thread hands them the jobs of one run in walk order.
// Nothing here touches the window: a worker only records what the work
// found, and the engine's thread reports it, in order, where the run on one
// thread would have.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/contained_text.h"
#include "engine/file_work.h"
#include "engine/listings_ahead.h"
#include "engine/mask_match.h"
#include "platform/file_system.h"

namespace quorvex {

// A count to sleep on until it changes. Ringing costs an atomic add unless
// someone sleeps; only then is the lock taken, once for all sleepers. (The
// standard library's atomic wait loses wake-ups where it has no futex to
// build on, as with GCC 12 on Windows.)
class Doorbell {
 public:
  uint32_t Count() const { return count_.load(); }
  // Sleeps while the count is still seen.
  void SleepWhile(uint32_t seen);
  void Ring();

 private:
  std::atomic<uint32_t> count_{0};
  std::atomic<int> sleepers_{0};
  std::mutex mutex_;
  std::condition_variable rung_;
};

// One finding of a job: an item to list (error 0), or an error line for it.
// Most name the job's own path, which is then not copied; an archive entry is
// kept as its stored name, a byte a character, until it is listed.
struct FileReport {
  enum Kind : uint8_t { kJobPath, kItem, kEntry };
  Kind kind = kJobPath;
  bool archive = false;  // of the archive step
  bool closing = false;  // the archive's close failed
  int error = 0;
  Text item;                // kItem
  std::string stored_name;  // kEntry
};

// The per-file work of one entry of the walk.
struct FileJob {
  std::atomic<uint32_t> state{0};  // the sequence number and phase, see JobRing
  // Set by the engine's thread before the job is queued.
  Text path;
  std::shared_ptr<DirectoryHold> in;  // its directory's hold; nullptr for a result item
  bool list_first = false;            // listed by its name before the archive step
  bool test = false;                  // the hit step with a search text
  bool archive = false;               // the archive step
  bool listed_regular = false;        // the listing's hint, DirEntry::regular
  // Set by whoever runs it.
  std::vector<FileReport> reports;
  size_t held = 0;    // bytes of reports, counted in JobRing::held
  bool redo = false;  // too much to hold: the engine's thread does it again
};

// What every job of one run shares. Owned by the run's ring, so that a worker
// still busy when the run ends keeps what it uses.
struct RunInputs {
  std::shared_ptr<ConcurrentFiles> files;
  std::shared_ptr<const ContainedText> matcher;
  std::optional<CompiledMask> mask;
  size_t text_length = 0;
  bool text_exclude = false;
  bool mask_exclude = false;

  FileTests Tests() const;
};

// Runs the work of a job, telling sink what it found.
void RunJob(const RunInputs& inputs, const FileJob& job, std::vector<uint8_t>& buffer,
            ReportSink& sink);

// The jobs of one run. The engine's thread fills slot after slot and queues
// them in order; workers take them from the head. A job is run by whoever
// claims it first, a worker or the engine's thread.
class JobRing {
 public:
  static constexpr uint32_t kSize = 1024;  // jobs in flight at most
  // Reports that workers may hold before a job is left to the engine's thread.
  static constexpr size_t kHeldLimit = 12 << 20;

  explicit JobRing(RunInputs inputs) : inputs_(std::move(inputs)) {}
  // The listings the workers read ahead of the walk, if they do; set before
  // the ring is attached.
  void ReadListingsAhead(std::shared_ptr<ListingsAhead> listings) {
    listings_ = std::move(listings);
  }
  ListingsAhead* listings() const { return listings_.get(); }
  // Set before the ring is attached: the workers time the opens of small
  // files and the listings they read ahead to judge whether the run waits
  // on reads (for a pool with extra workers), or the run is taken as
  // waiting on reads from the start.
  void JudgeReads() { judge_reads_ = true; }
  void ReadsBlockFromStart() { reads_block_.store(kReadsBlock); }

  const RunInputs& inputs() const { return inputs_; }
  FileJob& Slot(uint32_t seq) { return slots_[seq % kSize]; }

  // The engine's thread: the slot of seq is filled, anyone may run it.
  void Queue(uint32_t seq);
  // The engine's thread: true when it claimed the job and runs it itself.
  bool Claim(uint32_t seq);
  void WaitDone(uint32_t seq);
  // No job is started from now on.
  void End();
  bool Ended() const { return ended_.load(std::memory_order_acquire); }
  // Queued jobs that no worker has looked at yet.
  uint32_t Waiting() const {
    return tail_.load(std::memory_order_relaxed) - head_.load(std::memory_order_relaxed);
  }

  // Whether a worker would find a job or a listing to read.
  bool HasWork() const {
    return !Ended() && (Waiting() > 0 || (listings_ && listings_->HasWork()));
  }

  // Whether the run was judged to wait on reads: the extra workers take part.
  bool ReadsBlock() const { return reads_block_.load(std::memory_order_relaxed) != kNotYet; }
  // True once, for the one worker that is to wake the extra workers.
  bool TakeCallForExtras() {
    int judged = kReadsBlock;
    return reads_block_.load(std::memory_order_relaxed) == kReadsBlock &&
           reads_block_.compare_exchange_strong(judged, kExtrasCalled);
  }

  // A worker: runs the next queued job, or reads the next listing ahead;
  // false when there is neither. Listings go first when the walk is about to
  // wait for one.
  bool RunNext(std::vector<uint8_t>& buffer, std::atomic<bool>& busy);

  std::atomic<size_t> held{0};
  Doorbell done;  // rung when a worker finishes a job

 private:
  enum : uint32_t { kQueued = 1, kRunning = 2, kDone = 3 };
  static uint32_t Tag(uint32_t seq, uint32_t phase) { return seq << 2 | phase; }
  bool RunNextJob(std::vector<uint8_t>& buffer, std::atomic<bool>& busy);
  bool JudgedByListings();
  void RunTimed(FileJob& job, std::vector<uint8_t>& buffer);

  enum : int { kNotYet, kReadsBlock, kExtrasCalled };
  // A small file whose length query, open and reads took longer than this
  // waited on the disk. Measured on /usr/include on 2 cores: with the pages
  // cached half the files take 12 µs and one in a hundred 50; with none
  // cached, on a fast SSD, one in ten 62 µs and half 71.
  static constexpr int64_t kSlowNanoseconds = 50'000;
  // Slow files that judge a run, at least, and at least one in this many of
  // the files timed (a worker put off by the scheduler makes a rare one).
  static constexpr uint32_t kSlowToJudge = 16;
  static constexpr uint32_t kSlowShare = 2;

  const RunInputs inputs_;
  std::unique_ptr<FileJob[]> slots_{new FileJob[kSize]};
  std::atomic<uint32_t> head_{0};  // the next sequence number a worker looks at
  std::atomic<uint32_t> tail_{0};  // one past the last queued
  std::atomic<bool> ended_{false};
  std::shared_ptr<ListingsAhead> listings_;
  bool judge_reads_ = false;
  std::atomic<int> reads_block_{kNotYet};
  std::atomic<uint32_t> timed_{0};
  std::atomic<uint32_t> slow_{0};
};

// The workers, which live as long as the engine. Each sleeps until the engine
// queues a batch; a worker busy in a file when the pool ends is let go rather
// than waited for, so a hung file system never holds the program. The extra
// workers sleep apart and take part only in a run whose ring was judged to
// wait on reads (JobRing::ReadsBlock): with a cold page cache the search is
// bound by the reads in flight, with a warm one more threads than cores cost.
class WorkerPool {
 public:
  explicit WorkerPool(int workers, int extras = 0);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int size() const { return workers_; }
  int extras() const { return extras_; }
  // The ring of the run at hand; the one before it ends.
  void Attach(std::shared_ptr<JobRing> ring);
  // Ends the ring at hand, if any, and lets the workers go idle.
  void Detach();
  // After a batch was queued: wakes the sleeping workers, once.
  void Wake();

 private:
  struct Shared;
  static void Work(const std::shared_ptr<Shared>& shared, int index);
  static void WorkExtra(const std::shared_ptr<Shared>& shared, int index);

  std::shared_ptr<Shared> shared_;
  int workers_ = 0;
  int extras_ = 0;  // started when a run first waits on reads
  std::vector<std::thread> threads_;
};

// One worker per core, at most this many: beyond it the kernel's own locks
// (the descriptor table, the directory being read) eat the gain. Measured on
// 15 cores with the listings read ahead: 12 workers take a fifth less time
// than 8 on an 80 000-file tree and are level on a 10 000-file one; 15 gain
// nothing over 12.
inline constexpr int kMaxDefaultThreads = 12;
int DefaultThreads();
// Workers and extra workers of the default count together, at most.
inline constexpr int kMaxWithExtras = 24;

}  // namespace quorvex
