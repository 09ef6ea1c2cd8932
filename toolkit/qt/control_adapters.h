// The window's control interfaces over the Qt controls: each adapter holds
// its widget (owned by the window), answers for it and passes its signals on
// as the interface's events.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "toolkit/qt/check_box.h"
#include "toolkit/qt/clipboard_box.h"
#include "toolkit/qt/directory_list.h"
#include "toolkit/qt/drive_list.h"
#include "toolkit/qt/item_list.h"
#include "toolkit/qt/line_edit.h"
#include "toolkit/qt/sorted_list.h"
#include "window/controls.h"

namespace quorvex {

// Enabling and showing, for every adapter over a widget.
template <class Interface>
class QtControl : public Interface {
 public:
  // Keeps a plain reference, so the widget must outlive every use of the adapter.
  explicit QtControl(QWidget& widget) : widget_(widget) {}
  // Qt keeps a child of a disabled parent disabled, whatever is set here.
  void SetEnabled(bool enabled) override { widget_.setEnabled(enabled); }
  void SetVisible(bool visible) override { widget_.setVisible(visible); }

 private:
  QWidget& widget_;
};

class QtTextBox : public QtControl<TextBoxControl> {
 public:
  explicit QtTextBox(LimitedLineEdit& box);
  Text GetText() const override;
  void SetText(const Text& text) override;

 private:
  // The base's widget_ is private and a plain QWidget, so each adapter keeps a second reference to
  // the same widget under its real type.
  LimitedLineEdit& box_;
};

class QtCheckBox : public QtControl<CheckBoxControl> {
 public:
  explicit QtCheckBox(TriStateCheckBox& box);
  int Value() const override { return box_.Value(); }
  // A change made here raises Click just as the user's does, so a handler of Click also runs when
  // code sets a new value. For a value other than 0, 1 and 2 the result is false and no event
  // comes.
  bool SetValue(int value) override { return box_.SetValue(value); }

 private:
  TriStateCheckBox& box_;
};

class QtButton : public QtControl<ButtonControl> {
 public:
  explicit QtButton(QPushButton& button);
  void SetCaption(const Text& caption) override;

 private:
  QPushButton& button_;
};

class QtLabel : public QtControl<LabelControl> {
 public:
  // A plain label: its text is shown as given and not echoed. The constructor with the two flags
  // is private, so the status line's behaviour is had through StatusLine alone.
  explicit QtLabel(QLabel& label) : QtLabel(label, false, false) {}
  // The status line: a path in its text shown as the lists show it; with
  // echo_on_stderr each text set also goes to standard error as one line
  // (for the end-to-end tests).
  static QtLabel StatusLine(QLabel& label, bool echo_on_stderr) {
    // Built directly in the caller's object, with no copy or move.
    return QtLabel(label, true, echo_on_stderr);
  }
  Text GetText() const override;
  void SetText(const Text& text) override;

 private:
  QtLabel(QLabel& label, bool shows_paths, bool echo_on_stderr);

  QLabel& label_;
  // Applied when the text is set, not when it is read.
  bool shows_paths_;
  bool echo_on_stderr_;
};

// Offers no way to select the option, only to ask for it. Click is raised when the button becomes
// selected, whether by the user or by code acting on the radio button.
class QtOptionButton : public QtControl<OptionButtonControl> {
 public:
  explicit QtOptionButton(QRadioButton& button);
  bool Selected() const override { return button_.isChecked(); }

 private:
  QRadioButton& button_;
};

// Rows go to the ItemList unchanged, with no range check here. The current row and the selected
// rows are separate answers: one row can be current while others are selected.
class QtListBox : public QtControl<ListBoxControl> {
 public:
  explicit QtListBox(ItemList& list);
  int Count() const override { return list_.Count(); }
  Text ItemAt(int row) const override;
  void Append(const Text& item) override;
  void RemoveAt(int row) override { list_.RemoveAt(row); }
  void Clear() override { list_.Clear(); }
  int CurrentRow() const override { return list_.CurrentRow(); }
  void MakeCurrent(int row) override { list_.MakeCurrent(row); }
  std::vector<int> SelectedRows() const override { return list_.SelectedRows(); }
  void SelectAll() override { list_.SelectAll(); }

 private:
  ItemList& list_;
};

// Built on the interface directly, not on QtControl, so it has no enabling or showing and passes
// on no events.
class QtSortedList : public SortedListControl {
 public:
  explicit QtSortedList(SortedList& list) : list_(list) {}
  // Hands out the list's own queue by reference, so what a caller adds or removes acts on the list
  // itself.
  SortedQueue& Items() override { return list_.Items(); }

 private:
  SortedList& list_;
};

class QtDriveList : public QtControl<DriveListControl> {
 public:
  explicit QtDriveList(DriveList& list);
  Text Value() const override { return list_.Value(); }
  // The result of the list is passed back as it is, so the caller has to check whether the drive
  // was taken.
  bool SetDrive(TextView drive) override { return list_.SetDrive(drive); }

 private:
  DriveList& list_;
};

class QtDirectoryList : public QtControl<DirectoryListControl> {
 public:
  explicit QtDirectoryList(DirectoryList& list);
  Text Path() const override { return list_.Path(); }
  // A failure comes back in the Result and is not reported here.
  Result<void> SetPath(const Text& path) override { return list_.SetPath(path); }

 private:
  DirectoryList& list_;
};

// To copy a text, call SetText, then SetSelection, then FocusAndPressCopy. The order matters:
// SetText clears the selection, and a copy with an empty selection leaves the clipboard as it was.
class QtClipboardBox : public ClipboardBoxControl {
 public:
  explicit QtClipboardBox(ClipboardBox& box) : box_(box) {}
  Text GetText() const override;
  void SetText(const Text& text) override;
  void SetSelection(size_t start, size_t length) override;
  void FocusAndPressCopy() override;

 private:
  ClipboardBox& box_;
};

}  // namespace quorvex
