// A real directory tree under the system's temporary directory, removed again
// when the test ends.
#pragma once

#include <string>
#include <vector>

#include "base/text.h"

namespace quorvex::testing {

class TempTree {
 public:
  TempTree();
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  // The system's own paths: POSIX paths, on Windows native ones (UTF-8,
  // "C:\Users\anna\AppData\Local\Temp\quorvex-ab12").
  const std::string& root() const { return root_; }
  // The system's path of a path relative to the root ("" is the root itself);
  // "/" separates its parts on either system.
  std::string Posix(const std::string& relative) const;
  // The same path in drive form: on drive c: ("c:\tmp\quorvex-ab12\a\b.txt"),
  // on Windows on the drive of the temporary directory.
  Text Drive(const std::string& relative) const;

  // Files and directories; parents are made as needed.
  void Write(const std::string& relative, const std::string& bytes) const;
  void MakeDir(const std::string& relative) const;
  void Symlink(const std::string& target, const std::string& relative) const;
  void Remove(const std::string& relative) const;

 private:
  std::string root_;
};

// Makes a FIFO; false where the system has none (Windows).
bool MakeFifo(const std::string& posix_path);

#if !defined(_WIN32)
// Builds a chain of directories below `base` with openat, which works past
// the system's path limit; each level gets a file `file`. The POSIX path of
// every level, top first.
std::vector<std::string> MakeChain(const std::string& base, const std::string& level, int levels,
                                   const std::string& file);
#endif

// Runs a command line through the shell; its exit status.
int RunShell(const std::string& command);

// The bytes of a file, or "" when it cannot be read.
std::string ReadFileBytes(const std::string& posix_path);

}  // namespace quorvex::testing
