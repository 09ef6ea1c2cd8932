// One real file that a fuzz target rewrites for every input, in a private
// directory (on tmpfs where there is one) that is removed when the process
// ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/text.h"

namespace quorvex::fuzz {

class ScratchFile {
 public:
  explicit ScratchFile(const std::string& name);
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // Replaces the file's contents.
  void Write(std::string_view bytes) const;
  // The same with a hole of zeros after the first cut bytes, taking no room.
  void WriteWithHole(std::string_view bytes, uint64_t cut, uint64_t hole) const;
  const std::string& posix() const { return path_; }
  // The file's path in drive form on c: ("/" as the root).
  const Text& drive() const { return drive_; }

 private:
  std::string directory_;
  std::string path_;
  Text drive_;
};

}  // namespace quorvex::fuzz
