// The sorted work queue behind List2: ascending by the lower-cased text, code
// unit by code unit, ties broken by the exact code units; duplicates kept.
// Insertion and taking the first item are logarithmic, so a walk over a
// hundred thousand directories stays linear in practice.
#pragma once

#include <set>
#include <utility>

#include "base/text.h"

namespace quorvex {

class SortedQueue {
 public:
  void Insert(const Text& item) { items_.emplace(LowerText(item), item); }
  bool Empty() const { return items_.empty(); }
  int Count() const { return static_cast<int>(items_.size()); }
  const Text& First() const { return items_.begin()->second; }
  Text TakeFirst() {
    Text first = std::move(items_.extract(items_.begin()).value().second);
    return first;
  }
  // By index; linear, for the rare reader other than the queue's own loop.
  Text At(int index) const;
  void RemoveAt(int index);
  void Clear() { items_.clear(); }

 private:
  std::multiset<std::pair<Text, Text>> items_;  // (lower-cased, as given)
};

inline Text SortedQueue::At(int index) const {
  auto it = items_.begin();
  std::advance(it, index);
  return it->second;
}

inline void SortedQueue::RemoveAt(int index) {
  auto it = items_.begin();
  std::advance(it, index);
  items_.erase(it);
}

}  // namespace quorvex
