// The window's control interfaces over the standard controls of Windows:
// EDIT, BUTTON, STATIC, LISTBOX and COMBOBOX, each an adapter that holds its
// control's window, answers for it and turns the control's notifications
// into the interface's events.
//
// A control notifies its parent (WM_COMMAND, WM_DRAWITEM); the parent hands
// those messages to RouteToControl, which finds the adapter through the
// control's window. Keys and clicks that the interfaces name are taken from
// the control's own messages, through a subclass, before the control acts
// on them.
//
// Text crosses into the controls as UTF-16 (the "W" messages), so a path
// shows as the file system gave it; the file system and the shell are
// reached through the "A" functions elsewhere.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/sorted_queue.h"
#include "base/text.h"
#include "platform/file_system.h"
#include "toolkit/win32/common_controls.h"
#include "window/controls.h"
#include "window/form1_layout.h"
#include "window/list_values.h"

namespace quorvex {

// The program's text as the "W" functions take it, and back.
inline const wchar_t* Wide(const Text& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}
Text WindowText(HWND window);

// Creates the native control for a row of the window's table: its class and
// styles, its caption, at rect (pixels) in parent, with id as its control id.
// The caller attaches the adapter that fits the kind.
HWND CreateNativeControl(const ControlRow& row, HWND parent, int id, const RECT& rect);

// A parent's messages that belong to one of its controls, handed to the
// control's adapter; true when an adapter took it (result then set).
bool RouteToControl(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);

// An adapter bound to one control's window.
class NativeControl {
 public:
  explicit NativeControl(HWND window);
  virtual ~NativeControl();
  NativeControl(const NativeControl&) = delete;
  NativeControl& operator=(const NativeControl&) = delete;

  HWND window() const { return window_; }

  // A notification the control sent its parent (WM_COMMAND's code).
  virtual void OnNotify(WORD /*code*/) {}
  // WM_DRAWITEM of an owner-drawn control.
  virtual void OnDrawItem(const DRAWITEMSTRUCT& /*item*/) {}
  // A message to the control itself, before the control's own procedure
  // sees it; true: handled, with result set, and the control never sees it.
  virtual bool OnOwnMessage(UINT /*message*/, WPARAM /*wparam*/, LPARAM /*lparam*/,
                            LRESULT& /*result*/) {
    return false;
  }

 protected:
  // The control's own procedure, for a message an adapter passes on first.
  LRESULT CallControl(UINT message, WPARAM wparam, LPARAM lparam);

 private:
  static LRESULT CALLBACK Subclass(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                   UINT_PTR id, DWORD_PTR self);
  HWND window_;
};

// Enabling and showing, for every adapter of a visible control.
template <class Interface>
class NativeControlOf : public Interface, public NativeControl {
 public:
  using NativeControl::NativeControl;
  void SetEnabled(bool enabled) override { EnableWindow(window(), enabled); }
  void SetVisible(bool visible) override { ShowWindow(window(), visible ? SW_SHOWNA : SW_HIDE); }
};

// EDIT: its typing limit (EM_SETLIMITTEXT) holds for what the user types or
// pastes only; WM_SETTEXT is never cut by it.
class NativeTextBox : public NativeControlOf<TextBoxControl> {
 public:
  NativeTextBox(HWND window, int typing_limit);
  Text GetText() const override { return WindowText(window()); }
  void SetText(const Text& text) override;

  void OnNotify(WORD code) override;
  bool OnOwnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

 private:
  Text shown_;  // the text the last Change was raised for
  bool setting_ = false;
};

// BUTTON with BS_3STATE: the control never changes its own state; a click
// (mouse, space bar or access key) toggles 0 and 1 here.
class NativeCheckBox : public NativeControlOf<CheckBoxControl> {
 public:
  using NativeControlOf::NativeControlOf;
  int Value() const override;
  bool SetValue(int value) override;
  void OnNotify(WORD code) override;
};

class NativeButton : public NativeControlOf<ButtonControl> {
 public:
  using NativeControlOf::NativeControlOf;
  void SetCaption(const Text& caption) override { SetWindowTextW(window(), Wide(caption)); }
  void OnNotify(WORD code) override;
};

// STATIC. echo_on_stderr: each text set also goes to standard error as one
// line (the status line, for the end-to-end tests).
class NativeLabel : public NativeControlOf<LabelControl> {
 public:
  explicit NativeLabel(HWND window, bool echo_on_stderr = false)
      : NativeControlOf(window), echo_on_stderr_(echo_on_stderr) {}
  Text GetText() const override { return WindowText(window()); }
  void SetText(const Text& text) override;

 private:
  bool echo_on_stderr_;
};

// BUTTON with BS_RADIOBUTTON; the group is kept here, so a click selects
// this button and clears the others of its group.
class NativeOptionButton : public NativeControlOf<OptionButtonControl> {
 public:
  using NativeControlOf::NativeControlOf;
  bool Selected() const override;
  void SetGroup(std::vector<NativeOptionButton*> group) { group_ = std::move(group); }
  void OnNotify(WORD code) override;

 private:
  std::vector<NativeOptionButton*> group_;
};

// LISTBOX with LBS_EXTENDEDSEL. The items are kept here as well, so reading
// them costs no message. The current item is the list's caret; there is
// none until an item was made current or the user has touched the list.
//
// A search appends tens of thousands of items and makes each one current;
// drawn one by one (and scrolled to each) they would cost far more than the
// search. So the list stops drawing at the first change and draws what has
// changed when events are let run next (RefreshAll), which a search does
// every few hundred entries and the message loop before it waits.
class NativeListBox : public NativeControlOf<ListBoxControl> {
 public:
  explicit NativeListBox(HWND window);
  ~NativeListBox() override;
  // Every list that has changed since it was last drawn is drawn now.
  static void RefreshAll();
  int Count() const override { return static_cast<int>(items_.size()); }
  Text ItemAt(int row) const override { return items_[static_cast<size_t>(row)]; }
  void Append(const Text& item) override;
  void RemoveAt(int row) override;
  void Clear() override;
  int CurrentRow() const override;
  void MakeCurrent(int row) override;
  std::vector<int> SelectedRows() const override;
  void SelectAll() override;

  void OnNotify(WORD code) override;
  bool OnOwnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

 private:
  void Freeze();
  void Refresh();

  std::vector<Text> items_;
  bool has_current_ = false;
  bool frozen_ = false;
};

// A LISTBOX outside the visible area that only takes the focus; its items
// live in the sorted queue.
class NativeSortedList : public SortedListControl, public NativeControl {
 public:
  using NativeControl::NativeControl;
  SortedQueue& Items() override { return items_; }

 private:
  SortedQueue items_;
};

// COMBOBOX drop-down list of the drives, "c: [LABEL]" where the volume has a
// label, "a:" alone where it has none or is not ready.
class NativeDriveList : public NativeControlOf<DriveListControl> {
 public:
  NativeDriveList(HWND window, const std::vector<Drive>& drives);
  Text Value() const override;
  bool SetDrive(TextView drive) override;
  void OnNotify(WORD code) override;

 private:
  std::vector<char16_t> letters_;  // by row
  int shown_ = -1;                 // the row the last Change was raised for
};

// The line the drive list shows for a drive: the letter, the colon, and the
// volume's label in brackets when it has one.
Text DriveListLine(char16_t letter);

// An owner-drawn LISTBOX: the drive's root, the ancestors and the open
// directory with open folders, each indented by its depth, then the
// subdirectories with closed folders one step further in. A double-click or
// Enter on an entry opens it.
class NativeDirectoryList : public NativeControlOf<DirectoryListControl> {
 public:
  NativeDirectoryList(HWND window, FileSystem& fs);
  Text Path() const override { return path_; }
  Result<void> SetPath(const Text& path) override;

  // What the list shows, for tests.
  const std::vector<DirectoryListRow>& Entries() const { return entries_; }
  // Opens the entry at row, as a double-click does.
  void OpenRow(int row);

  void OnNotify(WORD code) override;
  void OnDrawItem(const DRAWITEMSTRUCT& item) override;
  bool OnOwnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

 private:
  void Fill();

  FileSystem& fs_;
  Text path_;
  std::vector<DirectoryListRow> entries_;
};

// A read-only multi-line EDIT; its own WM_COPY puts the selection on the
// clipboard.
class NativeClipboardBox : public ClipboardBoxControl, public NativeControl {
 public:
  using NativeControl::NativeControl;
  Text GetText() const override { return WindowText(window()); }
  void SetText(const Text& text) override { SetWindowTextW(window(), Wide(text)); }
  void SetSelection(size_t start, size_t length) override;
  // The focus, then WM_COPY to the control that has it, which the control
  // handles before SendMessage returns.
  void FocusAndPressCopy() override;
};

}  // namespace quorvex
