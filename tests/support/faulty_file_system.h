// A file system that fails on demand: wraps a real one and makes a chosen
// operation on a chosen path fail with a chosen error number, for the faults
// a test cannot make for real (a device error in the middle of a file, a
// refused length query, an unreadable drive).
#pragma once

#include <vector>

#include "tests/support/forwarding_file_system.h"

namespace quorvex {

enum class FsOperation {
  kList,              // OpenListing, OpenListingAside give nullptr (the error number is unused)
  kLength,            // FileLength
  kOpen,              // OpenRead
  kRead,              // Read/ReadAt, once `after_bytes` bytes have been read
  kClose,             // Close (of a file from OpenRead or OpenReadHere)
  kCurrentDirectory,  // CurrentDirectory; path is the drive: "d:"
  kMakeCurrent,       // MakeCurrent
  kOpenReadHere,
  kReplaceFile,
};

struct Fault {
  FsOperation operation;
  Text path;
  int error = 57;
  uint64_t after_bytes = 0;
};

class FaultyFileSystem : public ForwardingFileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& real) : ForwardingFileSystem(real) {}

  void Add(Fault fault) { faults_.push_back(std::move(fault)); }
  void Clear() { faults_.clear(); }

  std::unique_ptr<DirListing> OpenListing(const Text& directory, bool is_start) override;
  std::unique_ptr<DirListing> OpenListingAside(const Text& directory) override;
  Result<uint64_t> FileLength(const Text& path) override;
  Result<std::unique_ptr<InputFile>> OpenRead(const Text& path) override;
  // The same faults for the workers of a search, as they stand now.
  std::shared_ptr<ConcurrentFiles> ForWorkers() override;
  Result<Text> CurrentDirectory(char16_t drive_letter) override;
  Result<void> MakeCurrent(const Text& directory) override;
  Result<std::unique_ptr<InputFile>> OpenReadHere(const Text& path) override;
  Result<void> ReplaceFile(const Text& path, const std::string& contents) override;

 private:
  const Fault* Find(FsOperation operation, const Text& path) const;
  // The file with the read and close faults for its path.
  Result<std::unique_ptr<InputFile>> WithFileFaults(Result<std::unique_ptr<InputFile>> file,
                                                    const Text& path) const;

  std::vector<Fault> faults_;
};

}  // namespace quorvex
