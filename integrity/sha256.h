// SHA-256, from the system's library: nettle on POSIX, bcrypt on Windows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace quorvex::integrity {

using Digest = std::array<uint8_t, 32>;

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Update(const uint8_t* bytes, size_t size);
  // The digest of everything given; false when the library failed (only
  // bcrypt can, when the system offers no SHA-256).
  bool Finish(Digest& digest);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace quorvex::integrity
