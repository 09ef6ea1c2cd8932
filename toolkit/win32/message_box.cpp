#include "toolkit/win32/message_box.h"

#include <string>

#include "platform/win32/ansi_text.h"

namespace quorvex {
namespace {

// A character with no form in the code page shows as "?".
std::string Ansi(TextView text) {
  std::string out;
  for (char16_t c : text) {
    const std::optional<std::string> one = ToAnsi(TextView(&c, 1));
    out += one ? *one : std::string("?");
  }
  return out;
}

// The program breaks lines with a lone CR; the box breaks them at CR LF.
Text WithLineBreaks(const Text& text) {
  Text out;
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n')) out += u'\n';
  }
  return out;
}

// The box's buttons are renamed as it is activated, before it is drawn.
HHOOK german_buttons_hook = nullptr;

LRESULT CALLBACK GermanButtons(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_ACTIVATE) {
    const HWND box = reinterpret_cast<HWND>(wparam);
    SetDlgItemTextA(box, IDYES, "&Ja");
    SetDlgItemTextA(box, IDNO, "&Nein");
  }
  return CallNextHookEx(german_buttons_hook, code, wparam, lparam);
}

}  // namespace

int NativeMessageBoxes::Show(const Text& text, const Text& title, MessageButtons buttons,
                             MessageIcon icon) {
  UINT style = buttons == MessageButtons::kYesNo ? MB_YESNO : MB_OK;
  if (icon == MessageIcon::kQuestion) style |= MB_ICONQUESTION;
  const HHOOK hook = SetWindowsHookExA(WH_CBT, GermanButtons, nullptr, GetCurrentThreadId());
  german_buttons_hook = hook;
  const int pressed =
      MessageBoxA(owner_, Ansi(WithLineBreaks(text)).c_str(), Ansi(title).c_str(), style);
  if (hook) UnhookWindowsHookEx(hook);
  german_buttons_hook = nullptr;
  if (pressed == IDYES) return kAnswerYes;
  if (pressed == IDNO) return kAnswerNo;
  return kAnswerOk;
}

void NativeDesktopOpener::Open(const std::string& system_path) {
  (void)ShellExecuteA(owner_, nullptr, system_path.c_str(), "", "", SW_SHOWNORMAL);
}

}  // namespace quorvex
