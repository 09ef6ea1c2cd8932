#include "app/start_check.h"

#include <QString>

#include "window/window_texts.h"

namespace quorvex {

bool StartCheck(IntegrityVerdict verdict, MessageBoxes& messages) {
  if (StartAllowed(verdict)) return true;
  messages.Show(nullptr, QString::fromUtf8(VerdictMessage(verdict)),
                QString::fromUtf16(window_texts::kAppTitle), MessageButtons::kOk,
                MessageIcon::kNone);
  return false;
}

}  // namespace quorvex
