#include "engine/listings_ahead.h"

#include <chrono>
#include <string_view>

namespace quorvex {
namespace {

// Entries a worker reads of one listing; the rest is read by the engine's
// thread as it walks, from the listing left open.
constexpr size_t kMostReadAtOnce = 4096;
// Listings read ahead (or being read) below which the walk may soon wait:
// the workers then read listings before the jobs of files.
constexpr int kShort = 16;
// A listing whose open and reads took longer than this, plus a little for
// each entry, waited on the disk. Measured on /usr/include on 15 busy cores:
// of 800 cached listings 3 took longer than 100 µs (those of more than 300
// entries up to 0.8 µs an entry); with nothing cached every one took 100 µs
// to 1.2 ms.
constexpr int64_t kSlowListingNanoseconds = 100'000;
constexpr int64_t kSlowListingNanosecondsPerEntry = 1'000;
// Slow listings that judge a run, at least, and at least one in this many of
// those timed.
constexpr uint32_t kSlowListingsToJudge = 4;
constexpr uint32_t kSlowListingShare = 2;

// A listing as the walk takes it: the entries read ahead, then the rest from
// the listing itself, whose directories are found as the walk reads them.
class TakenEntries : public DirListing {
 public:
  TakenEntries(ListingsAhead& ahead, const Text& directory, ReadEntries entries,
               std::unique_ptr<DirListing> rest)
      : ahead_(ahead),
        directory_(directory),
        entries_(std::move(entries)),
        rest_(std::move(rest)) {}

  bool Next(DirEntry& entry) override {
    if (next_ < entries_.size()) {
      entry.name.assign(entries_.Name(next_));
      entry.kind = entries_.Kind(next_);
      ++next_;
      return true;
    }
    if (!rest_) return false;
    if (!rest_->Next(entry)) {
      rest_.reset();
      return false;
    }
    ahead_.Found(directory_, entry);
    return true;
  }

 private:
  ListingsAhead& ahead_;
  const Text directory_;
  const ReadEntries entries_;
  size_t next_ = 0;
  std::unique_ptr<DirListing> rest_;
};

}  // namespace

ListingsAhead::ListingsAhead(std::shared_ptr<ConcurrentFiles> files, Text start, bool recursive,
                             bool holds, Bounds bounds, std::function<void()> wake)
    : files_(std::move(files)),
      start_(std::move(start)),
      recursive_(recursive),
      holds_(holds),
      bounds_(bounds),
      wake_(std::move(wake)) {
  slots_.reserve(4096);
}

ListingsAhead::~ListingsAhead() = default;

// As the walk queues it: a directory, when the search is recursive, by its
// name before any NUL; never "." or "..".
bool ListingsAhead::ChildOf(const Text& directory, TextView name, EntryKind kind,
                            Text& child) const {
  if (!recursive_ || kind != EntryKind::kDirectory) return false;
  name = name.substr(0, name.find(u'\0'));
  if (name == u"." || name == u"..") return false;
  child.assign(directory);
  child += name;
  child += u'\\';
  return true;
}

void ListingsAhead::Found(const Text& directory, const DirEntry& entry) {
  Text child;
  if (!ChildOf(directory, entry.name, entry.kind, child)) return;
  Text lower = LowerText(child);
  {
    std::lock_guard<BriefLock> lock(mutex_);
    QueueLocked(std::move(lower), std::move(child));
    UpdateLocked();
  }
  if (HasWork()) wake_();
}

void ListingsAhead::QueueLocked(Text lower, Text directory) {
  if (ended_) return;
  if (!slots_.try_emplace(directory).second) return;
  pending_.emplace(std::move(lower), std::move(directory));
}

void ListingsAhead::UpdateLocked() {
  const int ahead = ready_ + reading_;
  // Once full, the workers wait until a quarter is taken, rather than wake
  // for every listing the walk takes.
  if (ahead >= bounds_.listings || ready_entries_ >= bounds_.entries) {
    full_ = true;
  } else if (ahead <= bounds_.listings / 4 * 3 && ready_entries_ <= bounds_.entries / 4 * 3) {
    full_ = false;
  }
  const bool work = !ended_ && !pending_.empty() && !full_;
  work_.store(work, std::memory_order_relaxed);
  short_.store(work && ahead < kShort, std::memory_order_relaxed);
}

ListingsAhead::Read ListingsAhead::ReadListing(const Text& directory, size_t most) {
  Read read;
  read.listing = files_->OpenListing(directory, directory == start_);
  if (!read.listing) return read;
  read.listed = true;
  if (holds_) read.hold = files_->Hold(*read.listing);
  DirEntry entry;
  while (read.entries.size() < most) {
    if (!read.listing->Next(entry)) {
      read.listing.reset();
      break;
    }
    read.entries.Add(entry);
  }
  return read;
}

// The first pending listing, now being read: its slot, or nullptr.
ListingsAhead::Slot* ListingsAhead::TakePendingLocked(Text& directory) {
  if (!work_.load(std::memory_order_relaxed)) return nullptr;
  directory = std::move(pending_.extract(pending_.begin()).value().second);
  Slot* slot = &slots_[directory];
  slot->state = State::kReading;
  ++reading_;
  UpdateLocked();
  return slot;
}

bool ListingsAhead::ReadNext(std::atomic<bool>& busy, const std::function<bool()>& go_on) {
  if (!HasWork()) return false;
  Text directory;
  std::unique_lock<BriefLock> lock(mutex_);
  // Slots stay where they are until taken; one being read is taken only
  // once it is read, and all are dropped at the end, which is looked at first.
  Slot* slot = TakePendingLocked(directory);
  while (slot) {
    lock.unlock();
    busy.store(true);
    const auto started = std::chrono::steady_clock::now();
    Read read = ReadListing(directory, kMostReadAtOnce);
    Timed(std::chrono::steady_clock::now() - started, read.entries.size());
    busy.store(false);
    // The directories found, made ready to be moved in under the lock
    // without allocating there.
    std::set<std::pair<Text, Text>> found;
    std::unordered_map<Text, Slot> found_slots;
    Text child;
    for (size_t i = 0; i < read.entries.size(); ++i) {
      if (ChildOf(directory, read.entries.Name(i), read.entries.Kind(i), child)) {
        found_slots.try_emplace(child);
        found.emplace(LowerText(child), child);
      }
    }
    const bool more = go_on();
    lock.lock();
    --reading_;
    if (ended_) {
      UpdateLocked();
      lock.unlock();
      return true;  // what was read is closed here, outside the lock
    }
    ready_entries_ += read.entries.size();
    ++ready_;
    slot->read = std::move(read);
    slot->state = State::kReady;
    // A directory already known (a name the walk meets twice) stays as it is.
    slots_.merge(found_slots);
    for (const auto& [path, unused] : found_slots) found.erase({LowerText(path), path});
    pending_.merge(found);
    if (engine_waits_) read_done_.notify_all();
    UpdateLocked();
    slot = more ? TakePendingLocked(directory) : nullptr;
  }
  return true;
}

void ListingsAhead::Timed(std::chrono::steady_clock::duration took, size_t entries) {
  if (reads_block_.load(std::memory_order_relaxed)) return;
  const uint32_t timed = timed_.fetch_add(1, std::memory_order_relaxed) + 1;
  const int64_t bound =
      kSlowListingNanoseconds + kSlowListingNanosecondsPerEntry * static_cast<int64_t>(entries);
  if (took < std::chrono::nanoseconds(bound)) return;
  const uint32_t slow = slow_.fetch_add(1, std::memory_order_relaxed) + 1;
  if (slow >= kSlowListingsToJudge && slow * kSlowListingShare >= timed) {
    reads_block_.store(true, std::memory_order_relaxed);
  }
}

TakenListing ListingsAhead::Take(const Text& directory) {
  std::unique_lock<BriefLock> lock(mutex_);
  const auto found = slots_.find(directory);
  if (found == slots_.end() || ended_ || found->second.state == State::kPending) {
    // Not begun by any worker: listed here and now.
    if (found != slots_.end() && !ended_) {
      pending_.erase({LowerText(directory), directory});
      slots_.erase(found);
      UpdateLocked();
    }
    lock.unlock();
    return Taken(directory, ReadListing(directory, 0));
  }
  Slot& slot = found->second;
  if (slot.state == State::kReading) {
    // The run on one thread would be inside this listing now as well.
    engine_waits_ = true;
    read_done_.wait(lock, [&] { return slot.state == State::kReady; });
    engine_waits_ = false;
  }
  Read read = std::move(slot.read);
  --ready_;
  ready_entries_ -= read.entries.size();
  slots_.erase(directory);
  UpdateLocked();
  lock.unlock();
  if (HasWork()) wake_();
  return Taken(directory, std::move(read));
}

TakenListing ListingsAhead::Taken(const Text& directory, Read read) {
  TakenListing taken;
  if (!read.listed) return taken;
  taken.hold = std::move(read.hold);
  taken.listing = std::make_unique<TakenEntries>(*this, directory, std::move(read.entries),
                                                 std::move(read.listing));
  return taken;
}

void ListingsAhead::End() {
  std::unordered_map<Text, Slot> dropped;
  {
    std::lock_guard<BriefLock> lock(mutex_);
    ended_ = true;
    dropped.swap(slots_);
    pending_.clear();
    ready_ = 0;
    ready_entries_ = 0;
    UpdateLocked();
  }
}

}  // namespace quorvex
