// Plain reference implementations the fuzz targets check the engine
// against: slow, short and written straight from the rules, sharing no code
// with the matchers they check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// A file's bytes with a hole: the first cut bytes, then hole zero bytes,
// then the rest, as a sparse file holds them.
struct SparseBytes {
  std::string_view bytes;
  uint64_t cut = 0;
  uint64_t hole = 0;

  uint64_t Size() const { return bytes.size() + hole; }
  uint8_t At(uint64_t offset) const {
    if (offset < cut) return static_cast<uint8_t>(bytes[offset]);
    if (offset < cut + hole) return 0;
    return static_cast<uint8_t>(bytes[offset - hole]);
  }
};

// The names (as stored) that the archive lister reports for the file, from
// its rules: the local headers in turn, a streamed entry's size from the
// central directory (the first record naming its header), found through the
// end record, its ZIP64 form, or right before the record it ends at.
std::vector<std::string> ReferenceZipNames(const SparseBytes& file);

}  // namespace quorvex::fuzz
