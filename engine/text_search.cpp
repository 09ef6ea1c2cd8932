// SucheDrinnen: reads one file in chunks and lists it by whether it contains
// the search text in any of its forms (TestContents).
#include "engine/search_engine.h"

namespace quorvex {

void SearchEngine::SucheDrinnen(const Text& dat) {
  FileTests tests;
  tests.matcher = &MatcherForSearchText();
  tests.text_length = SearchText.size();
  tests.text_exclude = window_.IsChecked(CheckBox::kTextExclude);
  DiskAccess disk(fs_);
  Reporter reporter(*this);
  TestContents(disk, dat, tests, read_buffer_, reporter);
}

}  // namespace quorvex
