// The whole window on the native controls (under wine): every control of
// the table at its place, the focus order, the access key of Starte running
// a real search, and the close requests that reach the close handler.
#include "toolkit/win32/form1_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/search_texts.h"
#include "platform/win32/ansi_text.h"
#include "platform/win32/windows_file_system.h"
#include "tests/support/temp_tree.h"
#include "tests/support/window_doubles.h"
#include "window/form1_layout.h"
#include "window/window_texts.h"

namespace quorvex::testing {
namespace {

// Builds a real native window for each test, drives it with Win32 messages or through its Form1
// logic, and reads the outcome back from the controls. The fixture hands the window its file
// system, messages and opener, and a SaveSettings hook that counts saves. It only constructs the
// window, so a test that needs a loaded form calls Form_Load itself. Expected places come from
// kControls in twips, 1440 to the inch, rounded to pixels: 100 twips at 96 dpi are 6.67, so 7.
int Pixels(int twips, int dpi) { return static_cast<int>(std::lround(twips * dpi / 1440.0)); }

class Form1WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    // Skipping in SetUp also keeps the test body from running, so no test meets a null window.
    if (!probe) {
      GTEST_SKIP() << "no windows can be made here: wine needs an X display "
                      "(tools/build-windows runs the suite on an Xvfb of its own)";
    }
    DestroyWindow(probe);
    NewWindow();
  }

  // The window as the program builds it, in the process's current directory.
  void NewWindow() {
    // Destroys the old window first; assignment alone would build the new one while the old still
    // lives.
    window.reset();
    window = std::make_unique<Form1Window>(fs, messages, opener);
    Form1Hooks hooks;
    hooks.SaveSettings = [this] { ++saves; };
    window->logic().SetHooks(hooks);
  }

  HWND Focused() const { return GetFocus(); }

  // Declared ahead of window, so these objects handed to its constructor are destroyed after it.
  WindowsFileSystem fs;
  ScriptedMessages messages;
  RecordingOpener opener;
  std::unique_ptr<Form1Window> window;
  int saves = 0;
};

TEST_F(Form1WindowTest, EveryControlOfTheTableStandsAtItsPlace) {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  RECT client;
  GetClientRect(window->window(), &client);
  EXPECT_EQ(client.right, Pixels(kClientWidth, dpi));
  EXPECT_EQ(client.bottom, Pixels(kClientHeight, dpi));
  for (const ControlRow& row : kControls) {
    HWND control = window->Control(row.name);
    ASSERT_NE(control, nullptr) << row.name;
    RECT rect;
    GetWindowRect(control, &rect);
    // Screen to client coordinates; the RECT is passed as two POINTs, hence the 2.
    MapWindowPoints(nullptr, window->window(), reinterpret_cast<POINT*>(&rect), 2);
    if (row.kind == ControlKind::kDriveList) {
      EXPECT_EQ(rect.top, Pixels(row.top, dpi)) << row.name;  // its own height
    } else {
      EXPECT_EQ(rect.top, Pixels(row.top, dpi)) << row.name;
      // The edge is rounded from the sum, not from two rounded parts: top 100 and height 100 at 96
      // dpi give 13, where 7 + 7 would give 14.
      EXPECT_EQ(rect.bottom, Pixels(row.top + row.height, dpi)) << row.name;
    }
    EXPECT_EQ(rect.left, Pixels(row.left, dpi)) << row.name;
    EXPECT_EQ(rect.right, Pixels(row.left + row.width, dpi)) << row.name;
    EXPECT_EQ(IsWindowEnabled(control) != 0, !(row.state & kIsDisabled)) << row.name;
    // Reads the control's own style bit, because IsWindowVisible would also depend on the parent,
    // which this test never shows.
    const bool shown = GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE;
    EXPECT_EQ(shown, !(row.state & kIsHidden)) << row.name;
    if (row.kind == ControlKind::kCheckBox) {
      EXPECT_EQ(SendMessageW(control, BM_GETCHECK, 0, 0),
                (row.state & kIsChecked) ? BST_CHECKED : BST_UNCHECKED)
          << row.name;
    }
  }
  EXPECT_EQ(WindowText(window->window()),
            Text(window_texts::kCaptionBuild) + u"    " + Text(window_texts::kCaptionCredit));
  // Fixed size: no sizing border, no maximise box.
  const LONG_PTR style = GetWindowLongPtrW(window->window(), GWL_STYLE);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
}

TEST_F(Form1WindowTest, TabMovesThroughTheControlsInTheTablesOrder) {
  window->Show();
  std::vector<std::string> expected;
  for (const ControlRow& row : kControls) {
    if (row.kind == ControlKind::kLabel || (row.state & (kIsHidden | kIsDisabled))) continue;
    expected.push_back(row.name);
  }
  std::vector<std::string> order;
  HWND at = window->Control("Verz");
  // Takes exactly as many steps as there are expected stops, so a wrong tab ring cannot loop
  // forever, and an extra stop keeps the walk from ending on Verz.
  for (size_t i = 0; i < expected.size(); ++i) {
    for (const ControlRow& row : kControls) {
      if (window->Control(row.name) == at) order.push_back(row.name);
    }
    at = GetNextDlgTabItem(window->window(), at, FALSE);
  }
  EXPECT_EQ(order, expected);
  EXPECT_EQ(at, window->Control("Verz")) << "round to the start";
}

TEST_F(Form1WindowTest, TheLoadShowsThePlaceholderAndAltSSearches) {
  TempTree tree;
  tree.Write("a.txt", "x");
  tree.Write("sub/b.txt", "x");
  tree.Write("c.dat", "x");
  // On the tree's drive, so that the start directory is taken as it is.
  wchar_t saved[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, saved);
  // The current directory belongs to the whole process, so it is changed only while the window is
  // built and then put back for later tests.
  SetCurrentDirectoryW(WideFromUtf8(tree.root()).c_str());
  NewWindow();
  SetCurrentDirectoryW(saved);
  Form1& form = window->logic();
  ASSERT_TRUE(form.Form_Load(tree.Drive("")));
  EXPECT_EQ(form.ui().Verz->GetText(), tree.Drive(""));
  EXPECT_EQ(form.ui().Status->GetText(), texts::kStatusIdle);
  ASSERT_EQ(form.ui().List3->Count(), 1);
  EXPECT_EQ(form.ui().List3->ItemAt(0), texts::kPlaceholder);
  EXPECT_FALSE(IsWindowEnabled(window->Control("List3")));

  form.ui().Mask->SetText(u"*.TXT");
  (void)form.ui().Rekursiv->SetValue(1);
  SetFocus(window->Control("Mask"));
  // Posted rather than sent, so the key passes through the message loop; bit 29 marks Alt as held
  // down.
  PostMessageW(window->Control("Mask"), WM_SYSCHAR, 's', 1 << 29);  // Alt+S
  window->LetEventsRun();
  // a.txt and sub/b.txt match, which takes both the subdirectory search and a mask that ignores
  // case; c.dat does not.
  EXPECT_EQ(form.ui().Status->GetText(), u"Fertig, 2 Datei(n) gefunden.");
  EXPECT_EQ(form.ui().List3->Count(), 2);
  EXPECT_TRUE(IsWindowEnabled(window->Control("List3")));
  EXPECT_EQ(form.ui().Mask->GetText(), u"*.txt");
}

TEST_F(Form1WindowTest, TheCloseBoxAndTheEndOfTheSessionReachTheCloseHandler) {
  Form1& form = window->logic();
  ASSERT_TRUE(form.Form_Load(u""));
  // While a search runs the close is refused and the question asked.
  form.StopFlag = 0;
  // Queued beforehand, since SendMessageW returns only after the close handler has asked its
  // question.
  messages.answers = {kAnswerNo};
  SendMessageW(window->window(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(window->Closed());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, window_texts::kAskStop);
  EXPECT_EQ(messages.shown[0].buttons, MessageButtons::kYesNo);
  EXPECT_EQ(saves, 1);  // No: saved, the search goes on

  form.StopFlag = -1;
  SendMessageW(window->window(), WM_ENDSESSION, TRUE, 0);
  EXPECT_TRUE(window->Closed());
  // One save from the refused close and one from this one.
  EXPECT_EQ(saves, 2);
  EXPECT_FALSE(IsWindowVisible(window->window()));
  MSG quit;
  // PM_REMOVE also takes the quit message off the thread's queue, where it could end a later
  // test's message loop.
  EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(Form1WindowTest, AltF4IsACloseRequestToo) {
  Form1& form = window->logic();
  ASSERT_TRUE(form.Form_Load(u""));
  window->Show();
  // Windows turns Alt+F4 into this system command, whose default handling sends WM_CLOSE.
  SendMessageW(window->window(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(window->Closed());
  EXPECT_EQ(saves, 1);
}

}  // namespace
}  // namespace quorvex::testing
