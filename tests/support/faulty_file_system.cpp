/*
 * Looks up a fault by operation and path before each call it can make fail, and returns that
 * fault's error, or nullptr for a listing, without asking the real file system. Where no fault
 * matches, the call is forwarded. Read and close faults act later, so a successfully opened file
 * that has one is wrapped in FaultyInputFile. ForWorkers gives the workers a copy of the fault
 * list, while files opened directly point into the list of the FaultyFileSystem itself.
 */
#include "tests/support/faulty_file_system.h"

#include <algorithm>

namespace quorvex {
namespace {

// An open file that fails at a set position or on closing. A null fault leaves its operation to
// the real file.
class FaultyInputFile : public ForwardingInputFile {
 public:
  FaultyInputFile(std::unique_ptr<InputFile> real, const Fault* read_fault,
                  const Fault* close_fault)
      : ForwardingInputFile(std::move(real)), read_fault_(read_fault), close_fault_(close_fault) {}

  Result<size_t> Read(uint8_t* buffer, size_t max) override {
    if (read_fault_) {
      uint64_t pos = Position();
      if (pos >= read_fault_->after_bytes) return FileError{read_fault_->error};
      // Shortens the read so that it ends just before the fault. With after_bytes 10, position 8
      // and max 4, it reads 2 bytes, and the next Read, at position 10, fails.
      max = static_cast<size_t>(std::min<uint64_t>(max, read_fault_->after_bytes - pos));
    }
    return real().Read(buffer, max);
  }
  Result<size_t> ReadAt(uint64_t offset, uint8_t* buffer, size_t n) override {
    if (read_fault_) {
      // Judged by the offset asked for, not by Position: with after_bytes 10, offset 6 and n 8
      // give at most 4 bytes, and offset 10 fails.
      if (offset >= read_fault_->after_bytes) return FileError{read_fault_->error};
      n = static_cast<size_t>(std::min<uint64_t>(n, read_fault_->after_bytes - offset));
    }
    return real().ReadAt(offset, buffer, n);
  }
  Result<void> Close() override {
    // The real file is closed even when a fault is reported, so the injected error does not leave
    // it open.
    Result<void> closed = real().Close();
    if (close_fault_) return FileError{close_fault_->error};
    return closed;
  }

 private:
  // Both point into the fault list of whoever opened the file. That list must stay unchanged and
  // alive while the file is in use, so Add and Clear have to wait until it is gone.
  const Fault* read_fault_;
  const Fault* close_fault_;
};

const Fault* FindFault(const std::vector<Fault>& faults, FsOperation operation, const Text& path) {
  for (const Fault& f : faults) {
    // The first match wins, so a later fault for the same operation and path has no effect until
    // Clear.
    if (f.operation == operation && f.path == path) return &f;
  }
  return nullptr;
}

// A faulty file for a path, or the real one where no read or close fault is
// set for it.
std::unique_ptr<InputFile> WithFaults(std::unique_ptr<InputFile> file,
                                      const std::vector<Fault>& faults, const Text& path) {
  const Fault* read = FindFault(faults, FsOperation::kRead, path);
  const Fault* close = FindFault(faults, FsOperation::kClose, path);
  // Either fault alone is enough for the wrapper; the one not set is passed on as null.
  if (!read && !close) return file;
  return std::make_unique<FaultyInputFile>(std::move(file), read, close);
}

// The workers' side: a copy of the faults, which nothing changes while they
// read it, over the real file system's own workers' side.
class FaultyConcurrentFiles : public ConcurrentFiles {
 public:
  FaultyConcurrentFiles(std::shared_ptr<ConcurrentFiles> real, std::vector<Fault> faults)
      : real_(std::move(real)), faults_(std::move(faults)) {}

  std::shared_ptr<DirectoryHold> Hold(const DirListing& listing) override {
    return real_->Hold(listing);
  }
  Result<uint64_t> FileLength(const Text& path, const DirectoryHold* in) override {
    if (const Fault* f = FindFault(faults_, FsOperation::kLength, path)) return FileError{f->error};
    return real_->FileLength(path, in);
  }
  Result<std::unique_ptr<InputFile>> OpenRead(const Text& path, const DirectoryHold* in) override {
    if (const Fault* f = FindFault(faults_, FsOperation::kOpen, path)) return FileError{f->error};
    Result<std::unique_ptr<InputFile>> file = real_->OpenRead(path, in);
    // An open that really failed keeps its own error, and there is no file to wrap.
    if (!file) return file;
    return WithFaults(std::move(file.value()), faults_, path);
  }
  int SpareDescriptors() override { return real_->SpareDescriptors(); }
  bool ListsDirectories() override { return real_->ListsDirectories(); }
  std::unique_ptr<DirListing> OpenListing(const Text& directory, bool is_start) override {
    if (FindFault(faults_, FsOperation::kList, directory)) return nullptr;
    return real_->OpenListing(directory, is_start);
  }

 private:
  std::shared_ptr<ConcurrentFiles> real_;
  // Files opened here point into this copy, so they must not outlive this object.
  const std::vector<Fault> faults_;
};

}  // namespace

const Fault* FaultyFileSystem::Find(FsOperation operation, const Text& path) const {
  return FindFault(faults_, operation, path);
}

std::shared_ptr<ConcurrentFiles> FaultyFileSystem::ForWorkers() {
  std::shared_ptr<ConcurrentFiles> real_files = real().ForWorkers();
  if (!real_files) return nullptr;
  // Faults added or cleared after this call do not reach the workers' side already handed out.
  return std::make_shared<FaultyConcurrentFiles>(std::move(real_files), faults_);
}

std::unique_ptr<DirListing> FaultyFileSystem::OpenListing(const Text& directory, bool is_start) {
  if (Find(FsOperation::kList, directory)) return nullptr;
  return real().OpenListing(directory, is_start);
}

std::unique_ptr<DirListing> FaultyFileSystem::OpenListingAside(const Text& directory) {
  if (Find(FsOperation::kList, directory)) return nullptr;
  return real().OpenListingAside(directory);
}

Result<uint64_t> FaultyFileSystem::FileLength(const Text& path) {
  if (const Fault* f = Find(FsOperation::kLength, path)) return FileError{f->error};
  return real().FileLength(path);
}

Result<std::unique_ptr<InputFile>> FaultyFileSystem::OpenRead(const Text& path) {
  if (const Fault* f = Find(FsOperation::kOpen, path)) return FileError{f->error};
  return WithFileFaults(real().OpenRead(path), path);
}

Result<std::unique_ptr<InputFile>> FaultyFileSystem::WithFileFaults(
    Result<std::unique_ptr<InputFile>> file, const Text& path) const {
  if (!file) return file;
  return WithFaults(std::move(file.value()), faults_, path);
}

Result<Text> FaultyFileSystem::CurrentDirectory(char16_t drive_letter) {
  // Builds the key that a fault is matched against: u'd' becomes "d:".
  Text drive{drive_letter, u':'};
  if (const Fault* f = Find(FsOperation::kCurrentDirectory, drive)) return FileError{f->error};
  return real().CurrentDirectory(drive_letter);
}

Result<void> FaultyFileSystem::MakeCurrent(const Text& directory) {
  if (const Fault* f = Find(FsOperation::kMakeCurrent, directory)) return FileError{f->error};
  return real().MakeCurrent(directory);
}

Result<std::unique_ptr<InputFile>> FaultyFileSystem::OpenReadHere(const Text& path) {
  if (const Fault* f = Find(FsOperation::kOpenReadHere, path)) return FileError{f->error};
  return WithFileFaults(real().OpenReadHere(path), path);
}

Result<void> FaultyFileSystem::ReplaceFile(const Text& path, const std::string& contents) {
  if (const Fault* f = Find(FsOperation::kReplaceFile, path)) return FileError{f->error};
  return real().ReplaceFile(path, contents);
}

}  // namespace quorvex
