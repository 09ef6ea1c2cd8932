// The contained-text test over raw file bytes. A text is sought in every form
// a file may hold it in:
//  - single-byte: each character one byte of the system's code page;
//  - two-byte little-endian: each such byte followed by a NUL, the last one
//    excepted (the form that needs no alignment and matches at a file's end);
//  - UTF-8, for a text with a character beyond ASCII, or one whose case
//    variants go beyond it (i and İ, k and the Kelvin sign).
// Ignoring case, a byte matches when its code-page character lower-cases to
// the text's character, and a UTF-8 character when it lower-cases to the same
// character as the text's: every variant, whatever the length of its bytes.
// A hit of the single-byte or two-byte form whose bytes beyond ASCII belong to
// a well-formed UTF-8 sequence of the file does not count: those bytes are
// another character's (0x80 of "€" inside the „ of E2 80 9E).
// All forms are found in one pass over the bytes: candidates for an anchor
// byte of any form are found first, the forms are checked only there (the
// UTF-8 form's anchor may stand anywhere inside a character's bytes). Where
// the vector unit allows, a candidate of the single-byte and two-byte forms
// must also show the text's second rarest byte at its distance in one of the
// two forms, all tested sixteen bytes at a time. Where the checks fail too
// often (crafted input), the piece is searched again by a matcher that is
// linear in the worst case.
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
  // Bytes of one piece to keep in front of the next, so that a form that
  // straddles two pieces is found, with the bytes around it that decide
  // whether it counts.
  size_t Carry() const { return carry_; }
  // Whether any form occurs in data[0, n), a piece of a file that begins the
  // file or not, and ends it or not. A hit that needs its neighbours to be
  // decided and lies too close to an inner border is left to the piece before
  // or after it, which holds it whole with its neighbours.
  bool Found(const uint8_t* data, size_t n, bool at_file_start = true,
             bool at_file_end = true) const;
  // The same answer by the linear matcher alone (Found's fallback).
  bool FoundLinear(const uint8_t* data, size_t n, bool at_file_start = true,
                   bool at_file_end = true) const;

 private:
  struct Piece;
  // A character of the UTF-8 form: its variants' bytes, or a byte that is no
  // UTF-8 (a text's escaped byte), which matches only such a byte of a file.
  struct Utf8Element {
    struct Bytes {
      uint8_t length;
      std::array<uint8_t, 4> bytes;
    };
    bool stray = false;
    uint8_t count = 0;
    std::array<Bytes, kMaxSameLowerCase> variants{};
    char32_t token = 0;  // what the linear matcher compares: see TokenOf
  };

  // Parts of the constructor: whether the text is ASCII in the code page, and
  // whether it has characters beyond ASCII.
  bool BuildSingle(const Text& text);
  bool BuildUtf8(const Text& text);
  Utf8Element Utf8ElementAt(const Text& text, size_t& i) const;  // moves i past a pair
  void AnchorSingle();
  void AnchorUtf8(bool beyond_ascii_only);
  // The character of the UTF-8 form to anchor on, and for each of its
  // variants the offset of the byte to anchor on.
  size_t RarestUtf8Character(std::array<uint8_t, kMaxSameLowerCase>& offsets) const;

  bool SingleAt(const uint8_t* data, size_t n, size_t start, size_t& work) const;
  bool WideAt(const uint8_t* data, size_t n, size_t start, size_t& work) const;
  bool Utf8Around(const Piece& piece, size_t at, size_t element, size_t& start, size_t& end,
                  size_t& work) const;
  bool SingleHitCounts(const Piece& piece, size_t start, size_t end, size_t& work) const;
  // Whether a form is found with its anchor byte at data[at].
  bool HitAt(const Piece& piece, size_t at, size_t& work) const;
  void PairSingle();
  void PrepareVectorScan();
  // Calls check(at) for each candidate position in rising order, until it
  // returns true; whether one did.
  template <typename Check>
  bool EachCandidate(const uint8_t* data, size_t n, Check check) const;
  uint8_t Fold(uint8_t b) const { return case_sensitive_ ? b : lower_[b]; }

  bool case_sensitive_;
  const uint8_t* lower_;  // code-page lower-casing of a byte
  bool has_single_ = false;
  bool has_utf8_ = false;
  // Whether a hit of the single-byte or two-byte form can hold a byte beyond
  // ASCII, and one of the UTF-8 form a stray byte: those need their
  // neighbours.
  bool single_beyond_ascii_ = false;
  bool utf8_has_stray_ = false;
  std::vector<uint8_t> single_;  // code-page bytes, lower-cased when ignoring case
  std::vector<uint8_t> wide_;    // the same with a NUL after each but the last
  size_t anchor_ = 0;            // index into single_ of its rarest byte
  std::vector<Utf8Element> utf8_;
  std::vector<char32_t> utf8_tokens_;
  // The linear matcher's failure functions (prefix lengths).
  std::vector<uint32_t> single_next_, wide_next_, utf8_next_;
  size_t carry_ = 0;
  // Candidate bytes: which form each may anchor, and for the UTF-8 form at
  // which of its characters and how far into that character's bytes
  // (utf8_anchors_[begin, end) of that byte).
  static constexpr uint8_t kAnchorsSingle = 1, kAnchorsUtf8 = 2;
  struct Utf8Anchor {
    uint32_t element;
    uint32_t offset;
    bool operator<(const Utf8Anchor& o) const {
      return element != o.element ? element < o.element : offset < o.offset;
    }
    bool operator==(const Utf8Anchor& o) const = default;
  };
  std::array<uint8_t, 256> anchor_role_{};
  std::vector<uint8_t> anchor_bytes_;
  std::array<std::pair<uint32_t, uint32_t>, 256> utf8_anchor_range_{};
  std::vector<Utf8Anchor> utf8_anchors_;
  // The candidate filter of the vector scan: the bytes of the single-byte
  // form's anchor, those of its second byte at pair_distance_ from the anchor
  // (twice that in the two-byte form; 0: a text of one character, no
  // second byte), and the UTF-8 form's anchors. A set of the single-byte
  // form holds at most kSingleFilterBytes bytes, one of the UTF-8 form
  // kFilterBytes; a larger one leaves the scan to the plain one.
  static constexpr size_t kFilterBytes = 4, kSingleFilterBytes = 2;
  struct ByteSet {
    uint8_t count = 0;
    std::array<uint8_t, kFilterBytes> bytes{};
  };
  bool vector_scan_ = false;
  ByteSet single_anchor_set_, pair_set_, utf8_anchor_set_;
  ptrdiff_t pair_distance_ = 0;
};

// A byte of the system's code page lower-cased through its character; a byte
// whose lower case has no byte of its own stays as it is.
uint8_t LowerCodePageByte(uint8_t b);

}  // namespace quorvex
