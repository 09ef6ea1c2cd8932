#include "tests/support/faulty_file_system.h"

#include <algorithm>

namespace quorvex {
namespace {

class FaultyInputFile : public ForwardingInputFile {
 public:
  FaultyInputFile(std::unique_ptr<InputFile> real, const Fault* read_fault,
                  const Fault* close_fault)
      : ForwardingInputFile(std::move(real)), read_fault_(read_fault), close_fault_(close_fault) {}

  Result<size_t> Read(uint8_t* buffer, size_t max) override {
    if (read_fault_) {
      uint64_t pos = Position();
      if (pos >= read_fault_->after_bytes) return FileError{read_fault_->error};
      max = static_cast<size_t>(std::min<uint64_t>(max, read_fault_->after_bytes - pos));
    }
    return real().Read(buffer, max);
  }
  Result<size_t> ReadAt(uint64_t offset, uint8_t* buffer, size_t n) override {
    if (read_fault_) {
      if (offset >= read_fault_->after_bytes) return FileError{read_fault_->error};
      n = static_cast<size_t>(std::min<uint64_t>(n, read_fault_->after_bytes - offset));
    }
    return real().ReadAt(offset, buffer, n);
  }
  Result<void> Close() override {
    Result<void> closed = real().Close();
    if (close_fault_) return FileError{close_fault_->error};
    return closed;
  }

 private:
  const Fault* read_fault_;
  const Fault* close_fault_;
};

}  // namespace

const Fault* FaultyFileSystem::Find(FsOperation operation, const Text& path) const {
  for (const Fault& f : faults_) {
    if (f.operation == operation && f.path == path) return &f;
  }
  return nullptr;
}

std::unique_ptr<DirListing> FaultyFileSystem::OpenListing(const Text& directory, bool is_start) {
  if (Find(FsOperation::kList, directory)) return nullptr;
  return real().OpenListing(directory, is_start);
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
  const Fault* read = Find(FsOperation::kRead, path);
  const Fault* close = Find(FsOperation::kClose, path);
  if (!read && !close) return file;
  return std::unique_ptr<InputFile>(
      std::make_unique<FaultyInputFile>(std::move(file.value()), read, close));
}

Result<Text> FaultyFileSystem::CurrentDirectory(char16_t drive_letter) {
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
