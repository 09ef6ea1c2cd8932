/*
 * Computes SHA-256 with nettle: the constructor prepares the context, Update feeds it, and Finish
 * returns true because nettle's calls here report no failure.
 */
#include <nettle/sha2.h>

#include "integrity/sha256.h"

namespace quorvex::integrity {

struct Sha256::State {
  sha256_ctx context;
};

Sha256::Sha256() : state_(std::make_unique<State>()) { sha256_init(&state_->context); }

Sha256::~Sha256() = default;

void Sha256::Update(const uint8_t* bytes, size_t size) {
  sha256_update(&state_->context, size, bytes);
}

bool Sha256::Finish(Digest& digest) {
  sha256_digest(&state_->context, digest.size(), digest.data());
  return true;
}

}  // namespace quorvex::integrity
