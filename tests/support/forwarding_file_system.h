// A file system, and an open file, that hand every operation to a real one.
// Wrappers that change a few operations (injected faults, a test that changes
// the tree at chosen moments, a read recorder) derive from these and override
// only those.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace quorvex {

// Owns the wrapped file and keeps no position or size of its own, so sequential reads, Skip and
// Position stay in step through the real file. A derived class that overrides one operation leaves
// the others as they are.
class ForwardingInputFile : public InputFile {
 public:
  // Takes over the file, which must not be null, since the methods dereference it without a check.
  explicit ForwardingInputFile(std::unique_ptr<InputFile> real) : real_(std::move(real)) {}

  Result<size_t> Read(uint8_t* buffer, size_t max) override { return real_->Read(buffer, max); }
  // Goes straight to the real ReadAt and not through Read, so a wrapper that alters reading has to
  // override both.
  Result<size_t> ReadAt(uint64_t offset, uint8_t* buffer, size_t n) override {
    return real_->ReadAt(offset, buffer, n);
  }
  void Skip(uint64_t n) override { real_->Skip(n); }
  bool AtEnd() const override { return real_->AtEnd(); }
  uint64_t Position() const override { return real_->Position(); }
  uint64_t Size() const override { return real_->Size(); }
  Result<void> Close() override { return real_->Close(); }

 protected:
  // Lets an override reach the wrapped file after its own checks, as FaultyInputFile does.
  InputFile& real() { return *real_; }

 private:
  std::unique_ptr<InputFile> real_;
};

// Holds the real file system by reference, so that one must outlive the wrapper. ForWorkers is not
// forwarded here: the real one's workers' side would know nothing of a wrapper's changes, which is
// why FaultyFileSystem builds its own.
class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& real) : real_(real) {}

  std::unique_ptr<DirListing> OpenListing(const Text& directory, bool is_start) override {
    return real_.OpenListing(directory, is_start);
  }
  // Independent of OpenListing above: a wrapper that changes listings must override both, as
  // FaultyFileSystem does. The same holds for OpenRead and OpenReadHere.
  std::unique_ptr<DirListing> OpenListingAside(const Text& directory) override {
    return real_.OpenListingAside(directory);
  }
  Result<uint64_t> FileLength(const Text& path) override { return real_.FileLength(path); }
  Result<std::unique_ptr<InputFile>> OpenRead(const Text& path) override {
    return real_.OpenRead(path);
  }
  std::vector<Drive> Drives() override { return real_.Drives(); }
  Result<Text> CurrentDirectory(char16_t drive_letter) override {
    return real_.CurrentDirectory(drive_letter);
  }
  Result<void> MakeCurrent(const Text& directory) override { return real_.MakeCurrent(directory); }
  char16_t WorkingDrive() override { return real_.WorkingDrive(); }
  Result<std::string> ToSystemPath(const Text& path) override { return real_.ToSystemPath(path); }
  Text DriveFormOfSystemPath(const Text& typed) override {
    return real_.DriveFormOfSystemPath(typed);
  }
  Text ExecutablePath() override { return real_.ExecutablePath(); }
  Result<std::unique_ptr<InputFile>> OpenReadHere(const Text& path) override {
    return real_.OpenReadHere(path);
  }
  Result<void> ReplaceFile(const Text& path, const std::string& contents) override {
    return real_.ReplaceFile(path, contents);
  }
  bool EntryExists(const Text& path) override { return real_.EntryExists(path); }
  bool CanCreateIn(const Text& directory) override { return real_.CanCreateIn(directory); }
  Text UserSettingsDirectory() override { return real_.UserSettingsDirectory(); }
  Result<void> MakeDirectories(const Text& directory) override {
    return real_.MakeDirectories(directory);
  }

 protected:
  FileSystem& real() { return real_; }

 private:
  FileSystem& real_;
};

}  // namespace quorvex
