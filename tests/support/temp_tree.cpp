/*
 * Makes a uniquely named directory under the system's temporary directory, fills it with files,
 * directories and links, and removes it in the destructor. The constructor sets root_, the only
 * state; Posix hangs a relative path under it, and the other methods build on that. The Windows
 * half uses the Win32 API and, under wine, programs of the host for links; the other half uses
 * POSIX calls. Write, MakeDir, Remove and ReadFileBytes are shared and reach the file system
 * through Native.
 */
#include "tests/support/temp_tree.h"

#if defined(_WIN32)
#include <random>

#include "platform/win32/ansi_text.h"
#include "platform/win32/windows_api.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/paths.h"

namespace quorvex::testing {

namespace fs = std::filesystem;

namespace {

#if defined(_WIN32)
// Paths of the tests are UTF-8, with "/" or "\" between the parts.
fs::path Native(const std::string& path) { return fs::path(WideFromUtf8(path)); }

// The host's path of a path under wine, or "" when this is no wine.
std::string HostPath(const fs::path& path) {
  using ToUnix = char*(CDECL*)(LPCWSTR);
  // Only wine's kernel32 exports this name, so the lookup also tells wine from Windows. The static
  // keeps the answer for later calls.
  static const auto to_unix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!to_unix) return "";
  char* host = to_unix(path.c_str());
  if (!host) return "";
  std::string out = host;
  // wine allocates the string on the process heap and leaves it to the caller to free.
  HeapFree(GetProcessHeap(), 0, host);
  return out;
}

// Starts a program of wine's host. wine cannot wait for it: whoever needs its
// work waits for the result.
bool StartOnHost(std::wstring command) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, which is why it is taken by value.
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

// wine splits the command line as Windows does; no shell is in between.
std::wstring HostQuoted(const std::string& host_path) {
  return L"\"" + WideFromUtf8(host_path) + L"\"";
}

// A symbolic link made by the host's ln, as wine has no CreateSymbolicLink of
// its own.
bool HostSymlink(const fs::path& target, const fs::path& link) {
  const std::string host_target = HostPath(target), host_link = HostPath(link);
  if (host_target.empty() || host_link.empty()) return false;
  if (!StartOnHost(L"/bin/ln -s " + HostQuoted(host_target) + L" " + HostQuoted(host_link))) {
    return false;
  }
  // ln runs on its own, so its result is polled for: 200 times 50 ms, about ten seconds.
  for (int wait = 0; wait < 200; ++wait) {
    const DWORD attributes = GetFileAttributesW(link.c_str());
    // Any answer but "file not found" counts as the link being there, even when its attributes
    // cannot be read.
    if (attributes != INVALID_FILE_ATTRIBUTES || GetLastError() != ERROR_FILE_NOT_FOUND)
      return true;
    Sleep(50);
  }
  return false;
}

// Removes a tree without ever going through a link, and whatever a test made
// read-only.
void RemoveTree(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  // Read-only entries cannot be deleted. The old bits were saved first, as the checks below need
  // them.
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  // The attributes are those of the link, not of its target. A directory link goes with the first
  // call, a file link with the second, and the return keeps the walk out of the target.
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    if (!RemoveDirectoryW(path.c_str())) DeleteFileW(path.c_str());
    return;
  }
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    DeleteFileW(path.c_str());
    return;
  }
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      // Following "." or ".." would walk this directory again or climb out of the tree.
      if (name != L"." && name != L"..") RemoveTree(path + L"\\" + name);
    } while (FindNextFileW(find, &entry));
    // An open search handle would keep the directory from going away below.
    FindClose(find);
  }
  RemoveDirectoryW(path.c_str());
}

std::wstring TempDirectory() {
  wchar_t temp[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  // Success gives the length without the terminator; a larger number is the buffer size that would
  // be needed.
  if (n == 0 || n > MAX_PATH) throw std::runtime_error("no temporary directory");
  wchar_t full[4 * MAX_PATH];
  n = GetLongPathNameW(temp, full, 4 * MAX_PATH);  // no short names in the results
  return n > 0 && n < 4 * MAX_PATH ? std::wstring(full, n) : std::wstring(temp);
}
#else
fs::path Native(const std::string& path) { return path; }
#endif

}  // namespace

#if defined(_WIN32)
TempTree::TempTree() {
  std::wstring base = TempDirectory();
  if (base.back() != L'\\') base += L'\\';
  std::random_device seed;
  // CreateDirectoryW fails on a name in use, so making the directory is itself the test for a free
  // one, and a clash just draws another number.
  for (int attempt = 0; attempt < 100; ++attempt) {
    wchar_t name[32];
    wsprintfW(name, L"quorvex-%06x", seed() & 0xFFFFFF);
    if (CreateDirectoryW((base + name).c_str(), nullptr)) {
      root_ = Utf8FromWide(base + name);
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary directory");
}

TempTree::~TempTree() {
  const std::wstring root = WideFromUtf8(root_);
  RemoveTree(root);
  // wine removes no link that its host made; the host's rm does.
  const std::string host = HostPath(fs::path(root));
  // rm is not waited for, so the tree may outlast the destructor by a moment.
  if (GetFileAttributesW(root.c_str()) != INVALID_FILE_ATTRIBUTES && !host.empty()) {
    StartOnHost(L"/bin/rm -rf " + HostQuoted(host));
  }
}

std::string TempTree::Posix(const std::string& relative) const {
  std::string path = relative.empty() ? root_ : root_ + "\\" + relative;
  // Runs over the whole path, so "a/b.txt" ends up as "a\b.txt" below the root.
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

Text TempTree::Drive(const std::string& relative) const {
  std::optional<DrivePath> parsed = ParseDrivePath(Utf8Decode(Posix(relative)), nullptr);
  if (!parsed) throw std::runtime_error("the temporary directory is not in drive form");
  return RenderDrivePath(*parsed);
}

void TempTree::Symlink(const std::string& target, const std::string& relative) const {
  fs::path link = Native(Posix(relative));
  fs::create_directories(link.parent_path());
  std::error_code ec;
  DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  // Windows keeps file and directory links apart, so the target should exist before its link: one
  // that is not found gets a file link.
  if (fs::is_directory(Native(target), ec)) flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
  const bool made = HostPath(link).empty()
                        ? CreateSymbolicLinkW(link.c_str(), Native(target).c_str(), flags) != 0
                        : HostSymlink(Native(target), link);
  if (!made) throw std::runtime_error("symbolic links cannot be made here");
}

bool MakeFifo(const std::string&) { return false; }

// On Windows, std::system returns the command's exit status itself, so nothing is unpacked.
int RunShell(const std::string& command) { return std::system(command.c_str()); }
#else
TempTree::TempTree() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quorvex-XXXXXX";
  // mkdtemp makes the directory and writes the chosen name over the X's, so pattern holds the real
  // path afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  root_ = NormalisePosix(pattern, "/");
}

TempTree::~TempTree() {
  // Give back every permission a test took away, then remove the tree.
  std::error_code ec;
  RunShell("chmod -R u+rwx '" + root_ + "' 2>/dev/null");
  // The form with an error code does not throw for a file it cannot remove, which matters in a
  // destructor.
  fs::remove_all(root_, ec);
}

std::string TempTree::Posix(const std::string& relative) const {
  return relative.empty() ? root_ : root_ + "/" + relative;
}

Text TempTree::Drive(const std::string& relative) const {
  return DriveFormOf(Posix(relative), {{u'c', "/"}});
}

void TempTree::Symlink(const std::string& target, const std::string& relative) const {
  fs::path p = Posix(relative);
  fs::create_directories(p.parent_path());
  // The target is stored as given, so it may be relative or name nothing at all.
  if (symlink(target.c_str(), p.c_str()) != 0) throw std::runtime_error("symlink failed");
}

bool MakeFifo(const std::string& posix_path) { return mkfifo(posix_path.c_str(), 0600) == 0; }

// Each level is made from the descriptor of the one above, so the system is handed one name at a
// time and only the returned strings grow: "/t" with level "d" and 2 levels gives /t/d and /t/d/d.
// A failure ends the chain early, so the result can be shorter than levels.
std::vector<std::string> MakeChain(const std::string& base, const std::string& level, int levels,
                                   const std::string& file) {
  std::vector<std::string> paths;
  int fd = open(base.c_str(), O_RDONLY | O_DIRECTORY);
  std::string path = base;
  for (int i = 0; i < levels && fd >= 0; ++i) {
    if (mkdirat(fd, level.c_str(), 0755) != 0) break;
    int next = openat(fd, level.c_str(), O_RDONLY | O_DIRECTORY);
    // Closing the upper level at once keeps a deep chain from using up the descriptors.
    close(fd);
    fd = next;
    path += "/" + level;
    paths.push_back(path);
    int f = openat(fd, file.c_str(), O_WRONLY | O_CREAT, 0644);
    (void)!write(f, "inhalt", 6);
    close(f);
  }
  if (fd >= 0) close(fd);
  return paths;
}

int RunShell(const std::string& command) {
  int status = std::system(command.c_str());
  // system gives a wait status, not the exit code: on Linux exit 3 arrives as 768. A shell ended
  // by a signal gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

void TempTree::Write(const std::string& relative, const std::string& bytes) const {
  fs::path p = Native(Posix(relative));
  fs::create_directories(p.parent_path());
  // Binary mode keeps Windows from turning "\n" into "\r\n"; an existing file is replaced.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + Posix(relative));
}

void TempTree::MakeDir(const std::string& relative) const {
  fs::create_directories(Native(Posix(relative)));
}

void TempTree::Remove(const std::string& relative) const {
  // Takes a single file or a whole tree; a path that is not there is no error.
  fs::remove_all(Native(Posix(relative)));
}

std::string ReadFileBytes(const std::string& posix_path) {
  std::ifstream in(Native(posix_path), std::ios::binary);
  std::ostringstream s;
  // If the file did not open, this inserts nothing and s stays empty.
  s << in.rdbuf();
  return s.str();
}

}  // namespace quorvex::testing
