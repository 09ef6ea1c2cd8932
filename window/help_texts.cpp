// The two help boxes: the mask's pattern characters, and the info box.
#include "window/form1.h"
#include "window/window_texts.h"

namespace quorvex {
namespace {

template <size_t N>
QString JoinedByCr(const char16_t* const (&lines)[N]) {
  QString text;
  for (size_t i = 0; i < N; ++i) {
    if (i > 0) text += QChar(u'\r');
    text += QString::fromUtf16(lines[i]);
  }
  return text;
}

}  // namespace

QString MaskHelpText() { return JoinedByCr(window_texts::kMaskHelpLines); }
QString InfoText() { return JoinedByCr(window_texts::kInfoLines); }

void Form1::HilfeMaske_Click() {
  messages_.Show(this, MaskHelpText(), QString::fromUtf16(window_texts::kMaskHelpTitle),
                 MessageButtons::kOk, MessageIcon::kNone);
}

void Form1::Hilfe_Click() {
  messages_.Show(this, InfoText(), QString::fromUtf16(window_texts::kAppTitle), MessageButtons::kOk,
                 MessageIcon::kNone);
}

}  // namespace quorvex
