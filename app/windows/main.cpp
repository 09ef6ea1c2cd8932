// Quorvex on Windows: checks its own file, then Form1 over the native
// controls and the Windows file system, loaded with the command line's
// argument text, and the message loop until the window has closed by its
// close box, Alt+F4 or the end of the session.

#include "app/start_check.h"
#include "app/windows/command_line_text.h"
#include "integrity/self_check.h"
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
  // The file is judged as it was started, before anything else runs; the
  // load acts on the verdict in its first step.
  const quorvex::IntegrityVerdict verdict = quorvex::CheckOwnExecutable();
  INITCOMMONCONTROLSEX common{sizeof common, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&common);

  quorvex::WindowsFileSystem fs;
  quorvex::NativeMessageBoxes messages;
  quorvex::NativeDesktopOpener opener;
  quorvex::Form1Window window(fs, messages, opener);
  opener.SetOwner(window.window());
  quorvex::Form1& form = window.logic();
  quorvex::FormSettings settings(form);
  // The refusal of a start stands alone, a box of no owner (the window is
  // never shown); every later box stands over the window.
  form.SetHooks(settings.Hooks([verdict, &messages, &window] {
    if (!quorvex::StartCheck(verdict, messages)) return false;
    messages.SetOwner(window.window());
    return true;
  }));
  const quorvex::Text argument = quorvex::FromAnsi(quorvex::ArgumentTextOf(GetCommandLineA()));
  if (!form.Form_Load(argument)) return quorvex::kRefusedStartExitStatus;
  return window.RunMessageLoop();
}
