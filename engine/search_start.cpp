/*
 * Turns a filled-in request into one search run, in a fixed order. The refusals come before the
 * engine is touched, then the prepared text and lower-cased mask, the caller's hook, the cleared
 * stop flag and the search itself. StartSearch returns only once that search has ended.
 */
#include "engine/search_start.h"

#include "engine/mask_match.h"
#include "engine/search_texts.h"
#include "platform/current_directory.h"

namespace quorvex {

const char16_t* StartRefusal(FileSystem& fs, const SearchRequest& request, Text* saved_directory) {
  if (request.mask.empty()) return texts::kNoMask;
  // Lower-casing can turn a range round: [Z-a] runs forwards as typed but becomes [z-a], which
  // runs backwards.
  if (!MaskIsValid(LowerText(request.mask)))
    return texts::kBadMask;  // judged as the search uses it
  if (!CanBeMadeCurrent(fs, request.directory, saved_directory)) return texts::kNoDirectory;
  return nullptr;
}

Text PrepareStart(SearchEngine& engine, const SearchRequest& request) {
  PrepareSearchText(request.text, request.case_sensitive, engine.SearchText, engine.SearchTextWide);
  return LowerText(request.mask);
}

void BeginRun(SearchEngine& engine, SearchWindow& window) {
  // SearchResults takes entries from its queue only while this is 0, and CapCheck may have left it
  // at -1.
  engine.StopFlag = 0;
  window.SetResultsEnabled(true);
}

void RunSearch(SearchEngine& engine, SearchWindow& window, const SearchRequest& request) {
  if (!request.in_results) {
    engine.SucheDatein(request.directory);
    return;
  }
  if (window.ItemCount(ListBox::kList3) >= 1 &&
      window.Item(ListBox::kList3, 0) != texts::kPlaceholder) {
    engine.SearchResults();
  } else {
    window.SetResultsEnabled(false);
  }
}

const char16_t* StartSearch(SearchEngine& engine, SearchWindow& window, FileSystem& fs,
                            const SearchRequest& request,
                            const std::function<void(const Text& mask)>& accepted,
                            Text* saved_directory) {
  if (const char16_t* refusal = StartRefusal(fs, request, saved_directory)) return refusal;
  const Text mask = PrepareStart(engine, request);
  if (accepted) accepted(mask);
  BeginRun(engine, window);
  RunSearch(engine, window, request);
  return nullptr;
}

}  // namespace quorvex
