// The start of a search, as a press of Starte and quorvex-find make it: the
// checks that refuse it before anything changes, the two forms of the text
// to find, and the choice between the directory search and the search in
// the results. A front reads its inputs into a SearchRequest and calls
// StartSearch; the pieces stand on their own for callers that take some of
// the steps only (tests that drive the engine directly).
#pragma once

#include <functional>

#include "base/text.h"
#include "engine/search_engine.h"
#include "engine/search_window.h"
#include "platform/file_system.h"

namespace quorvex {

struct SearchRequest {
  Text mask;       // as typed
  Text directory;  // the start directory as given
  Text text;       // the text to find, as typed
  bool case_sensitive = true;
  bool in_results = false;  // narrow the results instead of searching the directory
};

// Why the start is refused: no mask, a mask that cannot be read once
// lower-cased, a start directory that cannot be made current (which is
// checked also when the search is in the results). nullptr when it may go
// ahead. saved_directory (when given) receives the start drive's current
// directory as the check read it.
const char16_t* StartRefusal(FileSystem& fs, const SearchRequest& request,
                             Text* saved_directory = nullptr);

// The engine's text to find in its two forms; returns the mask as the
// search matches it, lower-cased.
Text PrepareStart(SearchEngine& engine, const SearchRequest& request);

// A run begins: no stop requested, the result list enabled.
void BeginRun(SearchEngine& engine, SearchWindow& window);

// The search the request chooses. In the results, when the result list
// holds any (its first item is not the placeholder); else the list is
// disabled, there being nothing to narrow. Otherwise the directory search
// from the request's directory.
void RunSearch(SearchEngine& engine, SearchWindow& window, const SearchRequest& request);

// All of a start: the refusal, or the steps in order. accepted runs between
// the preparation and the run, with the mask as the search matches it: the
// front shows that mask (the engine reads it through MaskText) and enters
// its searching state. Returns the refusal, nullptr once the run is over.
const char16_t* StartSearch(SearchEngine& engine, SearchWindow& window, FileSystem& fs,
                            const SearchRequest& request,
                            const std::function<void(const Text& mask)>& accepted,
                            Text* saved_directory = nullptr);

}  // namespace quorvex
