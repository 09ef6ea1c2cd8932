// SucheDrinnen: reads one file in chunks and lists it by whether it contains
// the search text in any of its forms.
#include <cstring>

#include "engine/search_engine.h"

namespace quorvex {
namespace {

constexpr size_t kChunk = 65526;

}  // namespace

void SearchEngine::SucheDrinnen(const Text& dat) {
  const ContainedText& matcher = MatcherForSearchText();
  Result<std::unique_ptr<InputFile>> opened = fs_.OpenRead(dat);
  if (!opened) {
    if (!opened.not_regular()) TranslateErr(dat, opened.error());
    return;
  }
  // A stop during a long file leaves it unread: it is not listed, whatever
  // TextExclude says, and no error line is written.
  std::unique_ptr<InputFile> paced = Paced(std::move(*opened), dat);
  InputFile& file = *paced;
  const size_t carry_max = matcher.Carry();
  read_buffer_.resize(carry_max + kChunk);
  uint8_t* buffer = read_buffer_.data();
  size_t carry = 0;
  bool dropped = false;  // whether bytes before the buffer's first were read
  bool found = false;
  for (;;) {
    Result<size_t> got = file.Read(buffer + carry, kChunk);
    if (!got) {
      (void)file.Close();
      if (!got.left_unread()) TranslateErr(dat, got.error());
      return;
    }
    const size_t n = carry + *got;
    const bool last = *got == 0 || file.AtEnd();
    // An empty read after the carry still decides what waited for the end.
    if ((*got > 0 || (last && carry > 0)) && matcher.Found(buffer, n, !dropped, last)) {
      found = true;
      break;
    }
    if (last) break;
    const size_t keep = std::min(carry_max, n);
    std::memmove(buffer, buffer + n - keep, keep);
    dropped = dropped || keep < n;
    carry = keep;
  }
  Result<void> closed = file.Close();
  if (!closed) {
    TranslateErr(dat, closed.error());
    return;
  }
  if (found != window_.IsChecked(CheckBox::kTextExclude)) AppendResult(dat);
}

}  // namespace quorvex
