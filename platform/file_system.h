// The file system as the program sees it: drive-form paths
// ("c:\home\anna\briefe\"), error numbers instead of errno, and only the
// operations the search, the folder selection and the settings need. The
// POSIX implementation lives in posix_file_system.*, a fault-injecting
// wrapper for tests in tests/support/faulty_file_system.*.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/result.h"
#include "base/text.h"

namespace quorvex {

enum class EntryKind : uint8_t {
  kFile,
  kDirectory,            // queued by a recursive search
  kDirectoryNotEntered,  // a link to a directory, a kernel pseudo file system
};

struct DirEntry {
  Text name;  // as the listing gives it, "." and ".." included
  EntryKind kind = EntryKind::kFile;
  // The listing itself saw a regular file (not a link, a device or a FIFO):
  // a hint that lets its open come before the look at its type.
  bool regular = false;
};

class DirListing {
 public:
  virtual ~DirListing() = default;
  // Fills *entry with the next entry; false when there is none.
  virtual bool Next(DirEntry& entry) = 0;
};

// A regular file open for reading. It never reads past the size it had when
// it was opened, so a growing file or a device cannot hold a search.
class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to max bytes at the read position; 0 at the end.
  virtual Result<size_t> Read(uint8_t* buffer, size_t max) = 0;
  // Reads up to n bytes at offset without moving the read position.
  virtual Result<size_t> ReadAt(uint64_t offset, uint8_t* buffer, size_t n) = 0;
  // Moves the read position forward without reading (clamped to the size).
  virtual void Skip(uint64_t n) = 0;
  virtual bool AtEnd() const = 0;
  virtual uint64_t Position() const = 0;
  virtual uint64_t Size() const = 0;  // the size found at open
  virtual Result<void> Close() = 0;
};

// The length query of a file and, for a file at least as long as asked, its
// open: what FileLength and then OpenRead give, asked together so that a file
// system may look at the file once for both.
struct LengthAndOpen {
  Result<uint64_t> length;
  // The open's outcome; a null file when it was not opened (the length query
  // failed or found the file shorter).
  Result<std::unique_ptr<InputFile>> file = std::unique_ptr<InputFile>();
};

// What the workers keep of a listed directory to reach its files as the
// FileSystem does while that listing is the one open. It lives apart from
// the listing, as long as the jobs that need it.
class DirectoryHold {
 public:
  virtual ~DirectoryHold() = default;
};

// The length query and the open of a FileSystem for the workers of a search
// that runs on several threads: any number of threads may call them at once.
// Each answers as the FileSystem would, with the current directory of every
// drive as it stood when this was made. in: the hold on the directory the
// file was listed in, nullptr for a path found elsewhere.
class ConcurrentFiles {
 public:
  virtual ~ConcurrentFiles() = default;
  // Called on the thread that opened the listing, while it is open; nullptr
  // where the files need no hold.
  virtual std::shared_ptr<DirectoryHold> Hold(const DirListing& listing) = 0;
  virtual Result<uint64_t> FileLength(const Text& path, const DirectoryHold* in) = 0;
  virtual Result<std::unique_ptr<InputFile>> OpenRead(const Text& path,
                                                      const DirectoryHold* in) = 0;
  // FileLength, then OpenRead when the file has at least open_from bytes.
  // listed_regular: the listing's hint (DirEntry::regular); the answers are
  // the same either way.
  virtual LengthAndOpen LengthThenOpen(const Text& path, uint64_t open_from,
                                       const DirectoryHold* in, bool /*listed_regular*/) {
    LengthAndOpen done{FileLength(path, in)};
    if (done.length && *done.length >= open_from) done.file = OpenRead(path, in);
    return done;
  }
  // How many more files and listings the process can have open at once now,
  // so that the workers never take the last ones.
  virtual int SpareDescriptors() = 0;

  // Listings for a walk whose listings are read ahead on other threads:
  // whether they are offered, and the listing of a directory as
  // FileSystem::OpenListing gives it, from any thread at once. The checks
  // that need the directory above (a directory replaced by a link since it
  // was queued, a pseudo file system entered from above) look at the
  // directory as it was listed through this same object, so a walk lists the
  // start first (is_start) and a directory only once its parent is listed.
  virtual bool ListsDirectories() { return false; }
  virtual std::unique_ptr<DirListing> OpenListing(const Text& /*directory*/, bool /*is_start*/) {
    return nullptr;
  }
};

struct Drive {
  char16_t letter;   // 'c'
  std::string root;  // POSIX directory: "/" or "/mnt/d"
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Listing of a directory (a drive-form path ending in "\"), or nullptr when
  // it cannot be listed. is_start: the start directory of a search, which is
  // listed even where a directory found below would not be entered.
  virtual std::unique_ptr<DirListing> OpenListing(const Text& directory, bool is_start) = 0;

  // Listing of a directory for the directory list: as OpenListing gives a
  // start directory, but apart from any walk. A search on one thread lets
  // events run inside its listings, where the directory list may be filled
  // anew; the walk then finds the directories it has listed, and the place
  // it reaches the files of its open listing from, as it left them.
  virtual std::unique_ptr<DirListing> OpenListingAside(const Text& directory) = 0;

  // The length query and the open for other threads; nullptr where this file
  // system serves one thread only, and a search on it then runs on one.
  virtual std::shared_ptr<ConcurrentFiles> ForWorkers() { return nullptr; }

  // Length in bytes of a file by its path.
  virtual Result<uint64_t> FileLength(const Text& path) = 0;

  // Opens a file for reading bytes. kNotRegular for anything that is not
  // a regular file.
  virtual Result<std::unique_ptr<InputFile>> OpenRead(const Text& path) = 0;

  // FileLength, then OpenRead when the file has at least open_from bytes: the
  // same answers, in one step where the system allows it. listed_regular:
  // the hint of the listing the path was found in (DirEntry::regular).
  virtual LengthAndOpen LengthThenOpen(const Text& path, uint64_t open_from,
                                       bool /*listed_regular*/) {
    LengthAndOpen done{FileLength(path)};
    if (done.length && *done.length >= open_from) done.file = OpenRead(path);
    return done;
  }

  // The drives in letter order.
  virtual std::vector<Drive> Drives() = 0;

  // The current directory of a drive in drive form without a trailing
  // backslash except at the root ("c:\home\anna", "d:\").
  virtual Result<Text> CurrentDirectory(char16_t drive_letter) = 0;

  // Makes a directory the current one of its drive; fails when it does not
  // exist or cannot be entered.
  virtual Result<void> MakeCurrent(const Text& directory) = 0;

  // The drive that holds the process's working directory; c when none does.
  virtual char16_t WorkingDrive() = 0;

  // A drive-form path in the system's own form, as the system's functions
  // take it (a POSIX path; the ANSI path on Windows). A relative path is
  // taken against its drive's current directory. Fails for a text that names
  // no path on a drive.
  virtual Result<std::string> ToSystemPath(const Text& path) = 0;

  // The drive form of a text the user gave in the system's own form where
  // that differs from drive form (an absolute POSIX path); empty for any
  // other text and for a path on no drive.
  virtual Text DriveFormOfSystemPath(const Text& typed) = 0;

  // The running executable, in drive form.
  virtual Text ExecutablePath() = 0;

  // The settings file. Only a regular file at the path itself is read or
  // written: a link there is never followed, and a link, a FIFO, a device or
  // a directory at the path is left as it is (kNotRegular).
  //
  // Opens the regular file at path for reading, without blocking.
  virtual Result<std::unique_ptr<InputFile>> OpenReadHere(const Text& path) = 0;
  // Replaces the regular file at path by new contents, or makes it, through a
  // temporary file beside it and a rename where the directory allows it, else
  // in place. An existing file that may not be written is not replaced. No
  // temporary file is left behind, whatever fails.
  virtual Result<void> ReplaceFile(const Text& path, const std::string& contents) = 0;
  // Whether anything stands at path, a link (not followed) included.
  virtual bool EntryExists(const Text& path) = 0;
  // Whether a new file may be made in directory.
  virtual bool CanCreateIn(const Text& directory) = 0;
  // The folder for the program's settings among the user's own
  // ("c:\home\anna\.config\quorvex"); empty when the user has none.
  virtual Text UserSettingsDirectory() = 0;
  // Makes directory and the missing ones above it, each open to its owner
  // only; an existing one is left as it is.
  virtual Result<void> MakeDirectories(const Text& directory) = 0;
};

}  // namespace quorvex
