// The file system of Windows behind the program's drive-form paths, through
// the system's "A" functions: names and paths in the ANSI code page, the
// per-drive current directories that Windows itself keeps.
#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"

namespace quorvex {

// A Windows error code as the program's error number.
int ErrorNumberOfWindowsError(unsigned long code);

// Where the reparse point of a directory leads elsewhere (a junction, a
// directory symbolic link, or a tag that the listing does not give), so that
// a walk does not enter it. attributes: of the entry itself; tag: the
// listing's reparse tag, 0 when it gives none.
bool IsNotEnteredDirectory(unsigned long attributes, unsigned long tag);

class WindowsFileSystem : public FileSystem {
 public:
  WindowsFileSystem();

  std::unique_ptr<DirListing> OpenListing(const Text& directory, bool is_start) override;
  // A listing keeps nothing of a walk here.
  std::unique_ptr<DirListing> OpenListingAside(const Text& directory) override {
    return OpenListing(directory, true);
  }
  Result<uint64_t> FileLength(const Text& path) override;
  Result<std::unique_ptr<InputFile>> OpenRead(const Text& path) override;
  std::shared_ptr<ConcurrentFiles> ForWorkers() override;
  std::vector<Drive> Drives() override;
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

  // A path as the system understands it (relative to the current directory,
  // rooted on the current drive, or in drive form) made absolute; in drive
  // form with a lower-case letter, or as the system gives it when that is no
  // drive form (a network path).
  Text FullPath(const Text& path);
};

}  // namespace quorvex
