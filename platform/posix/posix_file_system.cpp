#include "platform/posix/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>

#include "platform/bounded_input_file.h"
#include "platform/paths.h"

namespace quorvex {
namespace {

// Inside this file a helper may answer with an error number or with this,
// for a path that names no regular file; FailureOf turns either into the
// failure the interface passes on.
constexpr int kNotRegularNumber = -1;

FileError FailureOf(int number) {
  return number == kNotRegularNumber ? kNotRegular : FileError{number};
}

// Kernel pseudo file systems, whose files report sizes that are not their
// contents; a walk does not enter them from above.
bool IsPseudoFileSystem(long type) {
  switch (static_cast<unsigned long>(type)) {
    case 0x9fa0:      // proc
    case 0x62656572:  // sysfs
    case 0x1373:      // devfs / devtmpfs
    case 0x1cd1:      // devpts
    case 0x27e0eb:    // cgroup
    case 0x63677270:  // cgroup2
    case 0x64626720:  // debugfs
    case 0x74726163:  // tracefs
    case 0x73636673:  // securityfs
    case 0x6165676c:  // pstore
    case 0xcafe4a11:  // bpf
    case 0x62656570:  // configfs
    case 0x65735543:  // fusectl
    case 0x19800202:  // mqueue
    case 0x958458f6:  // hugetlbfs
      return true;
    default:
      return false;
  }
}

bool ParentMissing(const std::string& posix_path) {
  size_t slash = posix_path.find_last_of('/');
  if (slash == std::string::npos) return false;
  std::string parent = slash == 0 ? "/" : posix_path.substr(0, slash);
  struct stat st {};
  return stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
}

// A listing read straight from the directory's descriptor with getdents64,
// a buffer of records at a time (no stream of the C library around it: that
// would ask the descriptor's attributes and flags once more per directory).
class PosixListing : public DirListing {
 public:
  // place.fd: the open directory, closed with the listing. open: cleared
  // when the listing closes.
  PosixListing(ListedPlace place, std::shared_ptr<std::atomic<bool>> open)
      : place_(std::move(place)), open_(std::move(open)) {}
  ~PosixListing() override {
    open_->store(false);
    ::close(place_.fd);
  }
  PosixListing(const PosixListing&) = delete;
  PosixListing& operator=(const PosixListing&) = delete;

  bool Next(DirEntry& entry) override {
    const struct dirent64* d = nullptr;
    do {  // a record of inode 0 is a deleted entry, which readdir passes over too
      if (next_ >= filled_ && !Refill()) return false;
      d = reinterpret_cast<const struct dirent64*>(buffer_.data() + next_);
      next_ += d->d_reclen;
    } while (d->d_ino == 0);
    NameFromSystemInto(d->d_name, entry.name);
    entry.kind = KindOf(d->d_type, d->d_name);
    entry.regular = d->d_type == DT_REG;
    return true;
  }

  const ListedPlace& place() const { return place_; }

 private:
  static constexpr size_t kBufferBytes = 32 << 10;

  // The next records; false at the end of the directory or when it cannot be
  // read further (the listing ends there, as a stream's would).
  bool Refill() {
    if (ended_) return false;
    ssize_t got = 0;
    do {
      got = getdents64(place_.fd, buffer_.data(), buffer_.size());
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
      ended_ = true;
      return false;
    }
    filled_ = static_cast<size_t>(got);
    next_ = 0;
    return true;
  }

  EntryKind KindOf(unsigned char type, const char* name) const {
    switch (type) {
      case DT_DIR:
        return EntryKind::kDirectory;
      case DT_LNK:
        return LinkKind(name);
      case DT_UNKNOWN:
        break;
      default:
        return EntryKind::kFile;
    }
    struct stat st {};
    if (fstatat(place_.fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      return EntryKind::kDirectory;  // attributes unreadable: counts as a directory
    }
    if (S_ISDIR(st.st_mode)) return EntryKind::kDirectory;
    if (S_ISLNK(st.st_mode)) return LinkKind(name);
    return EntryKind::kFile;
  }

  // A link to a directory is a directory never entered, so a walk cannot
  // loop; a link that cannot be resolved is a file whose use fails.
  EntryKind LinkKind(const char* name) const {
    struct stat st {};
    if (fstatat(place_.fd, name, &st, 0) == 0 && S_ISDIR(st.st_mode)) {
      return EntryKind::kDirectoryNotEntered;
    }
    return EntryKind::kFile;
  }

  const ListedPlace place_;
  std::shared_ptr<std::atomic<bool>> open_;
  alignas(struct dirent64) std::array<char, kBufferBytes> buffer_;
  size_t filled_ = 0;
  size_t next_ = 0;
  bool ended_ = false;
};

class PosixInputFile : public BoundedInputFile {
 public:
  PosixInputFile(int fd, uint64_t size) : BoundedInputFile(size), fd_(fd) {}
  ~PosixInputFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  Result<void> Close() override {
    int fd = fd_;
    fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) return FileError{ErrorNumberOf(errno)};
    return {};
  }

 protected:
  Result<size_t> ReadOnce(uint64_t offset, uint8_t* buffer, size_t n) override {
    for (;;) {
      ssize_t r = pread(fd_, buffer, n, static_cast<off_t>(offset));
      if (r >= 0) return static_cast<size_t>(r);
      if (errno != EINTR) return FileError{ErrorNumberOf(errno)};
    }
  }

 private:
  int fd_;
};

// The common case of an absolute path with nothing to resolve or map
// ("c:\\home\\anna\\brief.txt"), translated without splitting it up.
std::optional<std::string> PlainPosix(const Text& path, const Drive& drive) {
  if (path.size() < 3 || path[2] != u'\\') return std::nullopt;
  for (size_t i = 2; i < path.size(); ++i) {
    char16_t c = path[i];
    if (c == u'/' || c == u'\0' || c == kEscapedBackslash) return std::nullopt;
    if (c == u'\\' && i + 1 < path.size() && (path[i + 1] == u'\\' || path[i + 1] == u'.')) {
      return std::nullopt;
    }
  }
  std::string tail = Utf8Encode(TextView(path).substr(2));
  std::replace(tail.begin(), tail.end(), '\\', '/');
  if (tail.size() > 1 && tail.back() == '/') tail.pop_back();
  if (drive.root == "/") return tail;
  return tail == "/" ? drive.root : drive.root + tail;
}

// The directory a queued directory was found in (c:\a\ for c:\a\b\), or
// nothing for a drive's root.
Text ParentOf(const Text& directory) {
  if (directory.size() < 2) return Text();
  size_t cut = directory.rfind(u'\\', directory.size() - 2);
  return cut == Text::npos ? Text() : directory.substr(0, cut + 1);
}

std::string WorkingDirectory() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer)) return buffer;
  return "/";
}

}  // namespace

int ErrorNumberOf(int error_code, bool missing_directory) {
  switch (error_code) {
    case ENOENT:
      return missing_directory ? error::kPathNotFound : error::kFileNotFound;
    case EACCES:
    case EPERM:
      return error::kPermissionDenied;
    case EIO:
      return error::kDeviceIo;
    case EMFILE:
    case ENFILE:
      return error::kTooManyFiles;
    case ENAMETOOLONG:
      return error::kBadFileName;
    case ENOTDIR:
    case ELOOP:
      return error::kPathNotFound;
    case ENXIO:
    case ENODEV:
      return error::kDeviceUnavailable;
    case EROFS:
    case EBUSY:
      return error::kPathFileAccess;
    default:
      return error::kSystemErrorBase + error_code;
  }
}

PosixFileSystem::PosixFileSystem() : PosixFileSystem(SystemDrives()) {}

PosixFileSystem::PosixFileSystem(std::vector<Drive> drives) : drives_(std::move(drives)) {
  Text here = FromPosix(WorkingDirectory());
  if (!here.empty()) current_[here[0]] = here;
}

PosixFileSystem::~PosixFileSystem() { ForgetDeepDirectory(); }

const Drive* PosixFileSystem::FindDrive(char16_t letter) const {
  for (const Drive& d : drives_) {
    if (d.letter == letter) return &d;
  }
  return nullptr;
}

int PosixFileSystem::ErrorFor(int error_code, const std::string& posix_path) const {
  return ErrorNumberOf(error_code, error_code == ENOENT && ParentMissing(posix_path));
}

int PosixFileSystem::ErrorFor(int error_code, const Text& path) const {
  if (error_code != ENOENT) return ErrorNumberOf(error_code);
  Result<std::string> posix = ToPosix(path);
  return ErrorNumberOf(error_code, !posix || ParentMissing(*posix));
}

Result<std::string> PosixFileSystem::ToPosix(const Text& path) const {
  if (path.size() < 2 || path[1] != u':') return FileError{error::kBadFileName};
  const char16_t letter = LowerDriveLetter(path[0]);
  const Drive* drive = FindDrive(letter);
  if (!drive) return FileError{error::kDeviceUnavailable};
  if (const std::optional<std::string> plain = PlainPosix(path, *drive)) return *plain;
  auto current = current_.find(letter);
  std::optional<DrivePath> parsed =
      ParseDrivePath(path, current == current_.end() ? nullptr : &current->second);
  if (!parsed) return FileError{error::kBadFileName};
  std::string out = drive->root == "/" ? "" : drive->root;
  for (const Text& component : parsed->components) {
    out += '/';
    out += NameToSystem(component);
  }
  if (out.empty()) out = "/";
  return out;
}

Text PosixFileSystem::FromPosix(const std::string& posix_path) {
  return DriveFormOf(NormalisePosix(posix_path, WorkingDirectory()), drives_);
}

char16_t PosixFileSystem::WorkingDrive() {
  const Text here = FromPosix(WorkingDirectory());
  return here.empty() ? u'c' : here[0];
}

Result<std::string> PosixFileSystem::ToSystemPath(const Text& path) {
  // A relative path goes against the current directory as CurrentDirectory
  // finds it: one that has vanished leaves the drive at its root.
  if (const std::optional<char16_t> letter = DriveLetterOf(path)) (void)CurrentDirectory(*letter);
  return ToPosix(path);
}

Text PosixFileSystem::DriveFormOfSystemPath(const Text& typed) {
  if (typed.empty() || typed[0] != u'/') return Text();
  return FromPosix(Utf8Encode(typed));
}

void ListedIdentities::Clear() {
  for (Part& part : parts_) {
    std::lock_guard<std::mutex> lock(part.mutex);
    part.by_path.clear();
  }
}

void ListedIdentities::Record(const Text& directory, dev_t device, ino_t inode) {
  const size_t key = std::hash<Text>{}(directory);
  Part& part = PartOf(key);
  std::lock_guard<std::mutex> lock(part.mutex);
  part.by_path[key] = {device, inode};
}

std::optional<std::pair<dev_t, ino_t>> ListedIdentities::Find(const Text& directory) const {
  const size_t key = std::hash<Text>{}(directory);
  const Part& part = PartOf(key);
  std::lock_guard<std::mutex> lock(part.mutex);
  const auto found = part.by_path.find(key);
  if (found == part.by_path.end()) return std::nullopt;
  return found->second;
}

std::unique_ptr<DirListing> PosixFileSystem::OpenListing(const Text& directory, bool is_start) {
  ListedPlace place;
  auto open = std::make_shared<std::atomic<bool>>(true);
  std::unique_ptr<DirListing> listing =
      ListWith(directory, is_start, listed_identities_, place, open);
  if (!listing) return nullptr;
  // While it is listed, files in it are reached relative to its descriptor:
  // one name to resolve instead of the whole path, for every file searched.
  listed_ = std::move(place);
  listed_open_ = std::move(open);
  return listing;
}

std::unique_ptr<DirListing> PosixFileSystem::OpenListingAside(const Text& directory) {
  // Identities and a place of its own: a walk's stay as they are, and its
  // open listing stays the one its files are reached through.
  ListedIdentities own;
  ListedPlace place;
  return ListWith(directory, true, own, place, std::make_shared<std::atomic<bool>>(true));
}

std::unique_ptr<DirListing> PosixFileSystem::ListWith(const Text& directory, bool is_start,
                                                      ListedIdentities& identities,
                                                      ListedPlace& place,
                                                      std::shared_ptr<std::atomic<bool>> open) {
  Result<std::string> posix = ToPosix(directory);
  if (!posix) return nullptr;
  if (is_start) ForgetDeepDirectory();
  // Below the start, a directory that became a link after it was queued is
  // not followed: links to directories are never entered.
  int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (is_start ? 0 : O_NOFOLLOW);
  int fd = OpenDirectory(*posix, flags);
  if (fd < 0) return nullptr;
  struct stat own {};
  const bool known = fstat(fd, &own) == 0;
  if (!is_start) {
    // A kernel pseudo file system is not entered from a directory above it;
    // below a start inside one, its directories are listed as any. (On the
    // device of its parent, a directory enters no file system: its type is
    // then not asked.)
    struct statfs fs {};
    const std::optional<std::pair<dev_t, ino_t>> parent = identities.Find(ParentOf(directory));
    const bool entered_from_above = !known || !parent || parent->first != own.st_dev;
    if ((entered_from_above && fstatfs(fd, &fs) == 0 && IsPseudoFileSystem(fs.f_type)) ||
        !StillBelowItsParent(directory, *posix, fd, identities)) {
      ::close(fd);
      return nullptr;
    }
  } else {
    identities.Clear();
  }
  if (known) identities.Record(directory, own.st_dev, own.st_ino);
  place = ListedPlace{fd, directory, posix->size()};
  return std::make_unique<PosixListing>(place, std::move(open));
}

// A directory queued from the listing of its parent must still lie in that
// parent: when a directory on the way became a link since, the path now leads
// elsewhere (possibly out of the searched tree), and it is not listed.
bool PosixFileSystem::StillBelowItsParent(const Text& directory, const std::string& posix, int fd,
                                          const ListedIdentities& identities) {
  const Text parent_path = ParentOf(directory);
  if (parent_path.empty()) return true;
  const std::optional<std::pair<dev_t, ino_t>> parent = identities.Find(parent_path);
  if (!parent) return true;  // not found by a walk of ours
  const auto is_parent = [&](const struct stat& st) {
    return st.st_dev == parent->first && st.st_ino == parent->second;
  };
  struct stat up {};
  if (fstatat(fd, "..", &up, 0) == 0) return is_parent(up);
  if (errno != EACCES) return false;
  // A directory that can be listed but not entered has no ".." to look at:
  // it must be the entry of its name in the parent, reached by its path.
  const size_t slash = posix.find_last_of('/');
  if (slash == std::string::npos) return false;
  const int parent_fd =
      OpenDirectory(slash == 0 ? "/" : posix.substr(0, slash), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parent_fd < 0) return false;
  struct stat there {};
  struct stat entry {};
  struct stat own {};
  const bool same =
      fstat(parent_fd, &there) == 0 && is_parent(there) &&
      fstatat(parent_fd, posix.c_str() + slash + 1, &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
      fstat(fd, &own) == 0 && entry.st_dev == own.st_dev && entry.st_ino == own.st_ino;
  ::close(parent_fd);
  return same;
}

int PosixFileSystem::OpenDirectory(const std::string& posix, int flags) {
  if (posix.size() < PATH_MAX) return open(posix.c_str(), flags);
    // Too long for the system whole: from the last directory reached so when
    // this one lies below it, else from the longest leading part it takes, one
    // component at a time relative to the descriptor before.
#if defined(O_PATH)
  constexpr int kOnTheWay = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
  constexpr int kOnTheWay = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
  std::lock_guard<std::mutex> lock(deep_mutex_);
  int fd = -1;
  size_t pos = 0;
  if (deep_fd_ >= 0 && posix.size() > deep_path_.size() && posix[deep_path_.size()] == '/' &&
      posix.compare(0, deep_path_.size(), deep_path_) == 0) {
    fd = fcntl(deep_fd_, F_DUPFD_CLOEXEC, 0);
    pos = deep_path_.size();
  }
  if (fd < 0) {
    pos = posix.rfind('/', PATH_MAX - 1);
    if (pos == std::string::npos || pos == 0) {
      errno = ENAMETOOLONG;
      return -1;
    }
    fd = open(posix.substr(0, pos).c_str(), kOnTheWay);
    if (fd < 0) return -1;
  }
  while (pos < posix.size()) {
    size_t next = posix.find('/', pos + 1);
    if (next == std::string::npos) next = posix.size();
    const std::string name = posix.substr(pos + 1, next - pos - 1);
    const int child = openat(fd, name.c_str(), next == posix.size() ? flags : kOnTheWay);
    const int error = errno;
    ::close(fd);
    if (child < 0) {
      errno = error;
      return -1;
    }
    fd = child;
    pos = next;
  }
  const int keep = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (keep >= 0) {
    if (deep_fd_ >= 0) ::close(deep_fd_);
    deep_fd_ = keep;
    deep_path_ = posix;
  }
  return fd;
}

void PosixFileSystem::ForgetDeepDirectory() {
  std::lock_guard<std::mutex> lock(deep_mutex_);
  if (deep_fd_ >= 0) ::close(deep_fd_);
  deep_fd_ = -1;
  deep_path_.clear();
}

bool PosixFileSystem::InListedDirectory(const ListedPlace& place, const Text& path,
                                        std::string& name) const {
  const size_t n = place.directory.size();
  if (place.fd < 0 || path.size() <= n || path.compare(0, n, place.directory) != 0) return false;
  TextView rest = TextView(path).substr(n);
  if (rest == u"." || rest == u"..") return false;
  for (char16_t c : rest) {
    if (c == u'\\' || c == u'/' || c == u'\0') return false;
  }
  name = NameToSystem(rest);
  // A path the system would refuse whole is refused here too (error 64), so
  // a file is found only where it can also be opened by its path later.
  return place.posix_length + 1 + name.size() < PATH_MAX;
}

Result<uint64_t> PosixFileSystem::FileLength(const Text& path) { return LengthIn(path, Listed()); }

Result<std::unique_ptr<InputFile>> PosixFileSystem::OpenRead(const Text& path) {
  return OpenIn(path, Listed());
}

LengthAndOpen PosixFileSystem::LengthThenOpen(const Text& path, uint64_t open_from,
                                              bool listed_regular) {
  return LengthThenOpenIn(path, open_from, Listed(), listed_regular);
}

Result<PosixFileSystem::FilePlace> PosixFileSystem::PlaceOfFile(const Text& path,
                                                                const ListedPlace* place) const {
  FilePlace at;
  if (place && InListedDirectory(*place, path, at.name)) {
    at.listed = place;
    return at;
  }
  Result<std::string> posix = ToPosix(path);
  if (!posix) return posix.failure();
  at.name = std::move(*posix);
  return at;
}

namespace {

// The type and size of a file, following a link: 0 or errno.
int LookAt(const ListedPlace* listed, const std::string& name, struct stat& st) {
  const int looked = listed ? fstatat(listed->fd, name.c_str(), &st, 0) : stat(name.c_str(), &st);
  return looked == 0 ? 0 : errno;
}

}  // namespace

Result<uint64_t> PosixFileSystem::LengthIn(const Text& path, const ListedPlace* place) const {
  Result<FilePlace> at = PlaceOfFile(path, place);
  if (!at) return at.failure();
  struct stat st {};
  if (const int error = LookAt(at->listed, at->name, st)) return FileError{ErrorFor(error, path)};
  if (!S_ISREG(st.st_mode)) return kNotRegular;
  return static_cast<uint64_t>(st.st_size);
}

// Only a regular file is opened: its type is looked at first (following a
// link), so a device or a FIFO named like a file is never opened at all (a
// pseudo-terminal master would be allocated by the open alone), and again on
// the open descriptor, in case the name was replaced in between. The open
// itself can neither block (a FIFO) nor take a controlling terminal.
Result<std::unique_ptr<InputFile>> PosixFileSystem::OpenIn(const Text& path,
                                                           const ListedPlace* place) const {
  Result<FilePlace> at = PlaceOfFile(path, place);
  if (!at) return at.failure();
  struct stat st {};
  if (const int error = LookAt(at->listed, at->name, st)) return FileError{ErrorFor(error, path)};
  if (!S_ISREG(st.st_mode)) return kNotRegular;
  return OpenLookedAt(path, *at);
}

// The look of the length query is the look before the open: the file is
// looked at once, opened, and looked at again on the open descriptor. A file
// its listing saw as regular is opened first and looked at on the descriptor
// alone; should that find anything else (the name was replaced since, or
// cannot be opened), the usual way answers.
LengthAndOpen PosixFileSystem::LengthThenOpenIn(const Text& path, uint64_t open_from,
                                                const ListedPlace* place,
                                                bool listed_regular) const {
  Result<FilePlace> at = PlaceOfFile(path, place);
  if (!at) return LengthAndOpen{at.failure()};
  if (listed_regular && at->listed) {
    // Without following a link, so that what the listing saw is what is
    // opened.
    if (Result<std::unique_ptr<InputFile>> file = OpenLookedAt(path, *at, O_NOFOLLOW)) {
      LengthAndOpen done{(*file)->Size()};
      if (*done.length >= open_from) {
        done.file = std::move(file);
      } else {
        (void)(*file)->Close();
      }
      return done;
    }
  }
  struct stat st {};
  if (const int error = LookAt(at->listed, at->name, st)) {
    return LengthAndOpen{FileError{ErrorFor(error, path)}};
  }
  if (!S_ISREG(st.st_mode)) return LengthAndOpen{kNotRegular};
  LengthAndOpen done{static_cast<uint64_t>(st.st_size)};
  if (*done.length >= open_from) done.file = OpenLookedAt(path, *at);
  return done;
}

Result<std::unique_ptr<InputFile>> PosixFileSystem::OpenLookedAt(const Text& path,
                                                                 const FilePlace& at,
                                                                 int more_flags) const {
  const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | more_flags;
  const int fd =
      at.listed ? openat(at.listed->fd, at.name.c_str(), flags) : open(at.name.c_str(), flags);
  if (fd < 0) return FileError{ErrorFor(errno, path)};
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    int number = ErrorNumberOf(errno);
    ::close(fd);
    return FailureOf(number);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return kNotRegular;
  }
  return std::unique_ptr<InputFile>(
      std::make_unique<PosixInputFile>(fd, static_cast<uint64_t>(st.st_size)));
}

namespace {

// A listed directory for the workers: its own descriptor (a duplicate of the
// listing's), so it stays valid after the listing closes.
class PosixHold : public DirectoryHold {
 public:
  explicit PosixHold(ListedPlace place) : place_(std::move(place)) {}
  ~PosixHold() override { ::close(place_.fd); }
  const ListedPlace& place() const { return place_; }

 private:
  const ListedPlace place_;
};

class PosixConcurrentFiles : public ConcurrentFiles {
 public:
  explicit PosixConcurrentFiles(std::unique_ptr<PosixFileSystem> snapshot)
      : snapshot_(std::move(snapshot)) {}

  bool ListsDirectories() override { return true; }
  std::unique_ptr<DirListing> OpenListing(const Text& directory, bool is_start) override {
    ListedPlace place;
    return snapshot_->ListWith(directory, is_start, identities_, place,
                               std::make_shared<std::atomic<bool>>(true));
  }

  std::shared_ptr<DirectoryHold> Hold(const DirListing& listing) override {
    const auto* posix = dynamic_cast<const PosixListing*>(&listing);
    if (!posix) return nullptr;
    ListedPlace place = posix->place();
    place.fd = fcntl(place.fd, F_DUPFD_CLOEXEC, 0);
    if (place.fd < 0) return nullptr;  // the files are then reached by their paths
    return std::make_shared<PosixHold>(std::move(place));
  }
  Result<uint64_t> FileLength(const Text& path, const DirectoryHold* in) override {
    return snapshot_->LengthIn(path, PlaceOf(in));
  }
  Result<std::unique_ptr<InputFile>> OpenRead(const Text& path, const DirectoryHold* in) override {
    return snapshot_->OpenIn(path, PlaceOf(in));
  }
  LengthAndOpen LengthThenOpen(const Text& path, uint64_t open_from, const DirectoryHold* in,
                               bool listed_regular) override {
    return snapshot_->LengthThenOpenIn(path, open_from, PlaceOf(in), listed_regular);
  }
  int SpareDescriptors() override {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return INT_MAX;
    DIR* fds = opendir("/proc/self/fd");
    if (!fds) return 0;  // cannot tell: nothing to spare
    long open = -1;      // the listing of /proc/self/fd itself
    while (struct dirent* d = readdir(fds)) {
      if (d->d_name[0] != '.') ++open;
    }
    closedir(fds);
    const long spare = static_cast<long>(std::min<rlim_t>(limit.rlim_cur, INT_MAX)) - open;
    return spare < 0 ? 0 : static_cast<int>(spare);
  }

 private:
  static const ListedPlace* PlaceOf(const DirectoryHold* in) {
    return in ? &static_cast<const PosixHold*>(in)->place() : nullptr;
  }
  // Its LengthIn and OpenIn change nothing; its ListWith keeps only the deep
  // directory, under its own lock, and the walk's identities, in identities_.
  const std::unique_ptr<PosixFileSystem> snapshot_;
  ListedIdentities identities_;
};

// Grows the process's descriptor table to hold as many descriptors as a run
// on workers may have open. Growing it later, while other threads share it,
// waits for the kernel's grace period (tens of milliseconds) each time, and
// every thread that opens anything waits with it; the table never shrinks,
// so this is done once, before the first workers start (in quorvex-find
// while the process has no other thread).
void MakeRoomForDescriptors() {
  static std::once_flag done;
  std::call_once(done, [] {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    const rlim_t room = std::min<rlim_t>(limit.rlim_cur, 1024);
    if (room < 2) return;
    const int probe = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (probe < 0) return;
    const int high = fcntl(probe, F_DUPFD_CLOEXEC, static_cast<int>(room - 1));
    if (high >= 0) ::close(high);
    ::close(probe);
  });
}

}  // namespace

std::shared_ptr<ConcurrentFiles> PosixFileSystem::ForWorkers() {
  MakeRoomForDescriptors();
  return std::make_shared<PosixConcurrentFiles>(
      std::unique_ptr<PosixFileSystem>(new PosixFileSystem(Snapshot{}, *this)));
}

Result<Text> PosixFileSystem::CurrentDirectory(char16_t drive_letter) {
  drive_letter = LowerDriveLetter(drive_letter);
  const Drive* drive = FindDrive(drive_letter);
  if (!drive) return FileError{error::kDeviceUnavailable};
  struct stat st {};
  if (stat(drive->root.c_str(), &st) != 0) return FileError{error::kDiskNotReady};
  if (!S_ISDIR(st.st_mode) || access(drive->root.c_str(), R_OK | X_OK) != 0)
    return FileError{error::kDiskNotReady};
  Text root{drive_letter, u':', u'\\'};
  auto it = current_.find(drive_letter);
  if (it == current_.end()) return root;
  Result<std::string> posix = ToPosix(it->second);
  if (!posix || stat(posix->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    current_.erase(it);  // vanished: the drive's root is current again
    return root;
  }
  return it->second;
}

Result<void> PosixFileSystem::MakeCurrent(const Text& directory) {
  Result<std::string> posix = ToPosix(directory);
  if (!posix) return posix.failure();
  struct stat st {};
  if (stat(posix->c_str(), &st) != 0) return FileError{ErrorFor(errno, *posix)};
  if (!S_ISDIR(st.st_mode)) return FileError{error::kPathNotFound};
  if (access(posix->c_str(), X_OK) != 0) return FileError{ErrorNumberOf(errno)};
  auto current = current_.find(LowerDriveLetter(directory[0]));
  std::optional<DrivePath> parsed =
      ParseDrivePath(directory, current == current_.end() ? nullptr : &current->second);
  current_[parsed->letter] = RenderDrivePath(*parsed);
  return {};
}

Text PosixFileSystem::ExecutablePath() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return Text();
  return FromPosix(std::string(buffer, static_cast<size_t>(n)));
}

Result<std::unique_ptr<InputFile>> PosixFileSystem::OpenReadHere(const Text& path) {
  Result<std::string> posix = ToPosix(path);
  if (!posix) return posix.failure();
  // Looked at before the open, so that no device is ever opened (opening one
  // can act: a tape rewinds, a terminal becomes the controlling one), and
  // checked again after it for what may have been put there meanwhile.
  struct stat st {};
  if (lstat(posix->c_str(), &st) != 0) return FileError{ErrorFor(errno, *posix)};
  if (!S_ISREG(st.st_mode)) return kNotRegular;
  const int fd = open(posix->c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ELOOP ? kNotRegular : FileError{ErrorFor(errno, *posix)};
  int number = 0;
  if (fstat(fd, &st) != 0) {
    number = ErrorNumberOf(errno);
  } else if (!S_ISREG(st.st_mode)) {
    number = kNotRegularNumber;
  }
  if (number != 0) {
    ::close(fd);
    return FailureOf(number);
  }
  return std::unique_ptr<InputFile>(
      std::make_unique<PosixInputFile>(fd, static_cast<uint64_t>(st.st_size)));
}

namespace {

Result<void> WriteAll(int fd, const std::string& contents) {
  size_t done = 0;
  while (done < contents.size()) {
    ssize_t w = write(fd, contents.data() + done, contents.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      return FileError{ErrorNumberOf(errno)};
    }
    done += static_cast<size_t>(w);
  }
  return {};
}

// What stands at a path, not following a link: nullopt when nothing does.
Result<std::optional<struct stat>> EntryAt(const std::string& posix_path) {
  struct stat st {};
  if (lstat(posix_path.c_str(), &st) == 0) return std::optional<struct stat>(st);
  if (errno == ENOENT) return std::optional<struct stat>();
  return FileError{ErrorNumberOf(errno)};
}

bool IsRegularOrNothing(const std::string& posix_path) {
  Result<std::optional<struct stat>> entry = EntryAt(posix_path);
  return entry && (!*entry || S_ISREG((*entry)->st_mode));
}

// Renames temp to path while path still holds a regular file (existed) or
// nothing: a link or anything else put there since it was looked at stays.
// Where the file system allows, the look and the rename are one step: a
// rename that fails when something is there, or an exchange whose outcome is
// looked at and undone when what came out is not a regular file. 0, or the
// error number.
int RenameOver(const std::string& temp, const std::string& path, bool existed) {
  const unsigned how = existed ? RENAME_EXCHANGE : RENAME_NOREPLACE;
  if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), how) == 0) {
    if (!existed) return 0;
    struct stat out {};
    if (lstat(temp.c_str(), &out) == 0 && S_ISREG(out.st_mode)) {
      unlink(temp.c_str());  // the old file, now under the temporary name
      return 0;
    }
    renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE);
    return kNotRegularNumber;
  }
  if (errno == EEXIST) return kNotRegularNumber;  // put there while the file was written
  if (errno == ENOENT && existed) return RenameOver(temp, path, false);  // removed meanwhile
  if (errno != EINVAL && errno != ENOSYS) return ErrorNumberOf(errno);
  // A file system that offers neither: look, then rename.
  if (!IsRegularOrNothing(path)) return kNotRegularNumber;
  if (rename(temp.c_str(), path.c_str()) != 0) return ErrorNumberOf(errno);
  return 0;
}

// The contents into a new temporary file, which is then renamed over path;
// the temporary file is removed again on any failure.
Result<void> ReplaceThrough(int fd, const std::string& temp, const std::string& path, mode_t mode,
                            bool existed, const std::string& contents) {
  fchmod(fd, mode);
  Result<void> written = WriteAll(fd, contents);
  int number = written.ok() ? 0 : written.error();
  if (number == 0 && fsync(fd) != 0) number = ErrorNumberOf(errno);
  if (close(fd) != 0 && number == 0) number = ErrorNumberOf(errno);
  if (number == 0) number = RenameOver(temp, path, existed);
  if (number == 0) return {};
  unlink(temp.c_str());
  return FailureOf(number);
}

// The file opened for a write in place, checked before anything in it is
// changed, then emptied: 0, or the error number.
int CheckAndEmpty(int fd, const std::optional<struct stat>& old) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return ErrorNumberOf(errno);
  const bool found_before = !old || (st.st_dev == old->st_dev && st.st_ino == old->st_ino);
  if (!S_ISREG(st.st_mode) || st.st_nlink != 1 || !found_before) return kNotRegularNumber;
  if (ftruncate(fd, 0) != 0) return ErrorNumberOf(errno);
  return 0;
}

// Writes the file at path in place: only a regular file at the path itself,
// with no other name (a hard link would carry the write elsewhere), emptied
// only once it has been opened and checked.
Result<void> WriteInPlace(const std::string& path, const std::optional<struct stat>& old,
                          const std::string& contents) {
  int flags = O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
  if (!old) flags |= O_CREAT | O_EXCL;
  const int fd = open(path.c_str(), flags, 0644);
  if (fd < 0) return errno == ELOOP ? kNotRegular : FileError{ErrorNumberOf(errno)};
  int number = CheckAndEmpty(fd, old);
  if (number == 0) {
    Result<void> written = WriteAll(fd, contents);
    if (!written) number = written.error();
  }
  if (close(fd) != 0 && number == 0) number = ErrorNumberOf(errno);
  if (number != 0) return FailureOf(number);
  return {};
}

}  // namespace

Result<void> PosixFileSystem::ReplaceFile(const Text& path, const std::string& contents) {
  Result<std::string> posix = ToPosix(path);
  if (!posix) return posix.failure();
  Result<std::optional<struct stat>> old = EntryAt(*posix);
  if (!old) return old.failure();
  if (*old && !S_ISREG((*old)->st_mode)) return kNotRegular;
  // A file that could not be opened for writing is not written, as it would
  // not be without the rename.
  if (*old && access(posix->c_str(), W_OK) != 0) return FileError{ErrorFor(errno, *posix)};
  std::string temp = *posix + ".XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd >= 0) {
    const mode_t mode = *old ? ((*old)->st_mode & 07777) : 0644;
    return ReplaceThrough(fd, temp, *posix, mode, old->has_value(), contents);
  }
  if (!*old && errno == ENOENT) return FileError{ErrorFor(errno, *posix)};
  // No temporary file can be made here (a read-only directory holding a
  // writable file): write in place.
  return WriteInPlace(*posix, *old, contents);
}

bool PosixFileSystem::EntryExists(const Text& path) {
  Result<std::string> posix = ToPosix(path);
  struct stat st {};
  return posix && lstat(posix->c_str(), &st) == 0;
}

bool PosixFileSystem::CanCreateIn(const Text& directory) {
  Result<std::string> posix = ToPosix(directory);
  return posix && access(posix->c_str(), W_OK | X_OK) == 0;
}

Text PosixFileSystem::UserSettingsDirectory() {
  // $XDG_CONFIG_HOME, or ~/.config where it is unset; a relative one counts
  // as unset.
  std::string base;
  const char* config = getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') {
    base = config;
  } else {
    const char* home = getenv("HOME");
    if (!home || home[0] != '/') return Text();
    base = std::string(home) + "/.config";
  }
  return FromPosix(base + "/quorvex");
}

Result<void> PosixFileSystem::MakeDirectories(const Text& directory) {
  Result<std::string> posix = ToPosix(directory);
  if (!posix) return posix.failure();
  for (size_t slash = posix->find('/', 1);; slash = posix->find('/', slash + 1)) {
    const std::string upto = posix->substr(0, slash);
    struct stat st {};
    if (stat(upto.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return FileError{error::kPathNotFound};
    } else if (mkdir(upto.c_str(), 0700) != 0 && errno != EEXIST) {
      return FileError{ErrorFor(errno, upto)};
    }
    if (slash == std::string::npos) return {};
  }
}

}  // namespace quorvex
