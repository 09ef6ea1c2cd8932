// The control interfaces on the real controls of Windows (under wine here):
// each adapter over its control in a window of its own, driven by the
// messages a user's input sends, the events counted.
#include "toolkit/win32/native_controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/win32/windows_file_system.h"
#include "tests/support/temp_tree.h"
#include "window/form1_layout.h"

namespace quorvex::testing {
namespace {

// The controls send their notifications to this window as their parent, so each message is offered
// to RouteToControl first. When that returns true, result is the answer to give. What it does not
// take falls through to the default handling.
LRESULT CALLBACK HostProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  if (RouteToControl(message, wparam, lparam, result)) return result;
  return DefWindowProcW(window, message, wparam, lparam);
}

// Names are compared exactly, case included. An unknown name fails the test but does not stop it,
// and the first row is returned so that the caller still holds a valid reference.
const ControlRow& Row(const char* name) {
  for (const ControlRow& row : kControls) {
    if (std::strcmp(row.name, name) == 0) return row;
  }
  ADD_FAILURE() << name;
  return kControls[0];
}

// A top-level window that passes its controls' notifications on, as the
// program's window does; controls are made from rows of the window's table.
class NativeControlTest : public ::testing::Test {
 protected:
  // Runs before each test, while the class stays registered for the whole process. From the second
  // test in a process on, the registration therefore fails, and its result is ignored because
  // CreateWindowExW finds the existing class.
  void SetUp() override {
    WNDCLASSW host_class{};
    host_class.lpfnWndProc = HostProcedure;
    host_class.hInstance = GetModuleHandleW(nullptr);
    host_class.lpszClassName = L"QuorvexTestHost";
    RegisterClassW(&host_class);
    host = CreateWindowExW(0, L"QuorvexTestHost", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // A skip in SetUp keeps the test body from running, so the tests may take host as not null.
    if (!host) {
      GTEST_SKIP() << "no windows can be made here: wine needs an X display "
                      "(tools/build-windows runs the suite on an Xvfb of its own)";
    }
  }
  // Also runs after a skipped SetUp, where host is still null. Destroying the host destroys
  // whatever child windows it still has.
  void TearDown() override {
    if (host) DestroyWindow(host);
  }

  // The right and bottom edges are divided after adding, so each edge is cut only once. With left
  // 10 and width 20 the control spans 0 to 30 / 15 = 2, where dividing the width alone would give
  // 1. Each control of a test gets an id of its own, from 100 up, by which the tests address
  // notifications.
  HWND Make(const char* name) {
    const ControlRow& row = Row(name);
    const RECT rect{row.left / 15, row.top / 15, (row.left + row.width) / 15,
                    (row.top + row.height) / 15};
    return CreateNativeControl(row, host, 100 + next_id++, rect);
  }

  // What typing a character does: the key down, then its character.
  static void Type(HWND control, wchar_t c) {
    // No message loop runs here to turn a key into its character, so both messages are sent by
    // hand, straight to the control and in the order real typing has.
    SendMessageW(control, WM_KEYDOWN, c, 0);
    SendMessageW(control, WM_CHAR, c, 0);
  }

  HWND host = nullptr;
  int next_id = 0;
};

TEST_F(NativeControlTest, TextBoxRaisesChangeForANewTextOnly) {
  NativeTextBox box(Make("Mask"), 260);
  EXPECT_EQ(box.GetText(), u"*");
  int changes = 0;
  // Attached after the box has its first text, so only the calls below are counted. The second of
  // the two equal SetText calls must add nothing.
  box.Change = [&] { ++changes; };
  box.SetText(u"*.txt");
  box.SetText(u"*.txt");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(box.GetText(), u"*.txt");
  // A change by the user: the control's own editing.
  SendMessageW(box.window(), EM_SETSEL, 0, -1);
  // The whole text is selected before, so this replaces all of it. The control then notifies the
  // host, which is how the adapter hears of an edit it did not make.
  SendMessageW(box.window(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"a"));
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(box.GetText(), u"a");
  // Replacing a character by the same one notifies the control's parent,
  // but the text has not changed.
  SendMessageW(box.window(), EM_SETSEL, 0, -1);
  SendMessageW(box.window(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"a"));
  EXPECT_EQ(changes, 2);
}

TEST_F(NativeControlTest, TheTypingLimitHoldsForTypingButNeverCutsTextSetByCode) {
  NativeTextBox box(Make("Text"), 3);
  // Empties the text the box was made with, so that the limit of 3 is used up by a, b and c alone
  // and d is refused.
  box.SetText(u"");
  for (wchar_t c : {L'a', L'b', L'c', L'd'}) Type(box.window(), c);
  EXPECT_EQ(box.GetText(), u"abc");
  // 300 characters against a limit of 3: text set by code must arrive whole.
  const Text long_text(300, u'x');
  box.SetText(long_text);
  EXPECT_EQ(box.GetText(), long_text);
}

TEST_F(NativeControlTest, KeyDownComesBeforeTheKeyTakesEffectAndAClickIsAClick) {
  NativeTextBox box(Make("Verz"), 260);
  Text seen;
  // Reads the box from inside the event. At that moment only the key-down has arrived, so the q
  // must not be in the text yet.
  box.KeyDown = [&] { seen = box.GetText(); };
  int clicks = 0;
  box.Click = [&] { ++clicks; };
  Type(box.window(), L'q');
  EXPECT_EQ(seen, u"");
  EXPECT_EQ(box.GetText(), u"q");
  // The press and the release at the same point together make one Click.
  SendMessageW(box.window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageW(box.window(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(clicks, 1);
}

TEST_F(NativeControlTest, CheckBoxTakesThreeValuesAndAClickTogglesBetweenTwo) {
  NativeCheckBox box(Make("Rekursiv"));
  int clicks = 0;
  box.Click = [&] { ++clicks; };
  EXPECT_EQ(box.Value(), 0);
  // A value set by code raises Click as well, but only when it differs from the present one: of
  // the two calls with 2, one counts. The 3 is refused and leaves both value and count alone.
  EXPECT_TRUE(box.SetValue(2));
  EXPECT_TRUE(box.SetValue(2));
  EXPECT_FALSE(box.SetValue(3));
  EXPECT_EQ(box.Value(), 2);
  EXPECT_EQ(clicks, 1);
  struct Step {
    int before, after;
  };
  // A click turns both 2 and 1 into 0, and 0 into 1, so a user cannot reach 2 by clicking.
  for (const Step step : {Step{2, 0}, Step{0, 1}, Step{1, 0}}) {
    (void)box.SetValue(step.before);
    // Taken after SetValue, which can raise a Click of its own, so that the difference belongs to
    // BM_CLICK alone.
    const int clicks_before = clicks;
    SendMessageW(box.window(), BM_CLICK, 0, 0);
    EXPECT_EQ(box.Value(), step.after) << "from " << step.before;
    EXPECT_EQ(clicks, clicks_before + 1);
  }
}

TEST_F(NativeControlTest, OptionButtonsKeepOneSelectedAndRaiseClickWhenOneBecomesIt) {
  NativeOptionButton results(Make("Ansicht(0)"));
  NativeOptionButton errors(Make("Ansicht(1)"));
  // Each button is given the full group, itself included, so that selecting either one can clear
  // the other.
  results.SetGroup({&results, &errors});
  errors.SetGroup({&results, &errors});
  // Sets the starting state directly in the control, before any handler is attached, so both
  // counts start at zero.
  SendMessageW(results.window(), BM_SETCHECK, BST_CHECKED, 0);
  int results_clicks = 0;
  int errors_clicks = 0;
  results.Click = [&] { ++results_clicks; };
  errors.Click = [&] { ++errors_clicks; };
  // The second click finds the button already selected and must not raise Click again.
  SendMessageW(errors.window(), BM_CLICK, 0, 0);
  SendMessageW(errors.window(), BM_CLICK, 0, 0);
  EXPECT_TRUE(errors.Selected());
  EXPECT_FALSE(results.Selected());
  EXPECT_EQ(errors_clicks, 1);
  SendMessageW(results.window(), BM_CLICK, 0, 0);
  EXPECT_TRUE(results.Selected());
  EXPECT_FALSE(errors.Selected());
  EXPECT_EQ(results_clicks, 1);
}

TEST_F(NativeControlTest, ListBoxKeepsItsItemsInTheOrderAppended) {
  NativeListBox list(Make("List3"));
  // Appended out of alphabetical order on purpose: a sorting control would put c:\a first and fail
  // the check of row 0.
  for (const char16_t* item : {u"c:\\b", u"c:\\a", u"c:\\c"}) list.Append(item);
  EXPECT_EQ(list.Count(), 3);
  // The control is asked as well as the adapter, here and after the removal and the clearing,
  // because the two counts must not drift apart.
  EXPECT_EQ(SendMessageW(list.window(), LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(list.ItemAt(0), u"c:\\b");
  list.RemoveAt(0);
  EXPECT_EQ(list.ItemAt(0), u"c:\\a");
  EXPECT_EQ(SendMessageW(list.window(), LB_GETCOUNT, 0, 0), 2);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(SendMessageW(list.window(), LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(list.CurrentRow(), -1);
}

TEST_F(NativeControlTest, MakingAnItemCurrentKeepsTheSelection) {
  NativeListBox list(Make("List3"));
  // Enough rows that row 90 lies far below the first ones shown and the list has to scroll to
  // reach it.
  for (int i = 0; i < 100; ++i) list.Append(u"item " + Utf8Decode(std::to_string(i)));
  EXPECT_EQ(list.CurrentRow(), -1);
  SendMessageW(list.window(), LB_SETSEL, TRUE, 1);
  SendMessageW(list.window(), LB_SETSEL, TRUE, 3);
  // The current row and the selected rows are separate in this list: moving to row 90 neither
  // selects it nor clears 1 and 3.
  list.MakeCurrent(90);
  EXPECT_EQ(list.CurrentRow(), 90);
  EXPECT_EQ(list.SelectedRows(), (std::vector<int>{1, 3}));
  // Brought into view.
  EXPECT_GT(SendMessageW(list.window(), LB_GETTOPINDEX, 0, 0), 50);
  list.SelectAll();
  EXPECT_EQ(list.SelectedRows().size(), 100u);
}

TEST_F(NativeControlTest, ListBoxPassesCharacterCodesAndDoubleClicksOn) {
  NativeListBox list(Make("List3"));
  list.Append(u"c:\\a.txt");
  std::vector<int16_t> codes;
  list.KeyPress = [&](int16_t code) { codes.push_back(code); };
  int double_clicks = 0;
  list.DblClick = [&] { ++double_clicks; };
  SendMessageW(list.window(), WM_CHAR, 3, 0);
  SendMessageW(list.window(), WM_CHAR, 1, 0);
  EXPECT_EQ(codes, (std::vector<int16_t>{3, 1}));
  // The notification a list sends its parent on a double-click: id and code packed in wparam, the
  // list's handle in lparam. It goes to the host, so the routing in HostProcedure is tested too.
  SendMessageW(host, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list.window()), LBN_DBLCLK),
               reinterpret_cast<LPARAM>(list.window()));
  EXPECT_EQ(double_clicks, 1);
}

TEST_F(NativeControlTest, SortedListHoldsItsItemsInSortedOrder) {
  NativeSortedList list(Make("List2"));
  for (const char16_t* item : {u"c:\\b\\", u"c:\\a\\", u"c:\\c\\"}) list.Items().Insert(item);
  EXPECT_EQ(list.Items().First(), u"c:\\a\\");
  EXPECT_EQ(list.Items().Count(), 3);
}

TEST_F(NativeControlTest, DriveListSelectsDrivesAndRaisesChangeOnARealChangeOnly) {
  WindowsFileSystem fs;
  NativeDriveList drives(Make("LWBox"), fs.Drives());
  int changes = 0;
  drives.Change = [&] { ++changes; };
  EXPECT_TRUE(drives.SetDrive(u"C:"));
  // Only the letter and its colon decide, without regard to case. This names the drive already
  // selected, so it is accepted without a second Change.
  EXPECT_TRUE(drives.SetDrive(u"c: [whatever]"));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(drives.Value().substr(0, 2), u"c:");
  EXPECT_EQ(drives.Value(), DriveListLine(u'c'));
  // Refused are a character that is no drive letter and a letter without its colon; neither moves
  // the selection.
  EXPECT_FALSE(drives.SetDrive(u"?:"));
  EXPECT_FALSE(drives.SetDrive(u"c"));
  EXPECT_EQ(changes, 1);
  // The user's choice through the list itself.
  const LRESULT rows = SendMessageW(drives.window(), CB_GETCOUNT, 0, 0);
  if (rows < 2) GTEST_SKIP() << "one drive only";
  // Any row but the present one: row 1 when row 0 is selected, otherwise row 0.
  const LRESULT other = SendMessageW(drives.window(), CB_GETCURSEL, 0, 0) == 0 ? 1 : 0;
  // CB_SETCURSEL moves the selection without notifying the parent, so the CBN_SELCHANGE a user's
  // choice would cause is sent by hand.
  SendMessageW(drives.window(), CB_SETCURSEL, other, 0);
  SendMessageW(host, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(drives.window()), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(drives.window()));
  // The same notification again with the selection unmoved: the total stays at 2, one from
  // SetDrive and one from the first notification.
  SendMessageW(host, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(drives.window()), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(drives.window()));
  EXPECT_EQ(changes, 2);
}

TEST_F(NativeControlTest, DirectoryListShowsTheWayDownAndTheSubdirectories) {
  TempTree tree;
  for (const char* dir : {"top/Zeta", "top/alpha", "top/Beta/deeper"}) tree.MakeDir(dir);
  tree.Write("top/file.txt", "x");
  WindowsFileSystem fs;
  NativeDirectoryList list(Make("DirBox"), fs);
  int changes = 0;
  list.Change = [&] { ++changes; };
  const Text top = tree.Drive("top");
  ASSERT_TRUE(list.SetPath(top));
  // Setting the path already shown succeeds but raises no second Change.
  ASSERT_TRUE(list.SetPath(top));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(list.Path(), top);

  const auto& entries = list.Entries();
  // Guards the subtraction below: the sizes are unsigned, and fewer than four entries would wrap
  // around.
  ASSERT_GE(entries.size(), 4u);
  EXPECT_EQ(entries[0].name, top.substr(0, 3));
  EXPECT_EQ(entries[0].depth, 0);
  // With seven entries, for example, the open directory is row 3 and its subdirectories are rows 4
  // to 6.
  const size_t open = entries.size() - 4;  // the open directory, then three below it
  EXPECT_EQ(entries[open].name, u"top");
  EXPECT_TRUE(entries[open].open);
  EXPECT_EQ(entries[open].depth, entries[open - 1].depth + 1);
  std::vector<Text> below;
  for (size_t i = open + 1; i < entries.size(); ++i) {
    below.push_back(entries[i].name);
    EXPECT_FALSE(entries[i].open);
    EXPECT_EQ(entries[i].depth, entries[open].depth + 1);
  }
  // Ordered without regard to case, or Beta would come before alpha. The file and the deeper
  // directory inside Beta do not appear.
  EXPECT_EQ(below, (std::vector<Text>{u"alpha", u"Beta", u"Zeta"}));
  EXPECT_EQ(SendMessageW(list.window(), LB_GETCOUNT, 0, 0), static_cast<LRESULT>(entries.size()));
  EXPECT_EQ(SendMessageW(list.window(), LB_GETCURSEL, 0, 0), static_cast<LRESULT>(open));

  // Opening an entry, as a double-click does.
  list.OpenRow(static_cast<int>(open) + 2);
  // Row open + 1 is alpha, so open + 2 is Beta.
  EXPECT_EQ(list.Path(), top + u"\\Beta");
  EXPECT_EQ(changes, 2);
  // A path that cannot be opened is refused and leaves the list where it was, with no Change.
  EXPECT_FALSE(list.SetPath(top + u"\\missing"));
  EXPECT_EQ(list.Path(), top + u"\\Beta");
  EXPECT_EQ(changes, 2);
  // A drive value opens the drive's current directory.
  ASSERT_TRUE(list.SetPath(top.substr(0, 2)));
  // A drive without a backslash means its current directory, not its root.
  EXPECT_EQ(list.Path(), *fs.CurrentDirectory(top[0]));
}

TEST_F(NativeControlTest, ClipboardBoxPutsItsSelectionOnTheClipboardByItsOwnCopy) {
  NativeClipboardBox box(Make("Zwischenablage"));
  EXPECT_EQ(box.GetText(), u"Zwischenablage\r\n");
  box.SetText(u"c:\\a.txt\r\nc:\\\u00e4.txt\r\n");
  box.SetSelection(0, 1000);  // clamped to the text
  box.FocusAndPressCopy();
  EXPECT_EQ(GetFocus(), box.window());
  ASSERT_TRUE(OpenClipboard(host));
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(data, nullptr);
  // Copied while the memory is locked, because the block belongs to the clipboard and the pointer
  // must not be used after the unlock.
  const Text copied(static_cast<const char16_t*>(GlobalLock(data)));
  GlobalUnlock(data);
  CloseClipboard();
  EXPECT_EQ(copied, u"c:\\a.txt\r\nc:\\\u00e4.txt\r\n");
}

}  // namespace
}  // namespace quorvex::testing
