// The listings of a walk read ahead on the workers. A listing read brings
// the directories found in it as listings to read next, so the reading runs
// ahead of the walk depth first, as the walk will need them: of the pending
// ones a worker reads the one that comes first in List2's order. The engine's
// thread takes a directory's listing when its walk takes the directory from
// List2: the one read ahead, after it is read when a worker is at it, or it
// lists the directory itself when no worker has begun. What the walk commits
// follows List2 alone; a listing read for a directory the walk never takes
// is dropped unreported.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/text.h"
#include "platform/file_system.h"

namespace quorvex {

// A lock held for a few steps at a time by many threads: a waiter tries a
// while before it sleeps, as sleeping and being woken cost far more than
// the steps it waits for.
class BriefLock {
 public:
  void lock() {
    for (int i = 0; i < 64; ++i) {
      if (mutex_.try_lock()) return;
      std::this_thread::yield();
    }
    mutex_.lock();
  }
  bool try_lock() { return mutex_.try_lock(); }
  void unlock() { mutex_.unlock(); }

 private:
  std::mutex mutex_;
};

// A listing as the walk takes it, with the hold its files' jobs need.
struct TakenListing {
  std::unique_ptr<DirListing> listing;  // nullptr: the directory is not listed
  std::shared_ptr<DirectoryHold> hold;
};

// Entries read ahead in the order listed, their names one after the other
// in one text: the walk copies each into its own entry without an
// allocation, and frees none of another thread's.
class ReadEntries {
 public:
  size_t size() const { return entries_.size(); }
  void Add(const DirEntry& entry) {
    entries_.push_back(Entry{names_.size(), entry.name.size(), entry.kind});
    names_ += entry.name;
  }
  TextView Name(size_t i) const {
    return TextView(names_).substr(entries_[i].at, entries_[i].length);
  }
  EntryKind Kind(size_t i) const { return entries_[i].kind; }

 private:
  struct Entry {
    size_t at;
    size_t length;
    EntryKind kind;
  };
  Text names_;
  std::vector<Entry> entries_;
};

class ListingsAhead {
 public:
  struct Bounds {
    int listings = 256;      // read but not yet taken, at most
    size_t entries = 32768;  // in them, at most
  };
  // recursive: directories found become listings to read. holds: each
  // listing read keeps a hold on its directory for the jobs of its files.
  // wake: called on the engine's thread when there is new work for idle
  // workers.
  ListingsAhead(std::shared_ptr<ConcurrentFiles> files, Text start, bool recursive, bool holds,
                Bounds bounds, std::function<void()> wake);
  ~ListingsAhead();
  ListingsAhead(const ListingsAhead&) = delete;
  ListingsAhead& operator=(const ListingsAhead&) = delete;

  // The engine's thread: the listing of the directory the walk takes next.
  TakenListing Take(const Text& directory);
  // The engine's thread: nothing is read from now on, and what was read is
  // dropped.
  void End();

  // A worker: reads the pending listing first in the walk's order, and the
  // next after it while go_on says so; false when there is none to read or
  // enough are read ahead. busy is set while it is inside the file system.
  bool ReadNext(std::atomic<bool>& busy, const std::function<bool()>& go_on);
  // Whether a worker would find a listing to read.
  bool HasWork() const { return work_.load(std::memory_order_relaxed); }
  // Whether the walk is close to waiting for a listing: few are read ahead.
  bool Short() const { return short_.load(std::memory_order_relaxed); }
  // Whether the listings read so far were found waiting on the disk: enough
  // of them took longer than a cached directory takes to be read.
  bool ReadsBlock() const { return reads_block_.load(std::memory_order_relaxed); }

  // An entry of directory's listing that the engine's thread read itself:
  // a directory found there is a listing to read next.
  void Found(const Text& directory, const DirEntry& entry);

 private:
  struct Read {
    std::unique_ptr<DirListing> listing;  // the rest, when not read whole
    std::shared_ptr<DirectoryHold> hold;
    ReadEntries entries;
    bool listed = false;
  };
  enum class State : uint8_t { kPending, kReading, kReady };
  struct Slot {
    State state = State::kPending;
    Read read;
  };

  // The directory for the List2 item of entry in directory; false for an
  // entry that is none the walk would queue.
  bool ChildOf(const Text& directory, TextView name, EntryKind kind, Text& child) const;
  // The listing with up to most of its entries read.
  Read ReadListing(const Text& directory, size_t most);
  // A listing read ahead took this long: judges whether the reads wait.
  void Timed(std::chrono::steady_clock::duration took, size_t entries);
  Slot* TakePendingLocked(Text& directory);
  void QueueLocked(Text lower, Text directory);
  void UpdateLocked();
  TakenListing Taken(const Text& directory, Read read);

  const std::shared_ptr<ConcurrentFiles> files_;
  const Text start_;
  const bool recursive_;
  const bool holds_;
  const Bounds bounds_;
  const std::function<void()> wake_;

  BriefLock mutex_;
  std::condition_variable_any read_done_;
  bool ended_ = false;
  bool engine_waits_ = false;
  std::set<std::pair<Text, Text>> pending_;  // List2's order: (lower-cased, as given)
  std::unordered_map<Text, Slot> slots_;
  bool full_ = false;
  int reading_ = 0;
  int ready_ = 0;
  size_t ready_entries_ = 0;
  std::atomic<bool> work_{false};
  std::atomic<bool> short_{false};
  // The listings read ahead, timed, and those of them that waited.
  std::atomic<uint32_t> timed_{0};
  std::atomic<uint32_t> slow_{0};
  std::atomic<bool> reads_block_{false};
};

}  // namespace quorvex
