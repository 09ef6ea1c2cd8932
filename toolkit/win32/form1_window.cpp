// Form1 on Windows: building the window from its table, the adapters, the
// frame and its message loop.
#include "toolkit/win32/form1_window.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "window/form1_layout.h"
#include "window/window_texts.h"

namespace quorvex {
namespace {

constexpr wchar_t kWindowClass[] = L"QuorvexForm1";
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr int kFirstControlId = 100;
constexpr int kIconResource = 1;  // app/windows/quorvex.rc

int TwipsToPixels(int twips, int dpi) {
  return static_cast<int>(std::lround(twips * static_cast<double>(dpi) / 1440.0));
}

int LogicalDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

HFONT MakeFont(double points, bool bold, int dpi) {
  const int height = -static_cast<int>(std::lround(points * dpi / 72.0));
  return CreateFontW(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
}

// Where MS Sans Serif is missing (wine) the system puts another face in its
// place, wider on most systems: the window's font is the largest size up to
// 8 pt at which every caption of a check box, an option button and a label
// fits its control. The box or circle before a caption and its gap take
// about as much as the font is high, and a little more.
HFONT MakeFittingFont(int dpi) {
  HDC screen = GetDC(nullptr);
  HFONT font = nullptr;
  for (double points = 8.0; points >= 6.0; points -= 0.25) {
    if (font) DeleteObject(font);
    font = MakeFont(points, false, dpi);
    HGDIOBJ old = SelectObject(screen, font);
    TEXTMETRICW metrics;
    GetTextMetricsW(screen, &metrics);
    bool fits = true;
    for (const ControlRow& row : kControls) {
      const bool boxed =
          row.kind == ControlKind::kCheckBox || row.kind == ControlKind::kOptionButton;
      if (!boxed && (row.kind != ControlKind::kLabel || std::strcmp(row.name, "Status") == 0)) {
        continue;
      }
      const Text caption(row.caption);
      SIZE extent{};
      GetTextExtentPoint32W(screen, Wide(caption), static_cast<int>(caption.size()), &extent);
      const int room = TwipsToPixels(row.width, dpi) - (boxed ? metrics.tmHeight + 6 : 0);
      if (extent.cx > room) fits = false;
    }
    SelectObject(screen, old);
    if (fits) break;
  }
  ReleaseDC(nullptr, screen);
  return font;
}

void RegisterWindowClass(HICON icon, HICON small_icon) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = DefWindowProcW;  // replaced by the window's own once it is made
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hIcon = icon;
  window_class.hIconSm = small_icon;
  window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = kWindowClass;
  RegisterClassExW(&window_class);
}

const ControlRow& RowNamed(const char* name) {
  for (const ControlRow& row : kControls) {
    if (std::strcmp(row.name, name) == 0) return row;
  }
  std::abort();
}

int IdOf(const char* name) {
  return kFirstControlId + static_cast<int>(&RowNamed(name) - kControls);
}

}  // namespace

struct Form1Window::Adapters {
  Adapters(Form1Window& w, FileSystem& fs)
      : Verz(w.Control("Verz"), RowNamed("Verz").typing_limit),
        Rekursiv(w.Control("Rekursiv")),
        Mask(w.Control("Mask"), RowNamed("Mask").typing_limit),
        MaskExclude(w.Control("MaskExclude")),
        MaskInZip(w.Control("MaskInZip")),
        Text(w.Control("Text"), RowNamed("Text").typing_limit),
        TextExclude(w.Control("TextExclude")),
        TextCaseSensiv(w.Control("TextCaseSensiv")),
        Starte(w.Control("Starte")),
        SearchInResults(w.Control("SearchInResults")),
        DoSaveSettings(w.Control("DoSaveSettings")),
        defaults(w.Control("defaults")),
        SaveNow(w.Control("SaveNow")),
        HilfeMaske(w.Control("HilfeMaske")),
        Hilfe(w.Control("Hilfe")),
        Ansicht0(w.Control("Ansicht(0)")),
        Ansicht1(w.Control("Ansicht(1)")),
        AutoTrack(w.Control("AutoTrack")),
        List3(w.Control("List3")),
        ErrLog(w.Control("ErrLog")),
        LWBox(w.Control("LWBox"), fs.Drives()),
        DirBox(w.Control("DirBox"), fs),
        List1(w.Control("List1")),
        List2(w.Control("List2")),
        Label1(w.Control("Label1")),
        Label2(w.Control("Label2")),
        Label3(w.Control("Label3")),
        // The end-to-end tests drive the window from outside and cannot read
        // the label; with QUORVEX_STATUS_ON_STDERR set, each status text also
        // goes to standard error as one line. Off unless set.
        Status(w.Control("Status"), std::getenv("QUORVEX_STATUS_ON_STDERR") != nullptr),
        Zwischenablage(w.Control("Zwischenablage")) {
    Ansicht0.SetGroup({&Ansicht0, &Ansicht1});
    Ansicht1.SetGroup({&Ansicht0, &Ansicht1});
  }

  Form1Controls Controls() { return ControlsOf(*this, &Ansicht0, &Ansicht1); }

  NativeTextBox Verz;
  NativeCheckBox Rekursiv;
  NativeTextBox Mask;
  NativeCheckBox MaskExclude;
  NativeCheckBox MaskInZip;
  NativeTextBox Text;
  NativeCheckBox TextExclude;
  NativeCheckBox TextCaseSensiv;
  NativeButton Starte;
  NativeCheckBox SearchInResults;
  NativeCheckBox DoSaveSettings;
  NativeButton defaults;
  NativeButton SaveNow;
  NativeButton HilfeMaske;
  NativeButton Hilfe;
  NativeOptionButton Ansicht0;
  NativeOptionButton Ansicht1;
  NativeCheckBox AutoTrack;
  NativeListBox List3;
  NativeListBox ErrLog;
  NativeDriveList LWBox;
  NativeDirectoryList DirBox;
  NativeSortedList List1;
  NativeSortedList List2;
  NativeLabel Label1;
  NativeLabel Label2;
  NativeLabel Label3;
  NativeLabel Status;
  NativeClipboardBox Zwischenablage;
};

Form1Window::Form1Window(FileSystem& fs, MessageBoxes& messages, DesktopOpener& opener) {
  const int dpi = LogicalDpi();
  icon_ = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kIconResource));
  small_icon_ = static_cast<HICON>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  RegisterWindowClass(icon_, small_icon_);
  RECT outer{0, 0, TwipsToPixels(kClientWidth, dpi), TwipsToPixels(kClientHeight, dpi)};
  AdjustWindowRectEx(&outer, kWindowStyle, FALSE, 0);
  const Text caption =
      Text(window_texts::kCaptionBuild) + u"    " + Text(window_texts::kCaptionCredit);
  window_ = CreateWindowExW(0, kWindowClass, Wide(caption), kWindowStyle,
                            TwipsToPixels(kInitialLeft, dpi), TwipsToPixels(kInitialTop, dpi),
                            outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Form1Window::Procedure));
  font_ = MakeFittingFont(dpi);
  bold_font_ = MakeFont(8.25, true, dpi);
  BuildControls(fs);
  adapters_ = std::make_unique<Adapters>(*this, fs);
  logic_ = std::make_unique<Form1>(fs, adapters_->Controls(), *this, messages, opener);
}

// The logic and the adapters go first: whatever the controls notify while
// they are destroyed is no longer passed on.
Form1Window::~Form1Window() {
  logic_.reset();
  adapters_.reset();
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
  DeleteObject(font_);
  DeleteObject(bold_font_);
}

void Form1Window::BuildControls(FileSystem& /*fs*/) {
  const int dpi = LogicalDpi();
  for (const ControlRow& row : kControls) {
    const RECT rect{TwipsToPixels(row.left, dpi), TwipsToPixels(row.top, dpi),
                    TwipsToPixels(row.left + row.width, dpi),
                    TwipsToPixels(row.top + row.height, dpi)};
    HWND control = CreateNativeControl(row, window_, IdOf(row.name), rect);
    SendMessageW(control, WM_SETFONT,
                 reinterpret_cast<WPARAM>((row.state & kBoldFont) ? bold_font_ : font_), FALSE);
    if (row.kind == ControlKind::kCheckBox) {
      SendMessageW(control, BM_SETCHECK, (row.state & kIsChecked) ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    if (row.kind == ControlKind::kOptionButton && (row.state & kIsSelected)) {
      SendMessageW(control, BM_SETCHECK, BST_CHECKED, 0);
    }
    if (row.state & kIsDisabled) EnableWindow(control, FALSE);
    if (row.state & kIsHidden) ShowWindow(control, SW_HIDE);
  }
  // The option buttons are one group for the arrow keys; the control after
  // them starts the next.
  SetWindowLongPtrW(Control("Ansicht(0)"), GWL_STYLE,
                    GetWindowLongPtrW(Control("Ansicht(0)"), GWL_STYLE) | WS_GROUP);
  SetWindowLongPtrW(Control("AutoTrack"), GWL_STYLE,
                    GetWindowLongPtrW(Control("AutoTrack"), GWL_STYLE) | WS_GROUP);
}

HWND Form1Window::Control(const char* name) const { return GetDlgItem(window_, IdOf(name)); }

bool Form1Window::ScreenArea(Rect& area) const {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  if (width <= 0 || height <= 0) return false;
  area = Rect{0, 0, width, height};
  return true;
}

void Form1Window::OuterSize(int& width, int& height) const {
  RECT outer;
  GetWindowRect(window_, &outer);
  width = outer.right - outer.left;
  height = outer.bottom - outer.top;
}

void Form1Window::MoveTo(int left, int top) {
  SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form1Window::Show() {
  ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
  if (!focus_) SetFocus(Control("Verz"));
  UpdateWindow(window_);
}

void Form1Window::Beep() { MessageBeep(MB_OK); }

void Form1Window::Dispatch(MSG& message) {
  if (IsDialogMessageW(window_, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

// The loop's end (WM_QUIT) is put back for the loop that runs the program.
void Form1Window::LetEventsRun() {
  NativeListBox::RefreshAll();
  MSG message;
  while (!quit_seen_ && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      quit_seen_ = true;
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    Dispatch(message);
  }
}

int Form1Window::RunMessageLoop() {
  quit_seen_ = false;
  MSG message;
  for (;;) {
    NativeListBox::RefreshAll();  // before the loop waits
    if (GetMessageW(&message, nullptr, 0, 0) <= 0) break;
    Dispatch(message);
  }
  return 0;
}

bool Form1Window::RequestClose(int16_t unload_mode) {
  if (closed_) return true;
  int16_t cancel = 0;
  logic_->Form_QueryUnload(cancel, unload_mode);
  if (cancel != 0) return false;
  // A search that is still ending finishes on the hidden window, which stays
  // until the loop that runs the program has returned.
  closed_ = true;
  ShowWindow(window_, SW_HIDE);
  PostQuitMessage(0);
  return true;
}

LRESULT CALLBACK Form1Window::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<Form1Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self || !self->logic_) return DefWindowProcW(window, message, wparam, lparam);
  return self->Handle(message, wparam, lparam);
}

LRESULT Form1Window::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  if (RouteToControl(message, wparam, lparam, result)) return result;
  constexpr int16_t kCloseBox = 0;       // the close box, the system menu, Alt+F4
  constexpr int16_t kSessionEnding = 2;  // the user logs off, the system shuts down
  switch (message) {
    case WM_CLOSE:
      RequestClose(kCloseBox);
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      if (wparam) RequestClose(kSessionEnding);
      return 0;
    case WM_ACTIVATE:
      // The focus goes back to the control that had it when the window was left.
      if (LOWORD(wparam) == WA_INACTIVE) {
        focus_ = GetFocus();
      } else if (focus_ && IsChild(window_, focus_)) {
        SetFocus(focus_);
      }
      return 0;
    default:
      return DefWindowProcW(window_, message, wparam, lparam);
  }
}

}  // namespace quorvex
