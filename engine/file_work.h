// The per-file work of a search (the length query, the contained-text test,
// the listing of an archive) as functions of their inputs alone: they touch
// no list and no control, and tell what they found to a sink in the order
// the run appends it. The engine's thread and the workers run the same code.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/text.h"
#include "engine/contained_text.h"
#include "engine/mask_match.h"
#include "platform/file_system.h"

namespace quorvex {

// How the work reaches files: the FileSystem on the engine's thread, its
// ConcurrentFiles on a worker.
class FileAccess {
 public:
  virtual ~FileAccess() = default;
  virtual Result<uint64_t> FileLength(const Text& path) = 0;
  virtual Result<std::unique_ptr<InputFile>> OpenRead(const Text& path) = 0;
  virtual LengthAndOpen LengthThenOpen(const Text& path, uint64_t open_from,
                                       bool listed_regular) = 0;
};

// Receives what the work found: an item to list, or an error for a path.
class ReportSink {
 public:
  virtual ~ReportSink() = default;
  virtual void Listed(const Text& item) = 0;
  virtual void Failed(const Text& path, int error) = 0;
  // A failure of the archive step: no line when the one before is for the
  // same file (the hit step could not open it either). closing: the close.
  virtual void FailedOnce(const Text& path, int error, bool closing) = 0;
  // An archive entry to list: item is the archive's path, "/" and the entry's
  // name as stored, decoded through the code page. False ends the archive's
  // walk (the lists reached the cap).
  virtual bool ListedEntry(const Text& item, std::string_view stored_name) = 0;
  // Whether a stop was requested: the archive step is not begun, and an
  // archive's walk ends before its next entry.
  virtual bool Stopped() { return false; }
  // The opened file as it is to be read: on the engine's thread with a pass
  // of events every 16 MiB.
  virtual std::unique_ptr<InputFile> Pace(std::unique_ptr<InputFile> file, const Text& /*path*/) {
    return file;
  }
  // Whether to go on with an archive, or a file to search, of this size once
  // it is open. A worker leaves a large one to the engine's thread, which
  // reports as it reads (and alone may let window events run inside a file).
  virtual bool TakesArchive(uint64_t /*size*/) { return true; }
  virtual bool TakesContents(uint64_t /*size*/) { return true; }
};

// What a run tests files by.
struct FileTests {
  const ContainedText* matcher = nullptr;  // the search text's forms
  size_t text_length = 0;                  // of SearchText
  bool text_exclude = false;
  const CompiledMask* mask = nullptr;  // archive entries; nullptr: invalid mask
  bool mask_exclude = false;
};

// The hit step of a selected file with a search text: its length, then its
// contents when it is at least as long as the text. listed_regular: the hint
// of the listing the file was found in (DirEntry::regular).
void TestFile(FileAccess& files, const Text& path, const FileTests& tests,
              std::vector<uint8_t>& buffer, ReportSink& sink, bool listed_regular);

// The contained-text test of one file (SucheDrinnen).
void TestContents(FileAccess& files, const Text& path, const FileTests& tests,
                  std::vector<uint8_t>& buffer, ReportSink& sink);
// The same with the file's open already done.
void TestOpened(Result<std::unique_ptr<InputFile>> opened, const Text& path, const FileTests& tests,
                std::vector<uint8_t>& buffer, ReportSink& sink);

// The entries of one archive that pass the mask (ListZipEntries).
void ListArchive(FileAccess& files, const Text& path, const FileTests& tests, ReportSink& sink);

}  // namespace quorvex
