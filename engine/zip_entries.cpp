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

// The mask and MaskExclude are disabled while a run goes on, so they stay as
// they are read here; a run started at a pass inside the archive ends this
// one's walk (ListArchive).
void SearchEngine::ListZipEntries(const Text& path) {
  FileTests tests;
  tests.mask = MaskFor(window_.MaskText());
  tests.mask_exclude = window_.IsChecked(CheckBox::kMaskExclude);
  DiskAccess disk(fs_);
  Reporter reporter(*this);
  ListArchive(disk, path, tests, reporter);
}

// One line per failed file: the hit step may have written this file's line
// just before.
void SearchEngine::TranslateErrOnce(const Text& path, int el) {
  const int count = window_.ItemCount(ListBox::kErrLog);
  if (count > 0) {
    const Text last = window_.Item(ListBox::kErrLog, count - 1);
    if (last.size() > path.size() && last.compare(0, path.size(), path) == 0 &&
        last[path.size()] == u'\t') {
      return;
    }
  }
  TranslateErr(path, el);
}

}  // namespace quorvex
