// The file system of a POSIX system behind the program's drive-form paths.
#pragma once

#include <sys/types.h>

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/file_system.h"

namespace quorvex {

// errno as the program's error number. missing_directory: for ENOENT, whether
// the file's directory is missing too (76 instead of 53).
int ErrorNumberOf(int error_code, bool missing_directory = false);

// A directory whose listing is open: files in it are reached relative to its
// descriptor, one name to resolve instead of the whole path.
struct ListedPlace {
  int fd = -1;
  Text directory;           // drive form, ending in "\"
  size_t posix_length = 0;  // of its POSIX path
};

// Device and inode of each directory a walk listed since its start, by the
// hash of its path. The listings of one walk may be opened on many threads:
// the hashes are spread over parts with a lock each, so that they seldom
// wait for one another.
class ListedIdentities {
 public:
  void Clear();
  void Record(const Text& directory, dev_t device, ino_t inode);
  std::optional<std::pair<dev_t, ino_t>> Find(const Text& directory) const;

 private:
  struct Part {
    mutable std::mutex mutex;
    std::unordered_map<size_t, std::pair<dev_t, ino_t>> by_path;
  };
  static constexpr size_t kParts = 64;
  const Part& PartOf(size_t key) const { return parts_[key % kParts]; }
  Part& PartOf(size_t key) { return parts_[key % kParts]; }
  std::array<Part, kParts> parts_;
};

class PosixFileSystem : public FileSystem {
 public:
  // The machine's drives, or a table of the caller's (tests).
  PosixFileSystem();
  explicit PosixFileSystem(std::vector<Drive> drives);
  ~PosixFileSystem() override;
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;

  std::unique_ptr<DirListing> OpenListing(const Text& directory, bool is_start) override;
  std::unique_ptr<DirListing> OpenListingAside(const Text& directory) override;
  Result<uint64_t> FileLength(const Text& path) override;
  Result<std::unique_ptr<InputFile>> OpenRead(const Text& path) override;
  LengthAndOpen LengthThenOpen(const Text& path, uint64_t open_from, bool listed_regular) override;
  std::shared_ptr<ConcurrentFiles> ForWorkers() override;
  std::vector<Drive> Drives() override { return drives_; }
  Result<Text> CurrentDirectory(char16_t drive_letter) override;
  Result<void> MakeCurrent(const Text& directory) override;
  char16_t WorkingDrive() override;
  Result<std::string> ToSystemPath(const Text& path) override;
  Text DriveFormOfSystemPath(const Text& typed) override;
  Text ExecutablePath() override;
  Result<std::unique_ptr<InputFile>> OpenReadHere(const Text& path) override;
  Result<void> ReplaceFile(const Text& path, const std::string& contents) override;
  bool EntryExists(const Text& path) override;
  bool CanCreateIn(const Text& directory) override;
  Text UserSettingsDirectory() override;
  Result<void> MakeDirectories(const Text& directory) override;

  // Translation between the two forms of a path.
  Result<std::string> ToPosix(const Text& path) const;
  Text FromPosix(const std::string& posix_path);  // relative to the working directory

  // OpenListing with the identities of the walk's directories kept in
  // identities; place: where the listing's files are reached. Many threads
  // may list at once with the same identities (the workers' copy of the file
  // system, reading a walk's listings ahead).
  std::unique_ptr<DirListing> ListWith(const Text& directory, bool is_start,
                                       ListedIdentities& identities, ListedPlace& place,
                                       std::shared_ptr<std::atomic<bool>> open);

  // FileLength and OpenRead, with the files of place (if any) reached through
  // its descriptor. They change nothing, so the workers' copy of the file
  // system serves many threads at once.
  Result<uint64_t> LengthIn(const Text& path, const ListedPlace* place) const;
  Result<std::unique_ptr<InputFile>> OpenIn(const Text& path, const ListedPlace* place) const;
  LengthAndOpen LengthThenOpenIn(const Text& path, uint64_t open_from, const ListedPlace* place,
                                 bool listed_regular) const;

 private:
  const Drive* FindDrive(char16_t letter) const;
  int ErrorFor(int error_code, const std::string& posix_path) const;
  int ErrorFor(int error_code, const Text& path) const;
  // Whether path names an entry of the listed directory; its name then.
  bool InListedDirectory(const ListedPlace& place, const Text& path, std::string& name) const;
  // Where a file is looked at and opened: by its name in the listed
  // directory, or by its POSIX path.
  struct FilePlace {
    const ListedPlace* listed = nullptr;
    std::string name;  // the name in listed, else the POSIX path
  };
  Result<FilePlace> PlaceOfFile(const Text& path, const ListedPlace* place) const;
  // The open of a regular file just looked at (or seen as one by its
  // listing), and the look on the open descriptor: kNotRegular for anything
  // else. more_flags: O_NOFOLLOW, where a link is not to be followed.
  Result<std::unique_ptr<InputFile>> OpenLookedAt(const Text& path, const FilePlace& at,
                                                  int more_flags = 0) const;
  const ListedPlace* Listed() const {
    return listed_open_ && listed_open_->load() ? &listed_ : nullptr;
  }
  bool StillBelowItsParent(const Text& directory, const std::string& posix, int fd,
                           const ListedIdentities& identities);
  // open() of a directory whose path may be longer than the system takes.
  int OpenDirectory(const std::string& posix, int flags);
  void ForgetDeepDirectory();
  // The workers' copy: the drives and current directories as they are now.
  struct Snapshot {};
  PosixFileSystem(Snapshot, const PosixFileSystem& of)
      : drives_(of.drives_), current_(of.current_) {}

  std::vector<Drive> drives_;
  std::map<char16_t, Text> current_;                // drive letter -> current directory
  ListedPlace listed_;                              // the directory of the last listing opened
  std::shared_ptr<std::atomic<bool>> listed_open_;  // whether that listing is still open
  ListedIdentities listed_identities_;
  // The last directory reached component by component (its path is longer
  // than PATH_MAX), so that the next one below it is a step away.
  std::mutex deep_mutex_;
  std::string deep_path_;
  int deep_fd_ = -1;
};

}  // namespace quorvex
