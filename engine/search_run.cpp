// The rules every run shares: appending a result, the size cap, the close.
#include "engine/search_engine.h"

namespace quorvex {

// A leading NUL gives an empty text; "ab", NUL, "cd" gives "ab".
Text StripNull(TextView s) {
  size_t nul = s.find(u'\0');
  return Text(nul == TextView::npos ? s : s.substr(0, nul));
}

void PrepareSearchText(const Text& typed, bool case_sensitive, Text& search_text,
                       Text& search_text_wide) {
  search_text = case_sensitive ? typed : LowerText(typed);
  // An empty text has nothing to interleave, and pop_back below needs at least one character.
  if (search_text.empty()) return;
  search_text_wide.clear();
  search_text_wide.reserve(2 * search_text.size());
  for (char16_t c : search_text) {
    search_text_wide += c;
    search_text_wide += u'\0';
  }
  // For "ab" the loop builds four characters and three remain: a, NUL, b.
  search_text_wide.pop_back();
}

void SearchEngine::AppendResult(const Text& item) {
  window_.AddItem(ListBox::kList3, item);
  if (window_.IsChecked(CheckBox::kAutoTrack)) {
    window_.SetCurrentItem(ListBox::kList3, window_.ItemCount(ListBox::kList3) - 1);
  }
}

bool SearchEngine::FileTick(const Text& path) {
  // A handler inside LetEventsRun can start another run, which sets StopFlag back to 0. Comparing
  // the run number catches that; the flag alone would let the old file be read on.
  const int run = runs_started_;
  window_.SetStatus(path);
  window_.LetEventsRun();
  return run == runs_started_ && StopFlag == 0;
}

std::unique_ptr<InputFile> SearchEngine::Paced(std::unique_ptr<InputFile> file, const Text& path) {
  // path lives in the caller for as long as the file is read.
  return std::make_unique<PacedInputFile>(std::move(file),
                                          [this, &path] { return FileTick(path); });
}

bool SearchEngine::CapReached() {
  // Strictly more than the cap: with 32765 items a run goes on, with 32766 in either list it ends.
  return window_.ItemCount(ListBox::kList3) > cap || window_.ItemCount(ListBox::kErrLog) > cap;
}

void SearchEngine::CapCheck() {
  if (CapReached()) {
    window_.Beep();
    // This does not leave the run itself; the loop in SearchResults ends when it next tests the
    // flag.
    StopFlag = -1;
  }
}

void SearchEngine::FinishRun() {
  // A run ended by a stop or the cap can leave entries queued.
  window_.ClearItems(ListBox::kList2);
  if (CapReached()) {
    window_.SetStatus(texts::kStatusCapBegin + DecimalText(cap) + texts::kStatusCapEnd);
  } else if (NoResults()) {
    // A run started inside this one may have left the placeholder already. A second one would make
    // the count 2, and NoResults would take the list for real results.
    if (window_.ItemCount(ListBox::kList3) == 0)
      window_.AddItem(ListBox::kList3, texts::kPlaceholder);
    window_.SetResultsEnabled(false);
    window_.SetStatus(texts::kStatusNothingFound);
  } else {
    window_.SetStatus(texts::kStatusFoundBegin + DecimalText(window_.ItemCount(ListBox::kList3)) +
                      texts::kStatusFoundEnd);
  }
}

bool SearchEngine::NoResults() {
  const int count = window_.ItemCount(ListBox::kList3);
  return count == 0 || (count == 1 && window_.Item(ListBox::kList3, 0) == texts::kPlaceholder);
}

const CompiledMask* SearchEngine::MaskFor(const Text& mask) {
  // mask_built_ is needed beside the comparison: an empty mask equals the initial mask_source_,
  // and an invalid one leaves mask_ empty. With it, a failed parse is remembered too and not
  // repeated for each entry.
  if (!mask_built_ || mask != mask_source_) {
    mask_source_ = mask;
    mask_ = CompiledMask::Parse(mask);
    mask_built_ = true;
  }
  // Points into mask_, so it holds only until a call with a different mask.
  return mask_ ? &*mask_ : nullptr;
}

const ContainedText& SearchEngine::MatcherForSearchText() {
  bool case_sensitive = window_.IsChecked(CheckBox::kTextCaseSensiv);
  if (!matcher_ || matcher_text_ != SearchText || matcher_case_ != case_sensitive) {
    matcher_ = std::make_shared<const ContainedText>(SearchText, case_sensitive);
    matcher_text_ = SearchText;
    matcher_case_ = case_sensitive;
  }
  return *matcher_;
}

// The hit step of a selected file: with a search text, the file's length and
// contents decide (TestFile); without one the file is listed.
void SearchEngine::HitStep(const Text& path, size_t text_length, bool is_archive_entry,
                           bool listed_regular) {
  if (text_length == 0 || is_archive_entry) {
    AppendResult(path);
    return;
  }
  FileTests tests;
  tests.matcher = &MatcherForSearchText();
  tests.text_length = text_length;
  tests.text_exclude = window_.IsChecked(CheckBox::kTextExclude);
  DiskAccess disk(fs_);
  Reporter reporter(*this);
  TestFile(disk, path, tests, read_buffer_, reporter, listed_regular);
}

}  // namespace quorvex
