// The window's controls in memory: every interface of window/controls.h as
// plain values, with the user's actions as methods that raise the events a
// toolkit would raise for them. Form1 runs on these as on Qt's widgets, so
// its logic is tested without any toolkit.
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "window/controls.h"
#include "window/form1.h"
#include "window/form1_layout.h"
#include "window/list_values.h"

namespace quorvex::testing {

// Adds the enabled and visible state to a control interface. Fields here and in the derived
// controls are public, so a test can read them, or set them without raising an event; the methods
// are the way to change them with events.
template <class Interface>
class MemoryControl : public Interface {
 public:
  void SetEnabled(bool value) override {
    // Setting the same value raises nothing, and the new value is stored before the event so that
    // a handler sees it.
    if (value == enabled) return;
    enabled = value;
    Raise(EnabledChanged);
  }
  void SetVisible(bool value) override { visible = value; }

  bool enabled = true;
  bool visible = true;
  std::function<void()> EnabledChanged;  // for tests that follow the order of changes
};

// Code and user share SetText, so Change comes from both, but KeyDown comes from the user's
// actions alone.
class MemoryTextBox : public MemoryControl<TextBoxControl> {
 public:
  explicit MemoryTextBox(Text initial = Text()) : text(std::move(initial)) {}
  Text GetText() const override { return text; }
  void SetText(const Text& value) override {
    // Besides sparing needless events, this ends the recursion when a Change handler sets the text
    // that is already there.
    if (value == text) return;
    text = value;
    Raise(Change);
  }

  // The user's actions: each key raises KeyDown before it has any effect.
  void Type(const Text& characters) {
    for (char16_t c : characters) {
      // Typing "ab" after "x" gives KeyDown, "xa" with Change, KeyDown, "xab" with Change. The
      // text is read again after KeyDown, so a handler that altered it has the character added to
      // its result.
      Raise(KeyDown);
      SetText(text + c);
    }
  }
  // Ctrl+V over the whole text.
  void PasteOver(const Text& value) {
    // Raised even when the pasted text equals the old one, in which case no Change follows.
    Raise(KeyDown);
    SetText(value);
  }
  void ClickIn() { Raise(Click); }
  void PressKeyWithoutText() { Raise(KeyDown); }

  Text text;
};

// Holds 0, 1 or 2. Click reports a change of value, whether it came from code or from the user.
class MemoryCheckBox : public MemoryControl<CheckBoxControl> {
 public:
  explicit MemoryCheckBox(int initial = 0) : value(initial) {}
  int Value() const override { return value; }
  bool SetValue(int v) override {
    // False means out of range; setting the present value returns true without a Click.
    if (v < 0 || v > 2) return false;
    if (v != value) {
      value = v;
      Raise(Click);
    }
    return true;
  }
  // A click by the user toggles between unchecked and checked only.
  void UserClick() {
    // From 2 a click leads to 0, as it does from 1.
    if (enabled) SetValue(value == 0 ? 1 : 0);
  }

  int value;
};

class MemoryButton : public MemoryControl<ButtonControl> {
 public:
  explicit MemoryButton(Text initial = Text()) : caption(std::move(initial)) {}
  void SetCaption(const Text& value) override { caption = value; }
  void Press() {
    // A disabled button swallows the press, so a test can check that a handler did not run.
    if (enabled) Raise(Click);
  }

  Text caption;
};

class MemoryLabel : public MemoryControl<LabelControl> {
 public:
  explicit MemoryLabel(Text initial = Text()) : text(std::move(initial)) {}
  Text GetText() const override { return text; }
  void SetText(const Text& value) override { text = value; }

  Text text;
};

class MemoryOptionButton : public MemoryControl<OptionButtonControl> {
 public:
  bool Selected() const override { return selected; }
  // The user picks this one of its group.
  void Choose(std::vector<MemoryOptionButton*> group) {
    // Choosing the selected button again raises no Click.
    if (selected || !enabled) return;
    // The others are cleared first, so the Click handler finds one button selected. The group may
    // include this button, since its own flag is set afterwards.
    for (MemoryOptionButton* other : group) other->selected = false;
    selected = true;
    Raise(Click);
  }

  bool selected = false;
};

// Keeps items, selected rows and the current row in step. Selection and current row are separate:
// Select leaves current alone, and DoubleClick leaves the selection alone. Current is -1 when no
// row is current.
class MemoryListBox : public MemoryControl<ListBoxControl> {
 public:
  int Count() const override { return static_cast<int>(items.size()); }
  // Throws std::out_of_range for a row that does not exist, unlike RemoveAt and MakeCurrent, which
  // ignore one.
  Text ItemAt(int row) const override { return items.at(static_cast<size_t>(row)); }
  void Append(const Text& item) override { items.push_back(item); }
  void RemoveAt(int row) override {
    if (row < 0 || row >= Count()) return;
    items.erase(items.begin() + row);
    std::set<int> kept;
    for (int s : selected) {
      // Rows behind the removed one move up by one: removing row 3 from the selection {1, 3, 4}
      // leaves {1, 3}.
      if (s != row) kept.insert(s > row ? s - 1 : s);
    }
    selected = kept;
    // Once current is -1, the next line cannot lower it further, as row is at least 0 here.
    if (current == row) current = -1;
    if (current > row) --current;
  }
  void Clear() override {
    items.clear();
    selected.clear();
    current = -1;
  }
  int CurrentRow() const override { return current; }
  void MakeCurrent(int row) override {
    if (row >= 0 && row < Count()) current = row;
  }
  // The set gives the rows in ascending order without duplicates, whatever order Select received.
  std::vector<int> SelectedRows() const override { return {selected.begin(), selected.end()}; }
  void SelectAll() override {
    for (int row = 0; row < Count(); ++row) selected.insert(row);
  }

  // The user's actions; a disabled list takes none.
  void Select(const std::vector<int>& rows) {
    if (!enabled) return;
    // Replaces the earlier selection. Rows are not checked against Count, so a test must name
    // existing ones.
    selected = std::set<int>(rows.begin(), rows.end());
  }
  void DoubleClick(int row) {
    if (!enabled || row < 0 || row >= Count()) return;
    // Set before the event, so that a DblClick handler can ask CurrentRow for the row.
    current = row;
    Raise(DblClick);
  }
  void Key(int16_t code) {
    if (enabled) Raise(KeyPress, code);
  }

  std::vector<Text> items;
  std::set<int> selected;
  int current = -1;
};

// Has no enabled or visible state, as it does not derive from MemoryControl. Items hands out the
// queue itself, so changes by the caller take effect here.
class MemorySortedList : public SortedListControl {
 public:
  SortedQueue& Items() override { return items; }
  SortedQueue items;
};

// Keeps one text line per drive, fixed at construction; row is -1 and Value is empty until a drive
// is picked.
class MemoryDriveList : public MemoryControl<DriveListControl> {
 public:
  explicit MemoryDriveList(const std::vector<Drive>& drives) {
    for (const Drive& drive : drives) lines.push_back(DriveLine(drive));
  }
  Text Value() const override { return row < 0 ? Text() : lines[static_cast<size_t>(row)]; }
  bool SetDrive(TextView drive) override {
    const std::optional<char16_t> letter = DriveLetterOf(drive);
    if (!letter) return false;
    for (size_t i = 0; i < lines.size(); ++i) {
      // A line is recognised by its first character, so each line must be non-empty and begin with
      // its drive letter.
      if (lines[i][0] == *letter) {
        // For the drive already picked this raises no Change, yet SetDrive still returns true.
        Pick(static_cast<int>(i));
        return true;
      }
    }
    return false;
  }
  // The user picks a line.
  void Pick(int index) {
    if (index == row) return;
    row = index;
    Raise(Change);
  }

  std::vector<Text> lines;
  int row = -1;
};

class MemoryDirectoryList : public MemoryControl<DirectoryListControl> {
 public:
  // Keeps a reference to fs, which must outlive this control.
  explicit MemoryDirectoryList(FileSystem& fs) : fs_(fs) {}
  Text Path() const override { return path; }
  Result<void> SetPath(const Text& value) override {
    // The value is resolved first, and the result is what gets compared and stored. On an error
    // the old path stays and no Change is raised.
    Result<Text> target = DirectoryListTarget(fs_, value);
    if (!target) return FileError{target.error()};
    if (*target == path) return {};
    path = *target;
    Raise(Change);
    return {};
  }
  // The user opens an entry: an ancestor or a subdirectory of the path.
  void Open(const Text& entry) { (void)SetPath(entry); }

  Text path;

 private:
  FileSystem& fs_;
};

class MemoryClipboardBox : public ClipboardBoxControl {
 public:
  explicit MemoryClipboardBox(Text initial = Text()) : text(std::move(initial)) {}
  Text GetText() const override { return text; }
  void SetText(const Text& value) override {
    text = value;
    // New text drops the selection, so SetSelection has to come after SetText for a copy to take
    // anything.
    start = 0;
    length = 0;
  }
  void SetSelection(size_t s, size_t n) override {
    // Clamps to the text: with 5 characters, start 3 and length 10 become 3 and 2, while start 9
    // becomes 5 with length 0.
    start = std::min(s, text.size());
    length = std::min(n, text.size() - start);
  }
  // The box's copy: nothing when the selection is empty, as with any text box.
  void FocusAndPressCopy() override {
    // Counts presses that copy nothing too; the clipboard then keeps what it held.
    ++copies;
    if (length > 0) clipboard = text.substr(start, length);
  }

  Text text;
  size_t start = 0;
  size_t length = 0;
  Text clipboard;  // what the system's clipboard holds
  int copies = 0;
};

// The window's frame: a screen of a fixed size, and the event loop as a
// queue of actions that the next pass of pending events runs.
class MemoryFrame : public WindowFrame {
 public:
  bool ScreenArea(Rect& area) const override {
    // Without a screen, area is left as the caller passed it.
    if (!has_screen) return false;
    area = screen;
    return true;
  }
  void OuterSize(int& w, int& h) const override {
    w = width;
    h = height;
  }
  void MoveTo(int l, int t) override {
    left = l;
    top = t;
  }
  void Show() override { shown = true; }
  // Runs what was pending when the pass began; actions posted by them wait
  // for the next pass.
  void LetEventsRun() override {
    ++passes;
    std::deque<std::function<void()>> now;
    // Emptying the queue before the loop lets an action post another one without disturbing the
    // iteration.
    now.swap(pending);
    for (std::function<void()>& action : now) action();
    // Runs after this pass's actions, so it sees what they did.
    if (on_pass) on_pass();
  }
  void Beep() override { ++beeps; }

  // Runs action at the n-th pass of pending events from now (1: the next).
  void AtEventPass(int n, std::function<void()> action) {
    if (n <= 1) {
      pending.push_back(std::move(action));
      return;
    }
    // Queues a step that counts down by one in each pass: for n = 3, the first pass re-queues with
    // 2, the second with 1, and the third runs the action. The step captures this, so the frame
    // must stay alive and in place until then.
    pending.push_back(
        [this, n, action = std::move(action)]() mutable { AtEventPass(n - 1, std::move(action)); });
  }

  bool has_screen = true;
  Rect screen{0, 0, 1920, 1080};
  int width = 617, height = 489;
  int left = 71, top = 107;
  bool shown = false;
  int passes = 0;
  int beeps = 0;
  std::deque<std::function<void()>> pending;
  std::function<void()> on_pass;  // after every pass
};

// Every control of the window in memory, with the initial values of the
// window's table.
struct MemoryControls {
  explicit MemoryControls(FileSystem& fs);
  Form1Controls Controls();
  std::vector<MemoryOptionButton*> AnsichtGroup() { return {&Ansicht[0], &Ansicht[1]}; }

  MemoryTextBox Verz;
  MemoryCheckBox Rekursiv;
  MemoryTextBox Mask;
  MemoryCheckBox MaskExclude;
  MemoryCheckBox MaskInZip;
  MemoryTextBox Text;
  MemoryCheckBox TextExclude;
  MemoryCheckBox TextCaseSensiv;
  MemoryButton Starte;
  MemoryCheckBox SearchInResults;
  MemoryCheckBox DoSaveSettings;
  MemoryButton defaults;
  MemoryButton SaveNow;
  MemoryButton HilfeMaske;
  MemoryButton Hilfe;
  MemoryOptionButton Ansicht[2];
  MemoryCheckBox AutoTrack;
  MemoryListBox List3;
  MemoryListBox ErrLog;
  MemoryDriveList LWBox;
  MemoryDirectoryList DirBox;
  MemorySortedList List1;
  MemorySortedList List2;
  MemoryLabel Label1;
  MemoryLabel Label2;
  MemoryLabel Label3;
  MemoryLabel Status;
  MemoryClipboardBox Zwischenablage;
};

// Fills the controls from the rows of kControls, matched by kind and name. Captions, texts and
// check marks are written straight to the fields, so they raise no events. The drive and directory
// lists are built before the loop, from fs.
inline MemoryControls::MemoryControls(FileSystem& fs) : LWBox(fs.Drives()), DirBox(fs) {
  for (const ControlRow& row : kControls) {
    const std::string name = row.name;
    // The member named Text hides the type of that name inside this struct, hence the qualified
    // form.
    const quorvex::Text caption = row.caption;
    Control* control = nullptr;
    switch (row.kind) {
      case ControlKind::kTextBox: {
        // The last choice takes any other name, so a new text box in the table needs its own case
        // here or it would overwrite Text. The chains for buttons, labels and lists work the same
        // way.
        MemoryTextBox* box = name == "Verz" ? &Verz : name == "Mask" ? &Mask : &Text;
        box->text = caption;
        control = box;
        break;
      }
      case ControlKind::kCheckBox: {
        // boxes and names are matched by index and must keep the same order and length. A name
        // found in neither leaves control null, and its row is then skipped.
        MemoryCheckBox* boxes[] = {&Rekursiv,       &MaskExclude,     &MaskInZip,      &TextExclude,
                                   &TextCaseSensiv, &SearchInResults, &DoSaveSettings, &AutoTrack};
        const char* names[] = {"Rekursiv",       "MaskExclude",     "MaskInZip",      "TextExclude",
                               "TextCaseSensiv", "SearchInResults", "DoSaveSettings", "AutoTrack"};
        for (size_t i = 0; i < std::size(names); ++i) {
          if (name != names[i]) continue;
          boxes[i]->value = (row.state & kIsChecked) ? 1 : 0;
          control = boxes[i];
        }
        break;
      }
      case ControlKind::kCommandButton: {
        MemoryButton* button = name == "Starte"       ? &Starte
                               : name == "defaults"   ? &defaults
                               : name == "SaveNow"    ? &SaveNow
                               : name == "HilfeMaske" ? &HilfeMaske
                                                      : &Hilfe;
        button->caption = caption;
        control = button;
        break;
      }
      case ControlKind::kOptionButton: {
        MemoryOptionButton& button = Ansicht[name == "Ansicht(0)" ? 0 : 1];
        button.selected = (row.state & kIsSelected) != 0;
        control = &button;
        break;
      }
      case ControlKind::kListBox:
        control = name == "List3" ? &List3 : &ErrLog;
        break;
      case ControlKind::kLabel: {
        MemoryLabel* label = name == "Label1"   ? &Label1
                             : name == "Label2" ? &Label2
                             : name == "Label3" ? &Label3
                                                : &Status;
        label->text = caption;
        control = label;
        break;
      }
      case ControlKind::kLockedTextBox:
        // control stays null here, so the disabled and hidden bits of this row are not applied.
        Zwischenablage.text = caption;
        break;
      case ControlKind::kDriveList:
      case ControlKind::kDirectoryList:
      case ControlKind::kSortedListBox:
        break;
    }
    if (!control) continue;
    // Applied last and shared by the kinds that set control; the fields start out enabled and
    // visible, so just the opposite needs setting.
    if (row.state & kIsDisabled) control->SetEnabled(false);
    if (row.state & kIsHidden) control->SetVisible(false);
  }
}

inline Form1Controls MemoryControls::Controls() {
  // The two option buttons are passed separately because they are elements of an array rather than
  // members with their own names.
  return ControlsOf(*this, &Ansicht[0], &Ansicht[1]);
}

}  // namespace quorvex::testing
