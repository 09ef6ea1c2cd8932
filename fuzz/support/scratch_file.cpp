/*
 * Makes a private directory at construction, rewrites one file in it on request, and removes both
 * at destruction. Writing with a hole first uses the plain write for the leading bytes, then
 * lengthens the file and puts the rest behind the gap. Failures to create or write are thrown as
 * runtime_error.
 */
#include "fuzz/support/scratch_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "platform/paths.h"

namespace quorvex::fuzz {
namespace {

std::string ScratchParent() {
  if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) return tmp;
  struct stat st {};
  if (stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && access("/dev/shm", W_OK) == 0) {
    return "/dev/shm";
  }
  return "/tmp";
}

}  // namespace

ScratchFile::ScratchFile(const std::string& name) {
  std::string pattern = ScratchParent() + "/quorvex-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  char cwd[4096];
  // TMPDIR may be relative, so the current directory is passed along as the base.
  directory_ = NormalisePosix(pattern, getcwd(cwd, sizeof cwd) ? cwd : "/");
  path_ = directory_ + "/" + name;
  drive_ = DriveFormOf(path_, {{u'c', "/"}});
}

ScratchFile::~ScratchFile() {
  // The file goes first, since rmdir removes only an empty directory.
  unlink(path_.c_str());
  rmdir(directory_.c_str());
}

void ScratchFile::Write(std::string_view bytes) const {
  int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot write " + path_);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t w = write(fd, bytes.data() + done, bytes.size() - done);
    if (w <= 0) break;
    done += static_cast<size_t>(w);
  }
  close(fd);
  if (done != bytes.size()) throw std::runtime_error("short write to " + path_);
}

void ScratchFile::WriteWithHole(std::string_view bytes, uint64_t cut, uint64_t hole) const {
  cut = std::min<uint64_t>(cut, bytes.size());
  Write(bytes.substr(0, cut));
  int fd = open(path_.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot write " + path_);
  const std::string_view rest = bytes.substr(cut);
  // With cut 3 and hole 100 the file grows to 103 bytes and the rest is written from offset 103.
  // ftruncate alone sets the length when the rest is empty.
  const bool ok = ftruncate(fd, static_cast<off_t>(cut + hole)) == 0 &&
                  pwrite(fd, rest.data(), rest.size(), static_cast<off_t>(cut + hole)) ==
                      static_cast<ssize_t>(rest.size());
  close(fd);
  if (!ok) throw std::runtime_error("no sparse file at " + path_);
}

}  // namespace quorvex::fuzz
