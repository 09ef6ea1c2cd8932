#include "engine/file_work.h"

#include <algorithm>
#include <cstring>

#include "base/code_page.h"
#include "engine/zip_entries.h"
#include "engine/zip_reader.h"

namespace quorvex {
namespace {

constexpr size_t kChunk = 65526;

}  // namespace

// A file at least as long as the text is searched; a shorter one cannot
// contain it, and is listed only when the test is inverted.
void TestFile(FileAccess& files, const Text& path, const FileTests& tests,
              std::vector<uint8_t>& buffer, ReportSink& sink) {
  Result<uint64_t> length = files.FileLength(path);
  if (!length) {
    if (length.error() != kNotRegularFile) sink.Failed(path, length.error());
    return;
  }
  if (*length >= tests.text_length) {
    TestContents(files, path, tests, buffer, sink);
  } else if (tests.text_exclude) {
    sink.Listed(path);
  }
}

void TestContents(FileAccess& files, const Text& path, const FileTests& tests,
                  std::vector<uint8_t>& buffer, ReportSink& sink) {
  const ContainedText& matcher = *tests.matcher;
  Result<std::unique_ptr<InputFile>> opened = files.OpenRead(path);
  if (!opened) {
    if (opened.error() != kNotRegularFile) sink.Failed(path, opened.error());
    return;
  }
  InputFile& file = **opened;
  if (!sink.TakesContents(file.Size())) {
    (void)file.Close();
    return;
  }
  const size_t carry_max = matcher.Carry();
  buffer.resize(carry_max + kChunk);
  uint8_t* data = buffer.data();
  size_t carry = 0;
  bool dropped = false;  // whether bytes before the buffer's first were read
  bool found = false;
  for (;;) {
    Result<size_t> got = file.Read(data + carry, kChunk);
    if (!got) {
      (void)file.Close();
      sink.Failed(path, got.error());
      return;
    }
    const size_t n = carry + *got;
    const bool last = *got == 0 || file.AtEnd();
    // An empty read after the carry still decides what waited for the end.
    if ((*got > 0 || (last && carry > 0)) && matcher.Found(data, n, !dropped, last)) {
      found = true;
      break;
    }
    if (last) break;
    const size_t keep = std::min(carry_max, n);
    std::memmove(data, data + n - keep, keep);
    dropped = dropped || keep < n;
    carry = keep;
  }
  Result<void> closed = file.Close();
  if (!closed) {
    sink.Failed(path, closed.error());
    return;
  }
  if (found != tests.text_exclude) sink.Listed(path);
}

// Nothing met inside an archive is an error line: a file that is no archive,
// a truncated or malformed one only ends the walk. A file that cannot be
// opened or read is one line, and the entries listed before a failed read
// stay.
void ListArchive(FileAccess& files, const Text& path, const FileTests& tests, ReportSink& sink) {
  Result<std::unique_ptr<InputFile>> opened = files.OpenRead(path);
  if (!opened) {
    if (opened.error() != kNotRegularFile) sink.Failed(path, opened.error());
    return;
  }
  InputFile& archive = **opened;
  if (!sink.TakesArchive(archive.Size())) {
    (void)archive.Close();
    return;
  }
  Text item = path + u'/';
  const size_t prefix = item.size();
  Text test_name;
  const CodePage& page = SystemCodePage();
  Result<void> walked = WalkZipEntries(archive, [&](std::string_view stored_name) {
    item.resize(prefix);
    item += page.Decode(stored_name);
    test_name = EntryBaseName(TextView(item).substr(prefix));
    LowerInPlace(test_name);
    if (Selected(tests.mask && tests.mask->Matches(test_name), tests.mask_exclude)) {
      sink.ListedEntry(item, stored_name);
    }
  });
  Result<void> closed = archive.Close();
  if (!walked) {
    sink.Failed(path, walked.error());
  } else if (!closed) {
    sink.Failed(path, closed.error());
  }
}

}  // namespace quorvex
