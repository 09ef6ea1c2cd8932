// Message boxes through MessageBoxA, over the window once it stands, and the
// open action through ShellExecuteA.
#pragma once

#include "toolkit/win32/common_controls.h"
#include "window/controls.h"

namespace quorvex {

class NativeMessageBoxes : public MessageBoxes {
 public:
  // The window the boxes belong to; none before the window stands.
  void SetOwner(HWND owner) { owner_ = owner; }
  // Yes and No are labelled "&Ja" and "&Nein" whatever the system's
  // language, as the window's other texts are German.
  int Show(const Text& text, const Text& title, MessageButtons buttons, MessageIcon icon) override;

 private:
  HWND owner_ = nullptr;
};

// ShellExecuteA(window, NULL, file, "", "", SW_SHOWNORMAL): the file's default
// action, the file a name, never a command line. What it returns is not
// looked at.
class NativeDesktopOpener : public DesktopOpener {
 public:
  void SetOwner(HWND owner) { owner_ = owner; }
  void Open(const std::string& system_path) override;

 private:
  HWND owner_ = nullptr;
};

}  // namespace quorvex
