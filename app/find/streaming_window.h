// quorvex-find's window: the controls the engine reads as plain values, and
// lists that hand each result and error line on as it is appended instead of
// keeping it. Only what a run reads back is kept: the items a search within
// results narrows, the first result (a run asks whether it is the
// placeholder), the last error line (the engine may look at what it has just
// logged) and the counts the cap is tested on.
#pragma once

#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "base/sorted_queue.h"
#include "engine/search_texts.h"
#include "engine/search_window.h"

namespace quorvex {

class StreamingWindow : public SearchWindow {
 public:
  StreamingWindow() { SetCheck(CheckBox::kAutoTrack, kChecked); }

  // The controls.
  Text mask = u"*";
  Text status = texts::kStatusIdle;
  bool results_enabled = false;
  void SetCheck(CheckBox box, int value) { check_[static_cast<int>(box)] = value; }

  // List3 before a start: the placeholder, or the items to narrow.
  void SetResults(std::vector<Text> items) {
    list3_ = std::move(items);
    list3_count_ = static_cast<int>(list3_.size());
    placeholders_ = 0;
    for (const Text& item : list3_) placeholders_ += item == texts::kPlaceholder;
  }
  const std::vector<Text>& KeptResults() const { return list3_; }
  // Results appended since List3 was last cleared, the placeholder not counted.
  int ResultCount() const { return list3_count_ - placeholders_; }

  // Called for every result (never the placeholder) and every error line.
  std::function<void(const Text&)> on_result;
  std::function<void(const Text&)> on_error;
  // The run lets events run: the place to see a stop request.
  std::function<void()> on_events;
  std::function<void()> on_beep;

  Text MaskText() override { return mask; }
  int CheckValue(CheckBox box) override { return check_[static_cast<int>(box)]; }

  int ItemCount(ListBox list) override {
    switch (list) {
      case ListBox::kList3:
        return list3_count_;
      case ListBox::kErrLog:
        return errlog_count_;
      case ListBox::kList2:
        return list2_.Count();
    }
    return 0;
  }
  Text Item(ListBox list, int index) override {
    switch (list) {
      case ListBox::kList3:
        return list3_.at(static_cast<size_t>(index));
      case ListBox::kErrLog:  // only the last line is kept
        return index == errlog_count_ - 1 ? last_error_ : Text();
      case ListBox::kList2:
        return index == 0 ? list2_.First() : list2_.At(index);
    }
    return Text();
  }
  void AddItem(ListBox list, const Text& item) override {
    switch (list) {
      case ListBox::kList3:
        ++list3_count_;
        if (list3_.empty()) list3_.push_back(item);
        if (item == texts::kPlaceholder) {
          ++placeholders_;
        } else if (on_result) {
          on_result(item);
        }
        break;
      case ListBox::kErrLog:
        ++errlog_count_;
        last_error_ = item;
        if (on_error) on_error(item);
        break;
      case ListBox::kList2:
        list2_.Insert(item);
        break;
    }
  }
  void RemoveItem(ListBox list, int index) override {
    switch (list) {
      case ListBox::kList3:
        --list3_count_;
        if (static_cast<size_t>(index) < list3_.size()) list3_.erase(list3_.begin() + index);
        break;
      case ListBox::kErrLog:
        --errlog_count_;
        last_error_.clear();
        break;
      case ListBox::kList2:
        if (index == 0) {
          (void)list2_.TakeFirst();
        } else {
          list2_.RemoveAt(index);
        }
        break;
    }
  }
  void ClearItems(ListBox list) override {
    switch (list) {
      case ListBox::kList3:
        list3_.clear(), list3_count_ = 0, placeholders_ = 0;
        break;
      case ListBox::kErrLog:
        errlog_count_ = 0;
        last_error_.clear();
        break;
      case ListBox::kList2:
        list2_.Clear();
        break;
    }
  }
  void SetCurrentItem(ListBox, int) override {}
  void SetResultsEnabled(bool enabled) override { results_enabled = enabled; }
  void SetStatus(const Text& text) override { status = text; }
  void LetEventsRun() override {
    if (on_events) on_events();
  }
  void Beep() override {
    if (on_beep) on_beep();
  }

 private:
  std::array<int, 6> check_{};
  std::vector<Text> list3_;
  int list3_count_ = 0;
  int placeholders_ = 0;
  int errlog_count_ = 0;
  Text last_error_;
  SortedQueue list2_;
};

}  // namespace quorvex
