// The contained-text test over raw file bytes. A text is sought in every form
// a file may hold it in:
//  - single-byte: each character one byte of the system's code page;
//  - two-byte little-endian: each such byte followed by a NUL, the last one
//    excepted (the form that needs no alignment and matches at a file's end);
//  - UTF-8, for a text with a character beyond ASCII (for an ASCII text it is
//    the single-byte form).
// Ignoring case, a byte matches when its code-page character lower-cases
// to the text's character; a UTF-8 character matches in its lower or upper
// case where both encodings have the same length.
// All forms are found in one pass over the bytes: candidates for an anchor
// byte of any form are found first, the forms are checked only there.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/text.h"

namespace quorvex {

class ContainedText {
 public:
  ContainedText(TextView search_text, bool case_sensitive);

  // Whether some form can match at all (a text whose characters the code page
  // cannot represent still has its UTF-8 form).
  bool Possible() const { return has_single_ || has_utf8_; }
  // Bytes of one chunk to keep in front of the next, so that a form that
  // straddles two chunks is found.
  size_t Carry() const { return carry_; }
  // Whether any form occurs anywhere in data[0, n).
  bool Found(const uint8_t* data, size_t n) const;

 private:
  bool SingleAt(const uint8_t* data, size_t n, size_t start) const;
  bool WideAt(const uint8_t* data, size_t n, size_t start) const;
  bool Utf8At(const uint8_t* data, size_t n, size_t start) const;
  uint8_t Fold(uint8_t b) const { return case_sensitive_ ? b : lower_[b]; }

  bool case_sensitive_;
  const uint8_t* lower_;  // Windows-1252 lower-casing of a byte
  bool has_single_ = false;
  bool has_utf8_ = false;
  std::vector<uint8_t> single_;  // code-page bytes, lower-cased when ignoring case
  size_t anchor_ = 0;            // index into single_ of its rarest byte
  // UTF-8 form: per character, its length and one or two alternatives.
  struct Utf8Char {
    uint8_t length;
    uint8_t alternatives;
    std::array<uint8_t, 4> bytes[2];
  };
  std::vector<Utf8Char> utf8_;
  size_t carry_ = 0;
  // Candidate bytes: which form each may anchor.
  static constexpr uint8_t kAnchorsSingle = 1, kAnchorsUtf8 = 2;
  std::array<uint8_t, 256> anchor_role_{};
  std::vector<uint8_t> anchor_bytes_;
};

// A byte of the system's code page lower-cased through its character; a byte
// whose lower case has no byte of its own stays as it is.
uint8_t LowerCodePageByte(uint8_t b);

}  // namespace quorvex
