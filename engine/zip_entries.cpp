// ListZipEntries: the entries of one ZIP archive whose names pass the mask,
// listed as the archive's path, "/" and the name as stored.
#include "engine/zip_entries.h"

#include "base/code_page.h"
#include "engine/search_engine.h"
#include "engine/zip_reader.h"

namespace quorvex {

Text EntryBaseName(TextView name) {
  const size_t slash = name.rfind(u'/');
  if (slash == TextView::npos || slash + 1 == name.size()) return Text(name);
  return Text(name.substr(slash + 1));
}

// Nothing met inside an archive is an error line: a file that is no archive,
// a truncated or malformed one only ends the walk. A file that cannot be
// opened or read is one line, and the entries listed before a failed read
// stay; where the hit step has just written the line for the same file (the
// text search could not open it either), it is not written twice.
//
// The cap is tested after each entry appended, so that one archive cannot
// take the lists past it (the run then ends as at the cap), and StopFlag
// before each entry. Every 16 MiB read, events run as inside a searched
// file; a stop there ends the archive where it stands.
void SearchEngine::ListZipEntries(const Text& path) {
  if (StopFlag != 0) return;
  Result<std::unique_ptr<InputFile>> opened = fs_.OpenRead(path);
  if (!opened) {
    if (!opened.not_regular()) TranslateErrOnce(path, opened.error());
    return;
  }
  std::unique_ptr<InputFile> archive = Paced(std::move(*opened), path);
  // The mask and MaskExclude are disabled while a run goes on, so they stay
  // as they are read here; a run started at a pass inside the archive ends
  // this one's walk.
  const CompiledMask* mask = MaskFor(window_.MaskText());
  const bool exclude = window_.IsChecked(CheckBox::kMaskExclude);
  Text item = path + u'/';
  const size_t prefix = item.size();
  Text test_name;
  const CodePage& page = SystemCodePage();
  Result<void> walked = WalkZipEntries(*archive, [&](std::string_view stored_name) {
    if (StopFlag != 0) return false;
    item.resize(prefix);
    item += page.Decode(stored_name);
    test_name = EntryBaseName(TextView(item).substr(prefix));
    LowerInPlace(test_name);
    if (!Selected(mask && mask->Matches(test_name), exclude)) return true;
    AppendResult(item);
    return !CapReached();
  });
  Result<void> closed = archive->Close();
  if (!walked) {
    if (!walked.left_unread()) TranslateErrOnce(path, walked.error());
  } else if (!closed) {
    TranslateErrOnce(path, closed.error());
  }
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
