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

// Whether the bytes hold the text in any of its forms: Windows-1252 bytes and
// two-byte little-endian (a NUL between characters), compared at every
// position, a hit not counting where one of its bytes beyond ASCII belongs to
// a well-formed UTF-8 sequence; and UTF-8, the file's characters compared
// with the text's, both lower-cased unless case counts.
bool ReferenceContains(const uint8_t* data, size_t n, TextView text, bool case_sensitive);

}  // namespace quorvex::fuzz
