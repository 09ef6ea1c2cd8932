#include "tests/support/temp_tree.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/paths.h"

namespace quorvex::testing {

namespace fs = std::filesystem;

TempTree::TempTree() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quorvex-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  root_ = NormalisePosix(pattern, "/");
}

TempTree::~TempTree() {
  // Give back every permission a test took away, then remove the tree.
  std::error_code ec;
  RunShell("chmod -R u+rwx '" + root_ + "' 2>/dev/null");
  fs::remove_all(root_, ec);
}

std::string TempTree::Posix(const std::string& relative) const {
  return relative.empty() ? root_ : root_ + "/" + relative;
}

Text TempTree::Drive(const std::string& relative) const {
  return DriveFormOf(Posix(relative), {{u'c', "/"}});
}

void TempTree::Write(const std::string& relative, const std::string& bytes) const {
  fs::path p = Posix(relative);
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

void TempTree::MakeDir(const std::string& relative) const { fs::create_directories(Posix(relative)); }

void TempTree::Symlink(const std::string& target, const std::string& relative) const {
  fs::path p = Posix(relative);
  fs::create_directories(p.parent_path());
  if (symlink(target.c_str(), p.c_str()) != 0) throw std::runtime_error("symlink failed");
}

void TempTree::Remove(const std::string& relative) const { fs::remove_all(Posix(relative)); }

int RunShell(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadFileBytes(const std::string& posix_path) {
  std::ifstream in(posix_path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace quorvex::testing
