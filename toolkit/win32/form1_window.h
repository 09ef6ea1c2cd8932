// Form1 on Windows: the top-level window that holds the native controls of
// the window's table at their places, the adapters through which Form1's
// logic reaches them, and the window's frame (its place, the message loop,
// the beep, the close box, the end of the session).
#pragma once

#include <memory>

#include "platform/file_system.h"
#include "toolkit/win32/common_controls.h"
#include "toolkit/win32/native_controls.h"
#include "window/form1.h"

namespace quorvex {

class Form1Window : public WindowFrame {
 public:
  Form1Window(FileSystem& fs, MessageBoxes& messages, DesktopOpener& opener);
  ~Form1Window() override;
  Form1Window(const Form1Window&) = delete;
  Form1Window& operator=(const Form1Window&) = delete;

  HWND window() const { return window_; }
  Form1& logic() { return *logic_; }
  // The control made for the table's row of this name.
  HWND Control(const char* name) const;

  // Runs the messages until the window has closed; the program's status.
  int RunMessageLoop();
  // Whether a close was accepted; the window is hidden then.
  bool Closed() const { return closed_; }

  // WindowFrame.
  bool ScreenArea(Rect& area) const override;
  void OuterSize(int& width, int& height) const override;
  void MoveTo(int left, int top) override;
  void Show() override;
  void LetEventsRun() override;
  void Beep() override;

  // Asks the close handler, as the close box does; true when the window was
  // closed.
  bool RequestClose(int16_t unload_mode);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void BuildControls(FileSystem& fs);
  // A message of the loop: the dialog keys (Tab, the access keys) first.
  void Dispatch(MSG& message);

  struct Adapters;
  HWND window_ = nullptr;
  HFONT font_ = nullptr;
  HFONT bold_font_ = nullptr;
  HICON icon_ = nullptr;
  HICON small_icon_ = nullptr;
  HWND focus_ = nullptr;  // the control that had the focus when the window was left
  bool closed_ = false;
  bool quit_seen_ = false;
  std::unique_ptr<Adapters> adapters_;
  std::unique_ptr<Form1> logic_;
};

}  // namespace quorvex
