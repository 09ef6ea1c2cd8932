// The two help boxes: the mask's pattern characters, and the info box.
#include "window/form1.h"
#include "window/window_texts.h"

namespace quorvex {
namespace {

template <size_t N>
Text JoinedByCr(const char16_t* const (&lines)[N]) {
  Text text;
  for (size_t i = 0; i < N; ++i) {
    if (i > 0) text += u'\r';
    text += lines[i];
  }
  return text;
}

}  // namespace

Text MaskHelpText() { return JoinedByCr(window_texts::kMaskHelpLines); }
Text InfoText() { return JoinedByCr(window_texts::kInfoLines); }

void Form1::HilfeMaske_Click() {
  messages_.Show(MaskHelpText(), window_texts::kMaskHelpTitle, MessageButtons::kOk,
                 MessageIcon::kNone);
}

void Form1::Hilfe_Click() {
  messages_.Show(InfoText(), window_texts::kAppTitle, MessageButtons::kOk, MessageIcon::kNone);
}

}  // namespace quorvex
