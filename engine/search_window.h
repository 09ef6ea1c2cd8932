// What the search engine needs of the window, and nothing more: the mask
// text, the check boxes it steers by, the three lists, the status line,
// letting pending events run and the beep. The Qt window and the headless
// window of quorvex-find both implement it.
#pragma once

#include "base/text.h"

namespace quorvex {

enum class CheckBox {
  kRekursiv,
  kMaskExclude,
  kMaskInZip,
  kTextExclude,
  kTextCaseSensiv,
  kAutoTrack
};

// Check box values as the program stores them.
inline constexpr int kUnchecked = 0;
inline constexpr int kChecked = 1;
inline constexpr int kGreyed = 2;

enum class ListBox {
  kList3,   // results, in the order appended
  kErrLog,  // error lines, in the order appended
  kList2,   // the hidden work queue, sorted ascending ignoring case
};

class SearchWindow {
 public:
  virtual ~SearchWindow() = default;

  virtual Text MaskText() = 0;
  // 0 unchecked, 1 checked, 2 greyed; the engine takes any non-zero as checked.
  virtual int CheckValue(CheckBox box) = 0;

  virtual int ItemCount(ListBox list) = 0;
  virtual Text Item(ListBox list, int index) = 0;
  // Appends at the end; List2 inserts at the sorted place.
  virtual void AddItem(ListBox list, const Text& item) = 0;
  virtual void RemoveItem(ListBox list, int index) = 0;
  virtual void ClearItems(ListBox list) = 0;
  // Makes the item current (brought into view) without touching the selection.
  virtual void SetCurrentItem(ListBox list, int index) = 0;

  virtual void SetResultsEnabled(bool enabled) = 0;
  virtual void SetStatus(const Text& text) = 0;
  // The handlers of the user's input run inside this call.
  virtual void LetEventsRun() = 0;
  // The same, at the walk's ProgressTick, which comes every few hundred
  // entries and so often many times within a frame: the window may leave
  // the drawing of what changed to a later pass.
  virtual void LetEventsRunBetweenEntries() { LetEventsRun(); }
  virtual void Beep() = 0;

  bool IsChecked(CheckBox box) { return CheckValue(box) != kUnchecked; }
};

}  // namespace quorvex
