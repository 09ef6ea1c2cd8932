// The file system of a POSIX system behind the program's drive-form paths.
#pragma once

#include <sys/types.h>

#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/file_system.h"

namespace quorvex {

// errno as the program's error number. missing_directory: for ENOENT, whether
// the file's directory is missing too (76 instead of 53).
int ErrorNumberOf(int error_code, bool missing_directory = false);

class PosixFileSystem : public FileSystem {
 public:
  // The machine's drives, or a table of the caller's (tests).
  PosixFileSystem();
  explicit PosixFileSystem(std::vector<Drive> drives);
  ~PosixFileSystem() override;
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;

  std::unique_ptr<DirListing> OpenListing(const Text& directory, bool is_start) override;
  Result<uint64_t> FileLength(const Text& path) override;
  Result<std::unique_ptr<InputFile>> OpenRead(const Text& path) override;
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
  Result<std::string> ToPosix(const Text& path);
  Text FromPosix(const std::string& posix_path);  // relative to the working directory

 private:
  const Drive* FindDrive(char16_t letter) const;
  int ErrorFor(int error_code, const std::string& posix_path) const;
  int ErrorFor(int error_code, const Text& path);
  // Whether path names an entry of the directory being listed; its name then.
  bool InListedDirectory(const Text& path, std::string& name) const;
  bool StillBelowItsParent(const Text& directory, const std::string& posix, int fd);
  // open() of a directory whose path may be longer than the system takes.
  int OpenDirectory(const std::string& posix, int flags);
  void ForgetDeepDirectory();

  std::vector<Drive> drives_;
  std::map<char16_t, Text> current_;  // drive letter -> current directory
  Text listed_directory_;             // the directory of the open listing
  size_t listed_posix_length_ = 0;
  // Device and inode of each directory listed since the last start, by the
  // hash of its path.
  std::unordered_map<size_t, std::pair<dev_t, ino_t>> listed_identities_;
  int listed_fd_ = -1;
  // The last directory reached component by component (its path is longer
  // than PATH_MAX), so that the next one below it is a step away.
  std::mutex deep_mutex_;
  std::string deep_path_;
  int deep_fd_ = -1;
};

}  // namespace quorvex
