// SHA-256 through Windows' own cryptography (bcrypt.dll, Windows Vista on).
#include "platform/win32/windows_api.h"
// After <windows.h>, which it needs.
#include <bcrypt.h>

#include "integrity/sha256.h"

namespace quorvex::integrity {

struct Sha256::State {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  bool failed = false;
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
  // The hash object's memory is bcrypt's own (a null buffer, Windows 7 on).
  state_->failed = !BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(
                       &state_->algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0)) ||
                   !BCRYPT_SUCCESS(BCryptCreateHash(state_->algorithm, &state_->hash, nullptr, 0,
                                                    nullptr, 0, 0));
}

Sha256::~Sha256() {
  if (state_->hash != nullptr) BCryptDestroyHash(state_->hash);
  if (state_->algorithm != nullptr) BCryptCloseAlgorithmProvider(state_->algorithm, 0);
}

void Sha256::Update(const uint8_t* bytes, size_t size) {
  // One call takes at most 4 GiB; the callers give far less at a time.
  while (!state_->failed && size > 0) {
    const ULONG part = static_cast<ULONG>(size < (1u << 30) ? size : (1u << 30));
    state_->failed =
        !BCRYPT_SUCCESS(BCryptHashData(state_->hash, const_cast<PUCHAR>(bytes), part, 0));
    bytes += part;
    size -= part;
  }
}

bool Sha256::Finish(Digest& digest) {
  return !state_->failed && BCRYPT_SUCCESS(BCryptFinishHash(state_->hash, digest.data(),
                                                            static_cast<ULONG>(digest.size()), 0));
}

}  // namespace quorvex::integrity
