// A window without a screen: the controls the engine reads as plain values,
// the lists as vectors, for the engine's tests, the fuzz targets and the
// benchmarks; observers see each item as it is appended. (quorvex-find
// streams its results through a window of its own, app/find.)
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "base/sorted_queue.h"
#include "engine/search_texts.h"
#include "engine/search_window.h"

namespace quorvex {

// Stands in for the window by keeping its state in public fields: the caller sets the mask and
// checks beforehand, the engine works through the overrides, and the fields hold the outcome
// afterwards. Each observer is optional and runs inside the call that triggers it, after the state
// has changed, so it can read the new state. Nothing here is locked, so calls and field access
// belong on one thread at a time.
class HeadlessWindow : public SearchWindow {
 public:
  HeadlessWindow() {
    // Boxes not named here start at 0, from the value-initialized array.
    check_[static_cast<int>(CheckBox::kTextCaseSensiv)] = kChecked,
    check_[static_cast<int>(CheckBox::kAutoTrack)] = kChecked;
  }

  // The controls.
  Text mask = u"*";
  Text status = texts::kStatusIdle;
  bool results_enabled = false;
  void SetCheck(CheckBox box, int value) { check_[static_cast<int>(box)] = value; }

  // The lists.
  std::vector<Text> list3;
  std::vector<Text> errlog;
  SortedQueue list2;
  int current_result = -1;
  int current_error = -1;

  // Observers.
  std::function<void(const Text&)> on_result;
  std::function<void(const Text&)> on_error;
  std::function<void(const Text&)> on_status;
  std::function<void()> on_events;
  std::function<void()> on_beep;
  int beeps = 0;
  int event_passes = 0;

  Text MaskText() override { return mask; }
  int CheckValue(CheckBox box) override { return check_[static_cast<int>(box)]; }

  int ItemCount(ListBox list) override {
    switch (list) {
      case ListBox::kList3:
        return static_cast<int>(list3.size());
      case ListBox::kErrLog:
        return static_cast<int>(errlog.size());
      case ListBox::kList2:
        return list2.Count();
    }
    return 0;
  }
  Text Item(ListBox list, int index) override {
    switch (list) {
      case ListBox::kList3:
        // at() throws for an index out of range, a negative one included, since the cast makes it
        // huge.
        return list3.at(static_cast<size_t>(index));
      case ListBox::kErrLog:
        return errlog.at(static_cast<size_t>(index));
      case ListBox::kList2:
        return index == 0 ? list2.First() : list2.At(index);
    }
    return Text();
  }
  void AddItem(ListBox list, const Text& item) override {
    switch (list) {
      case ListBox::kList3:
        list3.push_back(item);
        // The placeholder line is stored and counted like any item but not announced, so on_result
        // can fire fewer times than list3 grows.
        if (on_result && item != texts::kPlaceholder) on_result(item);
        break;
      case ListBox::kErrLog:
        errlog.push_back(item);
        if (on_error) on_error(item);
        break;
      case ListBox::kList2:
        // The queue picks the position, so an item added last may be the next one read at index 0.
        list2.Insert(item);
        break;
    }
  }
  void RemoveItem(ListBox list, int index) override {
    switch (list) {
      case ListBox::kList3:
        // Unlike Item, erase checks nothing: index must be within the list. The current item is
        // left as it was, even if it now points past the end.
        list3.erase(list3.begin() + index);
        break;
      case ListBox::kErrLog:
        errlog.erase(errlog.begin() + index);
        break;
      case ListBox::kList2:
        if (index == 0) {
          (void)list2.TakeFirst();
        } else {
          list2.RemoveAt(index);
        }
        break;
    }
  }
  void ClearItems(ListBox list) override {
    switch (list) {
      case ListBox::kList3:
        list3.clear(), current_result = -1;
        break;
      case ListBox::kErrLog:
        errlog.clear(), current_error = -1;
        break;
      case ListBox::kList2:
        list2.Clear();
        break;
    }
  }
  void SetCurrentItem(ListBox list, int index) override {
    if (list == ListBox::kList3) current_result = index;
    if (list == ListBox::kErrLog) current_error = index;
  }
  void SetResultsEnabled(bool enabled) override { results_enabled = enabled; }
  void SetStatus(const Text& text) override {
    status = text;
    if (on_status) on_status(text);
  }
  void LetEventsRun() override {
    // Counted before the callback, which therefore sees 1 on the first pass.
    ++event_passes;
    if (on_events) on_events();
  }
  void Beep() override {
    ++beeps;
    if (on_beep) on_beep();
  }

 private:
  // Indexed by the CheckBox value without a bounds check, so every value used must be below 6.
  std::array<int, 6> check_{};
};

}  // namespace quorvex
