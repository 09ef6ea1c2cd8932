// ListZipEntries: the entries of one ZIP archive whose names pass the mask,
// listed as the archive's path, "/" and the name as stored.
#include "engine/zip_entries.h"

#include "engine/search_engine.h"

namespace quorvex {

Text EntryBaseName(TextView name) {
  const size_t slash = name.rfind(u'/');
  if (slash == TextView::npos || slash + 1 == name.size()) return Text(name);
  return Text(name.substr(slash + 1));
}

// No events run while one archive is walked, so the mask and MaskExclude
// cannot change before it is done.
void SearchEngine::ListZipEntries(const Text& path) {
  FileTests tests;
  tests.mask = MaskFor(window_.MaskText());
  tests.mask_exclude = window_.IsChecked(CheckBox::kMaskExclude);
  DiskAccess disk(fs_);
  Reporter reporter(*this);
  ListArchive(disk, path, tests, reporter);
}

}  // namespace quorvex
