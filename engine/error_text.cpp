/*
 * Turns an error number into its table message, or a generic one ending in the number, and logs it
 * behind the file name and a tab.
 */
#include "engine/error_text.h"

#include "engine/search_engine.h"
#include "engine/search_texts.h"

namespace quorvex {

Text ErrorMessage(int el) {
  for (const auto& entry : texts::kErrorMessages) {
    if (entry.number == el) return entry.message;
  }
  // The signed text form: a leading space for zero and positive numbers.
  std::string digits = (el >= 0 ? " " : "") + std::to_string(el);
  Text message(texts::kErrorOther);
  // Space, sign and digits are ASCII, so each char widens unchanged.
  message.append(digits.begin(), digits.end());
  return message;
}

void SearchEngine::TranslateErr(const Text& fil, int el) {
  Text line;
  line.reserve(fil.size() + 32);
  line += fil;
  line += u'\t';
  line += ErrorMessage(el);
  window_.AddItem(ListBox::kErrLog, line);
  if (window_.IsChecked(CheckBox::kAutoTrack)) {
    // Counted after the add, so the index cannot be -1.
    window_.SetCurrentItem(ListBox::kErrLog, window_.ItemCount(ListBox::kErrLog) - 1);
  }
}

}  // namespace quorvex
