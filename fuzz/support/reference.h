// Plain reference implementations the fuzz targets check the engine
// against: slow, short and written straight from the rules, sharing no code
// with the matchers they check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/text.h"

namespace quorvex::fuzz {

// Whether the whole name matches the whole mask, trying every way the "*"s
// can split the name; nullopt for an invalid mask (a "[" without "]", a
// descending range). Meant for short names and masks.
std::optional<bool> ReferenceMaskMatch(TextView name, TextView mask);

// Whether the bytes hold the text in any of its forms: Windows-1252 bytes,
// two-byte little-endian (a NUL between characters), and for a text beyond
// ASCII UTF-8 (ignoring case, each character also as its upper case where
// that encodes to as many bytes). Compared at every position.
bool ReferenceContains(const uint8_t* data, size_t n, TextView text, bool case_sensitive);

}  // namespace quorvex::fuzz
