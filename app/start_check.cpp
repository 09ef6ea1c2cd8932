/*
 * Passes an allowed verdict without a box; any other has its UTF-8 message shown before false is
 * returned.
 */
#include "app/start_check.h"

#include "base/text.h"
#include "window/window_texts.h"

namespace quorvex {

bool StartCheck(IntegrityVerdict verdict, MessageBoxes& messages) {
  if (StartAllowed(verdict)) return true;
  messages.Show(Utf8Decode(VerdictMessage(verdict)), window_texts::kAppTitle, MessageButtons::kOk,
                MessageIcon::kNone);
  return false;
}

}  // namespace quorvex
