// The controls of the window as its logic sees them, whatever toolkit draws
// them: what the handlers read and set, and the events the toolkit raises.
// A toolkit implements each interface over its own widgets (toolkit/qt/ over
// Qt's); tests use an in-memory set.
//
// Events are raised by calling the control's event member, which Form1 sets
// once; they run at once and nest: a change a handler makes raises the next
// control's event before the handler goes on. A control raises its change
// event for every change of its value, by the user or by code, and never
// for a value it already has.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/result.h"
#include "base/sorted_queue.h"
#include "base/text.h"

namespace quorvex {

// Raises an event: runs its handler when one is set.
template <class Event, class... Args>
void Raise(const Event& event, Args&&... args) {
  if (event) event(std::forward<Args>(args)...);
}

// What every visible control can do.
class Control {
 public:
  virtual ~Control() = default;
  virtual void SetEnabled(bool enabled) = 0;
  virtual void SetVisible(bool visible) = 0;
};

// A one-line text box. Its typing limit is the toolkit's business: text set
// by code is never cut.
class TextBoxControl : public Control {
 public:
  virtual Text GetText() const = 0;
  // Sets the text in full and raises Change when it differs.
  virtual void SetText(const Text& text) = 0;

  std::function<void()> Change;
  std::function<void()> Click;
  std::function<void()> KeyDown;  // before the key has any effect
};

// A check box with the values 0 (unchecked), 1 (checked), 2 (greyed). A
// click toggles 0 and 1 only, greyed counting as checked; 2 is set by code.
class CheckBoxControl : public Control {
 public:
  virtual int Value() const = 0;
  // False, with nothing changed, for a value other than 0, 1 and 2. Raises
  // Click when the value changes.
  virtual bool SetValue(int value) = 0;

  std::function<void()> Click;
};

class ButtonControl : public Control {
 public:
  virtual void SetCaption(const Text& caption) = 0;

  std::function<void()> Click;
};

// A one-line label.
class LabelControl : public Control {
 public:
  virtual Text GetText() const = 0;
  virtual void SetText(const Text& text) = 0;
};

// An element of an option group; Click is raised when it becomes the
// selected one.
class OptionButtonControl : public Control {
 public:
  virtual bool Selected() const = 0;

  std::function<void()> Click;
};

// A list box of text items in the order appended, with extended
// multi-selection.
class ListBoxControl : public Control {
 public:
  virtual int Count() const = 0;
  virtual Text ItemAt(int row) const = 0;
  virtual void Append(const Text& item) = 0;
  virtual void RemoveAt(int row) = 0;
  virtual void Clear() = 0;
  // The current item, -1 when there is none.
  virtual int CurrentRow() const = 0;
  // Makes the item current (brought into view) without touching the
  // selection.
  virtual void MakeCurrent(int row) = 0;
  // The selected rows in list order.
  virtual std::vector<int> SelectedRows() const = 0;
  virtual void SelectAll() = 0;

  std::function<void()> DblClick;
  // The character code of a key pressed in the list: 3 for Ctrl+C, 1 for
  // Ctrl+A.
  std::function<void(int16_t code)> KeyPress;
};

// A sorted list box outside the visible area, its items held in a sorted
// queue.
class SortedListControl {
 public:
  virtual ~SortedListControl() = default;
  virtual SortedQueue& Items() = 0;
};

// The drive list: one line per drive, its value the selected line, which
// begins with the drive letter and the colon.
class DriveListControl : public Control {
 public:
  virtual Text Value() const = 0;
  // Selects the drive the first two characters name ("d:", either case);
  // false, with nothing changed, when there is no such drive.
  virtual bool SetDrive(TextView drive) = 0;

  std::function<void()> Change;
};

// The directory list: the open directory, its ancestors and its
// subdirectories.
class DirectoryListControl : public Control {
 public:
  // "c:\home\anna", "d:\" (a drive's root alone keeps its backslash).
  virtual Text Path() const = 0;
  // A directory path (relative ones against the drive's current directory)
  // or a drive value ("d:", a drive list line), which opens the drive's
  // current directory. Fails, the list staying as it is, when the drive
  // cannot be read or the directory cannot be entered.
  virtual Result<void> SetPath(const Text& path) = 0;

  std::function<void()> Change;
};

// The unseen locked text box through which copied lines reach the clipboard.
class ClipboardBoxControl {
 public:
  virtual ~ClipboardBoxControl() = default;
  virtual Text GetText() const = 0;
  virtual void SetText(const Text& text) = 0;
  // Selection in characters of the text, clamped to it.
  virtual void SetSelection(size_t start, size_t length) = 0;
  // Takes the focus and receives the copy key, as a user's Ctrl+C: the
  // selected text goes to the clipboard before this returns.
  virtual void FocusAndPressCopy() = 0;
};

// Modal message boxes.
enum class MessageButtons { kOk, kYesNo };
enum class MessageIcon { kNone, kQuestion };

// The answers as the program numbers them.
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // Shows text (line breaks are single CRs) over the window and waits for
  // the user; the answer pressed.
  virtual int Show(const Text& text, const Text& title, MessageButtons buttons,
                   MessageIcon icon) = 0;
};

// Opening a file with the program the desktop associates with it. Failure
// is not reported: a result that cannot be opened gives no message.
class DesktopOpener {
 public:
  virtual ~DesktopOpener() = default;
  // system_path: the file in the system's own form (FileSystem::ToSystemPath).
  virtual void Open(const std::string& system_path) = 0;
};

// The window itself: its place on the screen, showing it, and the services
// of the event loop.
class WindowFrame {
 public:
  virtual ~WindowFrame() = default;
  struct Rect {
    int left, top, width, height;
  };
  // The screen the window is on, in the toolkit's units; false when there is
  // none.
  virtual bool ScreenArea(Rect& area) const = 0;
  // The window's outer size, frame included, in the same units.
  virtual void OuterSize(int& width, int& height) const = 0;
  // Moves the window's outer top left corner.
  virtual void MoveTo(int left, int top) = 0;
  virtual void Show() = 0;
  // Lets pending events run, the user's input among them; their handlers
  // run inside this call.
  virtual void LetEventsRun() = 0;
  // The same between the entries of a search, passes that may come many
  // times within a frame: what changed may be drawn at a later pass.
  virtual void LetEventsRunBetweenEntries() { LetEventsRun(); }
  virtual void Beep() = 0;
};

}  // namespace quorvex
