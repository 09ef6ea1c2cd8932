// ListZipEntries: the entries of one ZIP archive whose names pass the mask,
// listed as the archive's path, "/" and the name as stored.
#include "engine/zip_entries.h"

#include "engine/search_engine.h"
#include "engine/zip_reader.h"
#include "base/code_page.h"

namespace quorvex {

Text EntryBaseName(TextView name) {
  const size_t slash = name.rfind(u'/');
  if (slash == TextView::npos || slash + 1 == name.size()) return Text(name);
  return Text(name.substr(slash + 1));
}

// Nothing met inside an archive is an error line: a file that is no archive,
// a truncated or malformed one only ends the walk. A file that cannot be
// opened or read is one line, and the entries listed before a failed read
// stay.
void SearchEngine::ListZipEntries(const Text& path) {
  Result<std::unique_ptr<InputFile>> opened = fs_.OpenRead(path);
  if (!opened) {
    if (opened.error() != kNotRegularFile) TranslateErr(path, opened.error());
    return;
  }
  InputFile& archive = **opened;
  // No events run while one archive is walked, so the mask and MaskExclude
  // cannot change before it is done.
  const CompiledMask* mask = MaskFor(window_.MaskText());
  const bool exclude = window_.IsChecked(CheckBox::kMaskExclude);
  Text item = path + u'/';
  const size_t prefix = item.size();
  Text test_name;
  const CodePage& page = SystemCodePage();
  Result<void> walked = WalkZipEntries(archive, [&](std::string_view stored_name) {
    item.resize(prefix);
    item += page.Decode(stored_name);
    test_name = EntryBaseName(TextView(item).substr(prefix));
    LowerInPlace(test_name);
    if (Selected(mask && mask->Matches(test_name), exclude)) AppendResult(item);
  });
  Result<void> closed = archive.Close();
  if (!walked) {
    TranslateErr(path, walked.error());
  } else if (!closed) {
    TranslateErr(path, closed.error());
  }
}

}  // namespace quorvex
