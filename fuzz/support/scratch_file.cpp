#include "fuzz/support/scratch_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
  directory_ = NormalisePosix(pattern, getcwd(cwd, sizeof cwd) ? cwd : "/");
  path_ = directory_ + "/" + name;
  drive_ = DriveFormOf(path_, {{u'c', "/"}});
}

ScratchFile::~ScratchFile() {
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

}  // namespace quorvex::fuzz
