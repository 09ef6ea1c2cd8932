// SearchResults: narrows the current result list by the mask and the text,
// through the sorted work queue, instead of walking the disk.
#include "engine/search_engine.h"

namespace quorvex {

void SearchEngine::SearchResults() {
  Progress progress = StartRun();
  window_.SetStatus(texts::kStatusPreparing);
  window_.LetEventsRun();
  if (progress.run != runs_started_) {
    // A run started while the events ran has replaced the results already.
    FinishRun();
    return;
  }

  window_.ClearItems(ListBox::kList2);
  const int count = window_.ItemCount(ListBox::kList3);
  for (int i = 0; i < count; ++i)
    window_.AddItem(ListBox::kList2, window_.Item(ListBox::kList3, i));
  window_.ClearItems(ListBox::kList3);
  window_.ClearItems(ListBox::kErrLog);

  const size_t text_length = SearchText.size();
  while (window_.ItemCount(ListBox::kList2) > 0 && StopFlag == 0) {
    const Text item = window_.Item(ListBox::kList2, 0);
    window_.RemoveItem(ListBox::kList2, 0);
    if (!ProgressTick(progress, [&]() -> const Text& { return item; })) break;
    const CompiledMask* mask = MaskFor(window_.MaskText());
    bool matches = mask && mask->Matches(LowerText(NamePart(item)));
    if (Selected(matches, window_.IsChecked(CheckBox::kMaskExclude))) {
      // An archive entry names no file on disk: it is kept by its name alone.
      HitStep(item, text_length, item.find(u'/') != Text::npos);
      if (RunReplaced(progress)) break;  // at a pass inside the file
    }
    CapCheck();
  }
  FinishRun();
}

}  // namespace quorvex
