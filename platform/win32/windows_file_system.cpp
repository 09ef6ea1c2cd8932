#include "platform/win32/windows_file_system.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <random>

#include "platform/bounded_input_file.h"
#include "platform/paths.h"
#include "platform/win32/ansi_text.h"
#include "platform/win32/windows_api.h"

namespace quorvex {
namespace {

bool DriveExists(char16_t letter) {
  letter = LowerDriveLetter(letter);
  if (letter < u'a' || letter > u'z') return false;
  return (GetLogicalDrives() >> (letter - u'a')) & 1;
}

// The ANSI form of a drive-form path for the system. Only drive form is
// taken, and no "/" inside it: a result item with "/" is an archive entry,
// so a path must not be spelt that way even though Windows would take it.
Result<std::string> SystemPath(const Text& path) {
  if (!DriveLetterOf(path)) return FileError{error::kBadFileName};
  if (path.find(u'/') != Text::npos || path.find(u'\0') != Text::npos) {
    return FileError{error::kBadFileName};
  }
  std::optional<std::string> ansi = ToAnsi(path);
  if (!ansi) return FileError{error::kBadFileName};
  return *ansi;
}

// The error number of the last failure on path; a path that is not found
// because its drive is missing names an unavailable device.
int LastError(const Text& path) {
  const DWORD code = GetLastError();
  const bool not_found = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
  if (not_found && !path.empty() && !DriveExists(path[0])) return error::kDeviceUnavailable;
  return ErrorNumberOfWindowsError(code);
}

// "C:\Users\anna\" as the program writes it: "c:\Users\anna".
Text ProgramForm(Text path) {
  if (DriveLetterOf(path)) path[0] = LowerDriveLetter(path[0]);
  if (path.size() > 3 && path.back() == u'\\') path.pop_back();
  return path;
}

// GetFullPathNameA of path, growing the buffer as the system asks.
std::optional<std::string> FullPathOf(const std::string& path) {
  std::string out(MAX_PATH, '\0');
  for (;;) {
    DWORD n = GetFullPathNameA(path.c_str(), static_cast<DWORD>(out.size()), out.data(), nullptr);
    if (n == 0) return std::nullopt;
    if (n < out.size()) {
      out.resize(n);
      return out;
    }
    out.resize(n);
  }
}

bool IsDirectory(const std::string& ansi_path) {
  DWORD attributes = GetFileAttributesA(ansi_path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A file of its own: no directory, no device, and no reparse point (a
// symbolic link, a junction), which would lead to another file.
bool IsPlainFile(DWORD attributes) {
  return !(attributes &
           (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT));
}

class WindowsListing : public DirListing {
 public:
  WindowsListing(HANDLE find, const WIN32_FIND_DATAA& first, std::string directory)
      : find_(find), data_(first), directory_(std::move(directory)) {}
  ~WindowsListing() override { FindClose(find_); }

  bool Next(DirEntry& entry) override {
    if (!first_) {
      // The reparse tag is set by the system only for a reparse point, and
      // not at all by some (wine): it is cleared first, never left from the
      // entry before.
      data_.dwReserved0 = 0;
      if (!FindNextFileA(find_, &data_)) return false;
    }
    first_ = false;
    entry.name = FromAnsi(data_.cFileName);
    entry.kind = KindOf(data_);
    return true;
  }

 private:
  // The directory bit from an attribute query of the entry's path; a query
  // that fails has every bit set, so the entry counts as a directory.
  EntryKind KindOf(const WIN32_FIND_DATAA& data) {
    const std::string_view name(data.cFileName);
    if (name == "." || name == "..") return EntryKind::kDirectory;
    path_.assign(directory_);
    path_ += name;
    const DWORD attributes = GetFileAttributesA(path_.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return EntryKind::kDirectory;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return EntryKind::kFile;
    const DWORD tag = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? data.dwReserved0 : 0;
    return IsNotEnteredDirectory(attributes, tag) ? EntryKind::kDirectoryNotEntered
                                                  : EntryKind::kDirectory;
  }

  HANDLE find_;
  WIN32_FIND_DATAA data_;
  std::string directory_;
  std::string path_;
  bool first_ = true;
};

class WindowsInputFile : public BoundedInputFile {
 public:
  WindowsInputFile(HANDLE file, uint64_t size) : BoundedInputFile(size), file_(file) {}
  ~WindowsInputFile() override {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  }

  Result<void> Close() override {
    HANDLE file = file_;
    file_ = INVALID_HANDLE_VALUE;
    if (file != INVALID_HANDLE_VALUE && !CloseHandle(file)) {
      return FileError{ErrorNumberOfWindowsError(GetLastError())};
    }
    return {};
  }

 protected:
  Result<size_t> ReadOnce(uint64_t offset, uint8_t* buffer, size_t n) override {
    OVERLAPPED place{};
    place.Offset = static_cast<DWORD>(offset);
    place.OffsetHigh = static_cast<DWORD>(offset >> 32);
    const DWORD want = static_cast<DWORD>(std::min<size_t>(n, 1u << 30));
    DWORD got = 0;
    if (ReadFile(file_, buffer, want, &got, &place)) return static_cast<size_t>(got);
    if (GetLastError() == ERROR_HANDLE_EOF) return size_t{0};
    return FileError{ErrorNumberOfWindowsError(GetLastError())};
  }

 private:
  HANDLE file_;
};

Result<void> WriteAll(HANDLE file, const std::string& contents) {
  size_t done = 0;
  while (done < contents.size()) {
    const DWORD want = static_cast<DWORD>(std::min<size_t>(contents.size() - done, 1u << 30));
    DWORD wrote = 0;
    if (!WriteFile(file, contents.data() + done, want, &wrote, nullptr)) {
      return FileError{ErrorNumberOfWindowsError(GetLastError())};
    }
    done += wrote;
  }
  return {};
}

// A temporary file beside path, made new so that nothing is overwritten.
HANDLE NewTemporaryBeside(const std::string& path, std::string& temp, DWORD flags = 0) {
  std::random_device seed;
  for (int attempt = 0; attempt < 16; ++attempt) {
    char suffix[16];
    wsprintfA(suffix, ".%06x", seed() & 0xFFFFFF);
    temp = path + suffix;
    HANDLE file = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | flags, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace

int ErrorNumberOfWindowsError(unsigned long code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
      return error::kFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY:  // a file where a directory was named
      return error::kPathNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return error::kPermissionDenied;
    case ERROR_TOO_MANY_OPEN_FILES:
      return error::kTooManyFiles;
    case ERROR_NOT_READY:
      return error::kDiskNotReady;
    case ERROR_CRC:
    case ERROR_SEEK:
    case ERROR_SECTOR_NOT_FOUND:
      return error::kDiskMediaError;
    case ERROR_GEN_FAILURE:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_IO_DEVICE:
      return error::kDeviceIo;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return error::kBadFileName;
    case ERROR_INVALID_DRIVE:
    case ERROR_DEV_NOT_EXIST:
      return error::kDeviceUnavailable;
    case ERROR_WRITE_PROTECT:
    case ERROR_BUSY:
      return error::kPathFileAccess;
    default:
      return error::kSystemErrorBase + static_cast<int>(code);
  }
}

bool IsNotEnteredDirectory(unsigned long attributes, unsigned long tag) {
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return false;
  }
  // Name surrogates (junctions, symbolic links) stand for another place; other
  // tags (cloud placeholders, deduplicated data) hold the directory's own files.
  return tag == 0 || IsReparseTagNameSurrogate(tag);
}

WindowsFileSystem::WindowsFileSystem() {
  // A drive without a medium fails with "not ready" instead of asking the
  // user through a system dialog.
  SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

std::unique_ptr<DirListing> WindowsFileSystem::OpenListing(const Text& directory, bool) {
  Result<std::string> ansi = SystemPath(directory);
  if (!ansi) return nullptr;
  std::string prefix = *ansi;
  if (prefix.back() != '\\') prefix += '\\';
  WIN32_FIND_DATAA first{};
  HANDLE find = FindFirstFileA((prefix + "*").c_str(), &first);
  if (find == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<WindowsListing>(find, first, std::move(prefix));
}

Result<uint64_t> WindowsFileSystem::FileLength(const Text& path) {
  Result<std::string> ansi = SystemPath(path);
  if (!ansi) return ansi.failure();
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(ansi->c_str(), GetFileExInfoStandard, &data)) {
    return FileError{LastError(path)};
  }
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return kNotRegular;
  if (!(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  }
  // A link's own size is not its file's: ask the file it leads to.
  Result<std::unique_ptr<InputFile>> file = OpenRead(path);
  if (!file) return file.failure();
  const uint64_t size = (*file)->Size();
  (void)(*file)->Close();
  return size;
}

Result<std::unique_ptr<InputFile>> WindowsFileSystem::OpenRead(const Text& path) {
  Result<std::string> ansi = SystemPath(path);
  if (!ansi) return ansi.failure();
  // Others may go on reading, writing and deleting while the search reads.
  HANDLE file = CreateFileA(ansi->c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const int number = LastError(path);
    if (number == 70 && IsDirectory(*ansi)) return kNotRegular;
    return FileError{number};
  }
  // A device (a reserved name such as NUL or COM1), a pipe or a console is
  // not a file to search.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return kNotRegular;
  }
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size)) {
    const int number = ErrorNumberOfWindowsError(GetLastError());
    CloseHandle(file);
    return FileError{number};
  }
  return std::unique_ptr<InputFile>(
      std::make_unique<WindowsInputFile>(file, static_cast<uint64_t>(size.QuadPart)));
}

namespace {

// The workers' view. The length query, the open and the listing keep no
// state of their own (the system keeps the last error per thread), and the
// paths a search hands them are absolute, so the current directories play no
// part.
class WindowsConcurrentFiles : public ConcurrentFiles {
 public:
  bool ListsDirectories() override { return true; }
  std::unique_ptr<DirListing> OpenListing(const Text& directory, bool is_start) override {
    return files_.OpenListing(directory, is_start);
  }
  std::shared_ptr<DirectoryHold> Hold(const DirListing&) override { return nullptr; }
  Result<uint64_t> FileLength(const Text& path, const DirectoryHold*) override {
    return files_.FileLength(path);
  }
  Result<std::unique_ptr<InputFile>> OpenRead(const Text& path, const DirectoryHold*) override {
    return files_.OpenRead(path);
  }
  // Handles have no per-process limit that a search could reach.
  int SpareDescriptors() override { return 1 << 20; }

 private:
  WindowsFileSystem files_;
};

}  // namespace

std::shared_ptr<ConcurrentFiles> WindowsFileSystem::ForWorkers() {
  return std::make_shared<WindowsConcurrentFiles>();
}

std::vector<Drive> WindowsFileSystem::Drives() {
  std::vector<Drive> drives;
  const DWORD present = GetLogicalDrives();
  for (int i = 0; i < 26; ++i) {
    if (!((present >> i) & 1)) continue;
    const char letter = static_cast<char>('a' + i);
    drives.push_back({static_cast<char16_t>(letter), std::string{letter, ':', '\\'}});
  }
  return drives;
}

// The system keeps the current directory of the current drive as the
// process's, and those of the other drives in the environment variables
// "=C:", "=D:" ...; GetFullPathNameA of "d:" gives whichever applies, and the
// drive's root when none was ever set.
Result<Text> WindowsFileSystem::CurrentDirectory(char16_t drive_letter) {
  drive_letter = LowerDriveLetter(drive_letter);
  if (!DriveExists(drive_letter)) return FileError{error::kDeviceUnavailable};
  const char letter = static_cast<char>(drive_letter);
  const std::string root{letter, ':', '\\'};
  if (GetFileAttributesA(root.c_str()) == INVALID_FILE_ATTRIBUTES)
    return FileError{error::kDiskNotReady};
  std::optional<std::string> current = FullPathOf(std::string{letter, ':'});
  // A directory that has vanished since leaves the drive at its root.
  if (!current || !IsDirectory(*current)) return ProgramForm(FromAnsi(root));
  return ProgramForm(FromAnsi(*current));
}

// Made current on its own drive, never changing which drive is current: on
// the current drive through SetCurrentDirectoryA, on another one by the
// variable the system reads for it, once the directory has passed the check
// that SetCurrentDirectoryA itself makes (it exists, is a directory and can
// be entered).
Result<void> WindowsFileSystem::MakeCurrent(const Text& directory) {
  Result<std::string> ansi = SystemPath(directory);
  if (!ansi) return ansi.failure();
  std::optional<std::string> full = FullPathOf(*ansi);
  if (!full) return FileError{LastError(directory)};
  HANDLE handle = CreateFileA(full->c_str(), FILE_TRAVERSE | SYNCHRONIZE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return FileError{LastError(directory)};
  BY_HANDLE_FILE_INFORMATION info;
  const bool is_directory = GetFileInformationByHandle(handle, &info) &&
                            (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  CloseHandle(handle);
  if (!is_directory) return FileError{error::kPathNotFound};

  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>((*full)[0])));
  char here[MAX_PATH + 1];
  const DWORD n = GetCurrentDirectoryA(sizeof here, here);
  const bool on_current_drive = n > 0 && n < sizeof here &&
                                std::toupper(static_cast<unsigned char>(here[0])) == letter &&
                                here[1] == ':';
  if (on_current_drive && !SetCurrentDirectoryA(full->c_str())) {
    return FileError{LastError(directory)};
  }
  const std::string variable{'=', letter, ':'};
  if (!SetEnvironmentVariableA(variable.c_str(), full->c_str())) {
    return FileError{ErrorNumberOfWindowsError(GetLastError())};
  }
  return {};
}

Text WindowsFileSystem::ExecutablePath() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return Text();
    if (n < path.size()) {
      path.resize(n);
      return ProgramForm(FromAnsi(path));
    }
    path.resize(path.size() * 2);
  }
}

Text WindowsFileSystem::FullPath(const Text& path) {
  std::optional<std::string> ansi = ToAnsi(path);
  if (!ansi || ansi->empty()) return path;
  std::optional<std::string> full = FullPathOf(*ansi);
  if (!full) return path;
  return ProgramForm(FromAnsi(*full));
}

Result<std::unique_ptr<InputFile>> WindowsFileSystem::OpenReadHere(const Text& path) {
  Result<std::string> ansi = SystemPath(path);
  if (!ansi) return ansi.failure();
  const DWORD attributes = GetFileAttributesA(ansi->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return FileError{LastError(path)};
  if (!IsPlainFile(attributes)) return kNotRegular;
  return OpenRead(path);
}

Result<void> WindowsFileSystem::ReplaceFile(const Text& path, const std::string& contents) {
  Result<std::string> ansi = SystemPath(path);
  if (!ansi) return ansi.failure();
  const DWORD attributes = GetFileAttributesA(ansi->c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && !IsPlainFile(attributes)) {
    return kNotRegular;
  }
  std::string temp;
  HANDLE file = NewTemporaryBeside(*ansi, temp);
  if (file != INVALID_HANDLE_VALUE) {
    Result<void> written = WriteAll(file, contents);
    int number = written.ok() ? 0 : written.error();
    if (number == 0 && !FlushFileBuffers(file)) number = ErrorNumberOfWindowsError(GetLastError());
    if (!CloseHandle(file) && number == 0) number = ErrorNumberOfWindowsError(GetLastError());
    if (number == 0 && MoveFileExA(temp.c_str(), ansi->c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return {};
    }
    if (number == 0) number = LastError(path);
    DeleteFileA(temp.c_str());
    return FileError{number};
  }
  // No temporary file can be made here (a read-only directory holding a
  // writable file): write in place.
  file = CreateFileA(ansi->c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FileError{LastError(path)};
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
      !IsPlainFile(info.dwFileAttributes)) {
    CloseHandle(file);
    return kNotRegular;
  }
  Result<void> written = WriteAll(file, contents);
  int number = written.ok() ? 0 : written.error();
  if (number == 0 && !SetEndOfFile(file)) number = ErrorNumberOfWindowsError(GetLastError());
  if (!CloseHandle(file) && number == 0) number = ErrorNumberOfWindowsError(GetLastError());
  if (number != 0) return FileError{number};
  return {};
}

char16_t WindowsFileSystem::WorkingDrive() {
  char here[MAX_PATH + 1];
  const DWORD n = GetCurrentDirectoryA(sizeof here, here);
  if (n == 0 || n >= sizeof here) return u'c';
  const std::optional<char16_t> letter =
      DriveLetterOf(Text{static_cast<char16_t>(here[0]), static_cast<char16_t>(here[1])});
  return letter ? *letter : u'c';
}

Result<std::string> WindowsFileSystem::ToSystemPath(const Text& path) { return SystemPath(path); }

// Paths of the system's own form are drive form already.
Text WindowsFileSystem::DriveFormOfSystemPath(const Text& /*typed*/) { return Text(); }

bool WindowsFileSystem::EntryExists(const Text& path) {
  Result<std::string> ansi = SystemPath(path);
  return ansi && GetFileAttributesA(ansi->c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Windows has no cheap question for this: a file made new there and
// deleted again as it is closed answers it.
bool WindowsFileSystem::CanCreateIn(const Text& directory) {
  Result<std::string> ansi = SystemPath(directory);
  if (!ansi) return false;
  std::string probe = *ansi;
  if (probe.back() != '\\') probe += '\\';
  probe += "quorvex-probe";
  std::string temp;
  HANDLE file = NewTemporaryBeside(probe, temp, FILE_FLAG_DELETE_ON_CLOSE);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

Text WindowsFileSystem::UserSettingsDirectory() {
  const char* app_data = getenv("APPDATA");
  if (!app_data || !app_data[0]) return Text();
  return ProgramForm(FromAnsi(std::string(app_data) + "\\Quorvex"));
}

Result<void> WindowsFileSystem::MakeDirectories(const Text& directory) {
  Result<std::string> ansi = SystemPath(directory);
  if (!ansi) return ansi.failure();
  // After "c:\" each component in turn; an existing one is left as it is.
  for (size_t cut = ansi->find('\\', 3);; cut = ansi->find('\\', cut + 1)) {
    const std::string upto = ansi->substr(0, cut);
    if (!IsDirectory(upto) && !CreateDirectoryA(upto.c_str(), nullptr) &&
        GetLastError() != ERROR_ALREADY_EXISTS) {
      return FileError{LastError(directory)};
    }
    if (cut == std::string::npos || cut + 1 == ansi->size()) return {};
  }
}

}  // namespace quorvex
