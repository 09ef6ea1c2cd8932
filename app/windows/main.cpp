// Quorvex on Windows: Form1 over the native controls and the Windows file
// system, loaded with the command line's argument text, and the message loop
// until the window has closed by its close box, Alt+F4 or the end of the
// session.

#include "app/windows/command_line_text.h"
#include "platform/win32/ansi_text.h"
#include "platform/win32/windows_file_system.h"
#include "toolkit/win32/common_controls.h"
#include "toolkit/win32/form1_window.h"
#include "toolkit/win32/message_box.h"
#include "window/form_settings.h"

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*command_line*/,
                   int /*show*/) {
  // A drive without a medium fails quietly instead of asking the user.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  INITCOMMONCONTROLSEX common{sizeof common, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&common);

  quorvex::WindowsFileSystem fs;
  quorvex::NativeMessageBoxes messages;
  quorvex::NativeDesktopOpener opener;
  quorvex::Form1Window window(fs, messages, opener);
  opener.SetOwner(window.window());
  quorvex::Form1& form = window.logic();
  quorvex::FormSettings settings(form);
  // The program's own file is not checked on Windows; every box from the
  // load on stands over the window.
  form.SetHooks(settings.Hooks([&messages, &window] {
    messages.SetOwner(window.window());
    return true;
  }));
  const quorvex::Text argument = quorvex::FromAnsi(quorvex::ArgumentTextOf(GetCommandLineA()));
  if (!form.Form_Load(argument)) return 1;
  return window.RunMessageLoop();
}
