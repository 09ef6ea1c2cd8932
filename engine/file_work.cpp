#include "engine/file_work.h"

#include <algorithm>
#include <cstring>

#include "base/code_page.h"
#include "engine/paced_input_file.h"
#include "engine/zip_entries.h"
#include "engine/zip_reader.h"

namespace quorvex {
namespace {

constexpr size_t kChunk = 65526;

}  // namespace

// A file at least as long as the text is searched; a shorter one cannot
// contain it, is never read, and is listed only when the test is inverted.
void TestFile(FileAccess& files, const Text& path, const FileTests& tests,
              std::vector<uint8_t>& buffer, ReportSink& sink, bool listed_regular) {
  LengthAndOpen looked = files.LengthThenOpen(path, tests.text_length, listed_regular);
  const Result<uint64_t>& length = looked.length;
  if (!length) {
    if (!length.not_regular()) sink.Failed(path, length.error());
    return;
  }
  if (length.value() >= tests.text_length) {
    TestOpened(std::move(looked.file), path, tests, buffer, sink);
  } else if (tests.text_exclude) {
    sink.Listed(path);
  }
}

void TestContents(FileAccess& files, const Text& path, const FileTests& tests,
                  std::vector<uint8_t>& buffer, ReportSink& sink) {
  TestOpened(files.OpenRead(path), path, tests, buffer, sink);
}

void TestOpened(Result<std::unique_ptr<InputFile>> opened, const Text& path, const FileTests& tests,
                std::vector<uint8_t>& buffer, ReportSink& sink) {
  const ContainedText& matcher = *tests.matcher;
  if (!opened) {
    if (!opened.not_regular()) sink.Failed(path, opened.error());
    return;
  }
  if (!sink.TakesContents((*opened)->Size())) {
    (void)(*opened)->Close();
    return;
  }
  // A stop during a long file leaves it unread: it is not listed, whatever
  // TextExclude says, and no error line is written. A file of at most the
  // bytes read between two ticks is read to its end before a tick could
  // come (its reads never pass its size), so it is read as it is.
  const bool short_file = (*opened)->Size() <= PacedInputFile::kReadBetweenTicks;
  std::unique_ptr<InputFile> paced =
      short_file ? std::move(*opened) : sink.Pace(std::move(*opened), path);
  InputFile& file = *paced;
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
      if (!got.left_unread()) sink.Failed(path, got.error());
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
// stay; where the hit step has just written the line for the same file, it
// is not written twice. A stop ends the walk before the next entry, the cap
// after the entry that reached it; every 16 MiB read, events run as inside a
// searched file.
void ListArchive(FileAccess& files, const Text& path, const FileTests& tests, ReportSink& sink) {
  if (sink.Stopped()) return;
  Result<std::unique_ptr<InputFile>> opened = files.OpenRead(path);
  if (!opened) {
    if (!opened.not_regular()) sink.FailedOnce(path, opened.error(), false);
    return;
  }
  if (!sink.TakesArchive((*opened)->Size())) {
    (void)(*opened)->Close();
    return;
  }
  std::unique_ptr<InputFile> paced = sink.Pace(std::move(*opened), path);
  InputFile& archive = *paced;
  Text item = path + u'/';
  const size_t prefix = item.size();
  Text test_name;
  const CodePage& page = SystemCodePage();
  Result<void> walked = WalkZipEntries(archive, [&](std::string_view stored_name) {
    if (sink.Stopped()) return false;
    item.resize(prefix);
    item += page.Decode(stored_name);
    test_name = EntryBaseName(TextView(item).substr(prefix));
    LowerInPlace(test_name);
    if (!Selected(tests.mask && tests.mask->Matches(test_name), tests.mask_exclude)) return true;
    return sink.ListedEntry(item, stored_name);
  });
  Result<void> closed = archive.Close();
  if (!walked) {
    if (!walked.left_unread()) sink.FailedOnce(path, walked.error(), false);
  } else if (!closed) {
    sink.FailedOnce(path, closed.error(), true);
  }
}

}  // namespace quorvex
