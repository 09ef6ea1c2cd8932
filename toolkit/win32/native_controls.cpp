/*
 * Joins native Win32 child controls to the events of the window's logic. What the parent window
 * receives goes through RouteToControl, which finds the adapter in a window property; what the
 * control itself receives goes first through a subclass procedure to OnOwnMessage. Both ways end
 * in Raise where the logic has to hear of it. Setting a text, a check state, a drive or a path
 * from code raises the same event as the user's input does, and raises nothing when the value
 * stays as it was. Several adapters keep a copy of what the control shows (text, row, items), and
 * that copy must change together with the control.
 */
#include "toolkit/win32/native_controls.h"

#include <algorithm>
#include <optional>

#include "platform/paths.h"
#include "platform/win32/ansi_text.h"
#include "window/list_values.h"

namespace quorvex {
namespace {

constexpr wchar_t kAdapterProperty[] = L"QuorvexAdapter";
constexpr UINT_PTR kSubclassId = 1;
constexpr int kIndentPixels = 10;
constexpr int kFolderPixels = 16;

// Null for a window that carries no adapter, so its messages stay with the parent. The property
// holds a bare pointer; the adapter's destructor takes it away again.
NativeControl* AdapterOf(HWND window) {
  return window ? static_cast<NativeControl*>(GetPropW(window, kAdapterProperty)) : nullptr;
}

struct NativeClass {
  const wchar_t* name;
  DWORD style;
};

NativeClass ClassOf(const ControlRow& row) {
  constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
  switch (row.kind) {
    case ControlKind::kTextBox:
      return {L"EDIT", kChild | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL};
    case ControlKind::kCheckBox:
      // Not the automatic style: a click only notifies, and NativeCheckBox::OnNotify sets the new
      // state. With BS_AUTO3STATE the state would already have moved before the adapter looked at
      // it.
      return {L"BUTTON", kChild | WS_TABSTOP | BS_3STATE};
    case ControlKind::kCommandButton:
      return {L"BUTTON", kChild | WS_TABSTOP | BS_PUSHBUTTON};
    case ControlKind::kOptionButton:
      // Not automatic either: NativeOptionButton::OnNotify must still find the old state, to tell
      // a new choice from a click on the chosen button.
      return {L"BUTTON", kChild | WS_TABSTOP | BS_RADIOBUTTON};
    case ControlKind::kListBox:
      return {L"LISTBOX", kChild | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_EXTENDEDSEL |
                              LBS_NOTIFY | LBS_NOINTEGRALHEIGHT};
    case ControlKind::kDriveList:
      return {L"COMBOBOX", kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST};
    case ControlKind::kDirectoryList:
      // The parent gets WM_DRAWITEM for each row, while the list still holds the names as strings.
      // There is no LBS_SORT, because a row's number is also its index in entries_.
      return {L"LISTBOX", kChild | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY |
                              LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT};
    case ControlKind::kSortedListBox:
      return {L"LISTBOX", kChild | WS_TABSTOP | WS_BORDER | LBS_SORT | LBS_NOTIFY};
    case ControlKind::kLabel:
      return {L"STATIC", kChild | SS_LEFTNOWORDWRAP | SS_NOPREFIX};
    case ControlKind::kLockedTextBox:
      return {L"EDIT",
              kChild | WS_TABSTOP | WS_BORDER | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL};
  }
  return {L"STATIC", kChild};
}

// The folder picture of the directory list: a tab and a body, the body of an
// open folder drawn as its lifted front.
void DrawFolder(HDC dc, int left, int top, bool open) {
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(128, 96, 0));
  HBRUSH back = CreateSolidBrush(RGB(230, 190, 60));
  HBRUSH front = CreateSolidBrush(RGB(255, 220, 100));
  HGDIOBJ old_pen = SelectObject(dc, pen);
  HGDIOBJ old_brush = SelectObject(dc, back);
  Rectangle(dc, left + 1, top + 2, left + 7, top + 5);    // the tab
  Rectangle(dc, left + 1, top + 4, left + 15, top + 14);  // the body
  if (open) {
    SelectObject(dc, front);
    // The lid's right corner at left + 16 stays clear of the name, which OnDrawItem starts at left
    // + 19.
    const POINT lid[] = {
        {left + 3, top + 7}, {left + 16, top + 7}, {left + 14, top + 14}, {left + 1, top + 14}};
    Polygon(dc, lid, 4);
  }
  // The old objects go back into the device context first; a pen or brush must not be deleted
  // while it is selected.
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(front);
  DeleteObject(back);
  DeleteObject(pen);
}

}  // namespace

// Reads the text in two steps. The buffer has one place more than the length for the closing NUL:
// for "abc" it holds 4 characters and the result takes the 3 that were copied. The count from the
// second call decides, as the first may be larger than the real length. The cast holds because
// wchar_t has 16 bits on Windows.
Text WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) return Text();
  std::wstring buffer(static_cast<size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(window, buffer.data(), length + 1);
  return Text(reinterpret_cast<const char16_t*>(buffer.data()), static_cast<size_t>(got));
}

// The rectangle gives edges in the parent's client area, not sizes: left 10 and right 110 make a
// control 100 wide. For a child window the menu argument carries the control's id. The result is
// null when the window could not be made.
HWND CreateNativeControl(const ControlRow& row, HWND parent, int id, const RECT& rect) {
  const NativeClass native = ClassOf(row);
  DWORD ex_style = 0;
  if (row.kind == ControlKind::kTextBox || row.kind == ControlKind::kListBox ||
      row.kind == ControlKind::kDirectoryList || row.kind == ControlKind::kLockedTextBox) {
    ex_style = WS_EX_CLIENTEDGE;
  }
  const Text caption(row.caption);
  return CreateWindowExW(ex_style, native.name, Wide(caption), native.style, rect.left, rect.top,
                         rect.right - rect.left, rect.bottom - rect.top, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         GetModuleHandleW(nullptr), nullptr);
}

// False leaves the message to the caller. The control is found by its handle, not by its id; a
// WM_COMMAND from a menu or an accelerator has no handle in lparam and so is not taken here.
bool RouteToControl(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  switch (message) {
    case WM_COMMAND: {
      NativeControl* control = AdapterOf(reinterpret_cast<HWND>(lparam));
      if (!control) return false;
      control->OnNotify(HIWORD(wparam));
      result = 0;
      return true;
    }
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      NativeControl* control = AdapterOf(item.hwndItem);
      if (!control) return false;
      control->OnDrawItem(item);
      result = TRUE;
      return true;
    }
    default:
      return false;
  }
}

// --- NativeControl ------------------------------------------------------------

NativeControl::NativeControl(HWND window) : window_(window) {
  SetPropW(window_, kAdapterProperty, this);
  SetWindowSubclass(window_, &NativeControl::Subclass, kSubclassId,
                    reinterpret_cast<DWORD_PTR>(this));
}

NativeControl::~NativeControl() {
  // The window may have gone before its adapter, and then there is nothing to undo. If it still
  // stands, both links must be cut, or its next message would reach a destroyed object.
  if (!IsWindow(window_)) return;
  RemoveWindowSubclass(window_, &NativeControl::Subclass, kSubclassId);
  RemovePropW(window_, kAdapterProperty);
}

// Hands the message to the control's own handling, so that OnOwnMessage can act after the control
// has. Sending it with SendMessageW instead would come back into Subclass and recurse.
LRESULT NativeControl::CallControl(UINT message, WPARAM wparam, LPARAM lparam) {
  return DefSubclassProc(window_, message, wparam, lparam);
}

LRESULT CALLBACK NativeControl::Subclass(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                         UINT_PTR /*id*/, DWORD_PTR self) {
  LRESULT result = 0;
  // True means the message is finished and the result stands; false lets the control handle it
  // afterwards.
  if (reinterpret_cast<NativeControl*>(self)->OnOwnMessage(message, wparam, lparam, result)) {
    return result;
  }
  return DefSubclassProc(window, message, wparam, lparam);
}

// --- Text box -------------------------------------------------------------------

NativeTextBox::NativeTextBox(HWND window, int typing_limit)
    : NativeControlOf(window), shown_(WindowText(window)) {
  // The limit holds for what the user enters, not for a text set by SetText. Zero or less keeps
  // the control's default.
  if (typing_limit > 0) SendMessageW(window, EM_SETLIMITTEXT, typing_limit, 0);
}

void NativeTextBox::SetText(const Text& text) {
  if (text == GetText()) return;
  // SetWindowTextW can bring EN_CHANGE back through OnNotify before it returns. The flag makes
  // OnNotify ignore it; otherwise one new text would raise Change twice.
  setting_ = true;
  SetWindowTextW(window(), Wide(text));
  setting_ = false;
  // Stored before the event, so that a handler which sets the text again starts from the right
  // state.
  shown_ = text;
  Raise(Change);
}

// The control sends EN_CHANGE for every edit, also one that leaves the text
// as it was (a character typed over the same one); Change only for a new text.
void NativeTextBox::OnNotify(WORD code) {
  if (code != EN_CHANGE || setting_) return;
  Text now = GetText();
  if (now == shown_) return;
  shown_ = std::move(now);
  Raise(Change);
}

bool NativeTextBox::OnOwnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  switch (message) {
    case WM_KEYDOWN:
      Raise(KeyDown);  // before the control acts on the key
      return false;
    case WM_LBUTTONUP: {
      // The control finishes the click first, so the handler finds it with the mouse released.
      result = CallControl(message, wparam, lparam);
      RECT client;
      GetClientRect(window(), &client);
      // The coordinates are signed, since the mouse may be let go outside the box: 5 pixels to the
      // left arrives as 65531 and must read as -5. Released outside, it is no click.
      const POINT at{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
      if (PtInRect(&client, at)) Raise(Click);
      // The control has already had the message; false would pass it on a second time.
      return true;
    }
    default:
      return false;
  }
}

// --- Check box and buttons ------------------------------------------------------

int NativeCheckBox::Value() const {
  switch (SendMessageW(window(), BM_GETCHECK, 0, 0)) {
    case BST_CHECKED:
      return 1;
    case BST_INDETERMINATE:
      return 2;
    default:
      return 0;
  }
}

// False for a value outside 0 to 2, with nothing changed. Setting the present value succeeds
// without a Click. BM_SETCHECK sends no BN_CLICKED, so the event is raised here, once, for code
// and user alike.
bool NativeCheckBox::SetValue(int value) {
  static constexpr WPARAM kStates[] = {BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE};
  if (value < 0 || value > 2) return false;
  if (value == Value()) return true;
  SendMessageW(window(), BM_SETCHECK, kStates[value], 0);
  Raise(Click);
  return true;
}

void NativeCheckBox::OnNotify(WORD code) {
  // A click turns 0 into 1, and both 1 and 2 into 0; the grayed state comes from code alone.
  if (code == BN_CLICKED) (void)SetValue(Value() == 0 ? 1 : 0);
}

void NativeButton::OnNotify(WORD code) {
  if (code == BN_CLICKED) Raise(Click);
}

void NativeLabel::SetText(const Text& text) {
  SetWindowTextW(window(), Wide(text));
  if (!echo_on_stderr_) return;
  // Straight to the handle: one line, ended by LF alone, in UTF-8.
  const std::string line = "Status: " + Utf8Encode(text) + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written,
            nullptr);
}

bool NativeOptionButton::Selected() const {
  return SendMessageW(window(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// A click on the button already chosen raises nothing. The others in the group are cleared without
// an event, before this one is set and raises its Click.
void NativeOptionButton::OnNotify(WORD code) {
  if (code != BN_CLICKED || Selected()) return;
  for (NativeOptionButton* other : group_) {
    if (other != this) SendMessageW(other->window(), BM_SETCHECK, BST_UNCHECKED, 0);
  }
  SendMessageW(window(), BM_SETCHECK, BST_CHECKED, 0);
  Raise(Click);
}

// --- List box -------------------------------------------------------------------

namespace {
// The list boxes now alive, for RefreshAll. As a local static it is built on first use, whichever
// constructor comes first.
std::vector<NativeListBox*>& ListBoxes() {
  static std::vector<NativeListBox*> lists;
  return lists;
}
}  // namespace

NativeListBox::NativeListBox(HWND window) : NativeControlOf(window) { ListBoxes().push_back(this); }

NativeListBox::~NativeListBox() {
  std::erase(ListBoxes(), this);
  // The window may outlive the adapter and would otherwise stay with its drawing turned off.
  Refresh();
}

// Shows the changes held back by Freeze. Until this or a list's own Refresh runs, changed rows may
// not appear on the screen.
void NativeListBox::RefreshAll() {
  for (NativeListBox* list : ListBoxes()) list->Refresh();
}

// The first change turns drawing off and later ones find it off, so a hundred Appends cost one
// repaint at the next Refresh.
void NativeListBox::Freeze() {
  if (frozen_) return;
  frozen_ = true;
  SendMessageW(window(), WM_SETREDRAW, FALSE, 0);
}

void NativeListBox::Refresh() {
  if (!frozen_) return;
  // Cleared even if the window is gone, so that nothing is sent to it later.
  frozen_ = false;
  if (!IsWindow(window())) return;
  SendMessageW(window(), WM_SETREDRAW, TRUE, 0);
  // Turning drawing on again does not by itself repaint what changed meanwhile.
  InvalidateRect(window(), nullptr, TRUE);
}

// Keeps items_ and the native rows in step. This relies on a list without LBS_SORT, where
// LB_ADDSTRING puts the item at the end.
void NativeListBox::Append(const Text& item) {
  Freeze();
  items_.push_back(item);
  SendMessageW(window(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item)));
}

// A row outside the list is ignored. The rows below move up, so several rows must be removed from
// the highest down: with 1 and 3 to go, removing 1 first turns 3 into 2.
void NativeListBox::RemoveAt(int row) {
  if (row < 0 || row >= Count()) return;
  Freeze();
  items_.erase(items_.begin() + row);
  SendMessageW(window(), LB_DELETESTRING, static_cast<WPARAM>(row), 0);
}

void NativeListBox::Clear() {
  Freeze();
  items_.clear();
  has_current_ = false;
  SendMessageW(window(), LB_RESETCONTENT, 0, 0);
}

// -1 when no row is current. The caret index alone cannot tell a chosen first row from a list
// nobody has touched, hence has_current_.
int NativeListBox::CurrentRow() const {
  if (!has_current_ || items_.empty()) return -1;
  return static_cast<int>(SendMessageW(window(), LB_GETCARETINDEX, 0, 0));
}

// The caret of an extended-selection list moves without the selection.
void NativeListBox::MakeCurrent(int row) {
  if (row < 0 || row >= Count()) return;
  has_current_ = true;
  Freeze();
  // FALSE scrolls the list until the row is fully visible.
  SendMessageW(window(), LB_SETCARETINDEX, static_cast<WPARAM>(row), FALSE);
}

// Ascending row numbers, empty when nothing is selected or the list reports an error. The vector
// is cut to the number of rows really delivered.
std::vector<int> NativeListBox::SelectedRows() const {
  const LRESULT count = SendMessageW(window(), LB_GETSELCOUNT, 0, 0);
  if (count <= 0) return {};
  std::vector<int> rows(static_cast<size_t>(count));
  const LRESULT got = SendMessageW(window(), LB_GETSELITEMS, static_cast<WPARAM>(count),
                                   reinterpret_cast<LPARAM>(rows.data()));
  rows.resize(got > 0 ? static_cast<size_t>(got) : 0);
  std::sort(rows.begin(), rows.end());
  return rows;
}

void NativeListBox::SelectAll() {
  // Index -1 addresses every row at once. The current row is not touched.
  if (!items_.empty()) SendMessageW(window(), LB_SETSEL, TRUE, -1);
}

void NativeListBox::OnNotify(WORD code) {
  if (code == LBN_SELCHANGE && !items_.empty()) has_current_ = true;
  if (code == LBN_DBLCLK) {
    has_current_ = true;
    Raise(DblClick);
  }
}

bool NativeListBox::OnOwnMessage(UINT message, WPARAM wparam, LPARAM /*lparam*/,
                                 LRESULT& /*result*/) {
  // A press of the mouse or of a key gives the list a current row before the control acts on it;
  // an empty list has none.
  if (message == WM_LBUTTONDOWN || message == WM_KEYDOWN) has_current_ = !items_.empty();
  // WM_CHAR carries the key's character code: 3 for Ctrl+C, 1 for Ctrl+A.
  if (message == WM_CHAR) Raise(KeyPress, static_cast<int16_t>(wparam));
  return false;
}

// --- Drive list -----------------------------------------------------------------

Text DriveListLine(char16_t letter) {
  Text line{letter, u':'};
  const char root[] = {static_cast<char>(letter), ':', '\\', '\0'};
  char label[MAX_PATH + 1] = {};
  if (GetVolumeInformationA(root, label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0) &&
      label[0] != '\0') {
    line += u" [";
    line += FromAnsi(label);
    line += u']';
  }
  return line;
}

// letters_ runs parallel to the combo box's rows, which are unsorted, so a row number finds its
// letter. No row is selected yet, and Value is empty until one is.
NativeDriveList::NativeDriveList(HWND window, const std::vector<Drive>& drives)
    : NativeControlOf(window) {
  for (const Drive& drive : drives) {
    const Text line = DriveListLine(drive.letter);
    SendMessageW(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(line)));
    letters_.push_back(drive.letter);
  }
}

Text NativeDriveList::Value() const {
  const LRESULT row = SendMessageW(window(), CB_GETCURSEL, 0, 0);
  if (row == CB_ERR) return Text();
  const LRESULT length = SendMessageW(window(), CB_GETLBTEXTLEN, static_cast<WPARAM>(row), 0);
  std::wstring buffer(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
  SendMessageW(window(), CB_GETLBTEXT, static_cast<WPARAM>(row),
               reinterpret_cast<LPARAM>(buffer.data()));
  return Text(reinterpret_cast<const char16_t*>(buffer.c_str()));
}

// False when the text names no drive or one that is not listed. The letters are compared exactly,
// so DriveLetterOf and the drives given to the constructor must agree in case. CB_SETCURSEL sends
// no notification, hence the Raise here.
bool NativeDriveList::SetDrive(TextView drive) {
  const std::optional<char16_t> letter = DriveLetterOf(drive);
  if (!letter) return false;
  const auto found = std::find(letters_.begin(), letters_.end(), *letter);
  if (found == letters_.end()) return false;
  const int row = static_cast<int>(found - letters_.begin());
  if (row == shown_) return true;
  SendMessageW(window(), CB_SETCURSEL, static_cast<WPARAM>(row), 0);
  shown_ = row;
  Raise(Change);
  return true;
}

// The list notifies every move of its selection, also while the user steps
// through the closed list with the arrow keys; each one that lands on
// another drive is a change.
void NativeDriveList::OnNotify(WORD code) {
  if (code != CBN_SELCHANGE) return;
  const int row = static_cast<int>(SendMessageW(window(), CB_GETCURSEL, 0, 0));
  if (row < 0 || row == shown_) return;
  shown_ = row;
  Raise(Change);
}

// --- Directory list -------------------------------------------------------------

NativeDirectoryList::NativeDirectoryList(HWND window, FileSystem& fs)
    : NativeControlOf(window), fs_(fs) {
  // Rows are at least 17 pixels high, so the 16-pixel folder fits: a height of 13 becomes 17, one
  // of 20 stays.
  const int height =
      std::max(kFolderPixels + 1, static_cast<int>(SendMessageW(window, LB_GETITEMHEIGHT, 0, 0)));
  SendMessageW(window, LB_SETITEMHEIGHT, 0, height);
}

// On an error the old path and rows remain. The directory already open is neither read again nor
// reported. The rows are filled before Change, so the handler sees the new list.
Result<void> NativeDirectoryList::SetPath(const Text& path) {
  Result<Text> target = DirectoryListTarget(fs_, path);
  if (!target) return FileError{target.error()};
  if (*target == path_) return {};
  path_ = std::move(*target);
  Fill();
  Raise(Change);
  return {};
}

void NativeDirectoryList::Fill() {
  entries_ = DirectoryListRows(fs_, path_, [](const Text& a, const Text& b) {
    // Compares without regard to case and independently of the user's language settings.
    return CompareStringOrdinal(Wide(a), static_cast<int>(a.size()), Wide(b),
                                static_cast<int>(b.size()), TRUE) == CSTR_LESS_THAN;
  });
  HWND list = window();
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (const DirectoryListRow& entry : entries_) {
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(entry.name)));
  }
  // The open directory is the last open row; none for a path on no drive.
  const int open_row = static_cast<int>(
      std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e.open; }) - 1);
  // Counts on the open rows standing first: with three of them the selected row is 3 - 1 = 2. With
  // none it is -1, which clears the selection.
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(open_row), 0);
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

void NativeDirectoryList::OpenRow(int row) {
  if (row < 0 || row >= static_cast<int>(entries_.size())) return;
  // A copy, since SetPath refills entries_ and a reference into it would dangle.
  const Text path = entries_[static_cast<size_t>(row)].path;
  if (!SetPath(path)) Fill();  // it has vanished: show what is there now
}

void NativeDirectoryList::OnNotify(WORD code) {
  if (code == LBN_DBLCLK) OpenRow(static_cast<int>(SendMessageW(window(), LB_GETCURSEL, 0, 0)));
}

void NativeDirectoryList::OnDrawItem(const DRAWITEMSTRUCT& item) {
  // An empty list asks for its focus to be drawn with item number -1; there is no entry behind it.
  if (item.itemID == static_cast<UINT>(-1) || item.itemID >= entries_.size()) return;
  const DirectoryListRow& entry = entries_[item.itemID];
  const bool selected = item.itemState & ODS_SELECTED;
  HDC dc = item.hDC;
  FillRect(dc, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  // An entry at depth 3 has its folder 2 + 30 = 32 pixels from the row's left edge and its name at
  // 32 + 16 + 3 = 51.
  const int left = item.rcItem.left + 2 + entry.depth * kIndentPixels;
  const int top = item.rcItem.top + (item.rcItem.bottom - item.rcItem.top - kFolderPixels) / 2;
  DrawFolder(dc, left, top, entry.open);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  RECT text = item.rcItem;
  text.left = left + kFolderPixels + 3;
  DrawTextW(dc, Wide(entry.name), static_cast<int>(entry.name.size()), &text,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &item.rcItem);
}

// Enter opens the entry with the caret; the window's dialog keys would
// otherwise take it.
bool NativeDirectoryList::OnOwnMessage(UINT message, WPARAM wparam, LPARAM /*lparam*/,
                                       LRESULT& result) {
  // For this message wparam holds the key being asked about. Claiming Enter alone leaves Tab to
  // move the focus as usual.
  if (message == WM_GETDLGCODE && wparam == VK_RETURN) {
    result = DLGC_WANTALLKEYS;
    return true;
  }
  if (message == WM_KEYDOWN && wparam == VK_RETURN) {
    OpenRow(static_cast<int>(SendMessageW(window(), LB_GETCURSEL, 0, 0)));
    result = 0;
    return true;
  }
  return false;
}

// --- Clipboard box --------------------------------------------------------------

void NativeClipboardBox::SetSelection(size_t start, size_t length) {
  const size_t size = GetText().size();
  start = std::min(start, size);
  length = std::min(length, size - start);
  SendMessageW(window(), EM_SETSEL, start, start + length);
}

// Copies what is selected, so SetSelection has to come before. The message goes to whichever
// control holds the focus after SetFocus, and to this box if none does.
void NativeClipboardBox::FocusAndPressCopy() {
  SetFocus(window());
  HWND focused = GetFocus();
  SendMessageW(focused ? focused : window(), WM_COPY, 0, 0);
}

}  // namespace quorvex
