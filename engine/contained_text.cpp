#include "engine/contained_text.h"

#include <algorithm>
#include <cstring>

#include "base/code_page.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvex {
namespace {

#include "engine/byte_ranks.inc"

struct ByteTables {
  std::array<uint8_t, 256> lower;
  ByteTables() {
    const CodePage& page = SystemCodePage();
    for (int b = 0; b < 256; ++b) {
      int l = page.ToByte(LowerChar(page.ToChar(static_cast<uint8_t>(b))));
      lower[b] = static_cast<uint8_t>(l < 0 ? b : l);
    }
  }
};

const ByteTables& Tables() {
  static const ByteTables tables;
  return tables;
}

std::array<uint8_t, 4> EncodeOne(char16_t c, uint8_t& length) {
  std::string s = Utf8Encode(TextView(&c, 1));
  std::array<uint8_t, 4> out{};
  length = static_cast<uint8_t>(s.size());
  std::memcpy(out.data(), s.data(), s.size());
  return out;
}

// Position of the first byte at or after p that is one of the set, or end.
const uint8_t* FindAnyOf(const uint8_t* p, const uint8_t* end, const std::vector<uint8_t>& set,
                         const std::array<uint8_t, 256>& member) {
  if (set.size() == 1) {
    const void* hit = std::memchr(p, set[0], static_cast<size_t>(end - p));
    return hit ? static_cast<const uint8_t*>(hit) : end;
  }
#if defined(__SSE2__)
  if (set.size() <= 4) {
    __m128i needles[4];
    for (size_t i = 0; i < 4; ++i) {
      needles[i] = _mm_set1_epi8(static_cast<char>(set[std::min(i, set.size() - 1)]));
    }
    while (end - p >= 16) {
      __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      __m128i eq = _mm_or_si128(
          _mm_or_si128(_mm_cmpeq_epi8(block, needles[0]), _mm_cmpeq_epi8(block, needles[1])),
          _mm_or_si128(_mm_cmpeq_epi8(block, needles[2]), _mm_cmpeq_epi8(block, needles[3])));
      int mask = _mm_movemask_epi8(eq);
      if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
      p += 16;
    }
  }
#endif
  while (p < end && !member[*p]) ++p;
  return p;
}

}  // namespace

uint8_t LowerCodePageByte(uint8_t b) { return Tables().lower[b]; }

ContainedText::ContainedText(TextView search_text, bool case_sensitive)
    : case_sensitive_(case_sensitive), lower_(Tables().lower.data()) {
  const ByteTables& t = Tables();
  Text text(search_text);
  if (!case_sensitive_) LowerInPlace(text);
  if (text.empty()) return;

  has_single_ = true;
  const CodePage& page = SystemCodePage();
  for (char16_t c : text) {
    int b = page.ToByte(c);
    if (b < 0) has_single_ = false;
    single_.push_back(static_cast<uint8_t>(b < 0 ? 0 : b));
  }
  has_utf8_ = std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= 0x80; });

  size_t longest = has_single_ ? 2 * single_.size() - 1 : 0;
  if (has_utf8_) {
    size_t bytes = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      Utf8Char u{};
      char16_t c = text[i];
      bool pair = c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                  text[i + 1] < 0xE000;
      if (pair) {
        std::string s = Utf8Encode(text.substr(i, 2));
        u.length = static_cast<uint8_t>(s.size());
        std::memcpy(u.bytes[0].data(), s.data(), s.size());
        u.alternatives = 1;
        ++i;
      } else {
        u.bytes[0] = EncodeOne(c, u.length);
        u.alternatives = 1;
        if (!case_sensitive_) {
          uint8_t up_length = 0;
          char16_t up = UpperChar(c);
          std::array<uint8_t, 4> upper = EncodeOne(up, up_length);
          if (up != c && up_length == u.length) {
            u.bytes[1] = upper;
            u.alternatives = 2;
          }
        }
      }
      bytes += u.length;
      utf8_.push_back(u);
    }
    longest = std::max(longest, bytes);
  }
  carry_ = longest - 1;

  if (has_single_) {
    // Anchor on the byte least likely to occur; ignoring case, every byte
    // that lower-cases to it is a candidate.
    int best = 1 << 30;
    for (size_t i = 0; i < single_.size(); ++i) {
      int score = 0;
      for (int b = 0; b < 256; ++b) {
        bool member = case_sensitive_ ? b == single_[i] : t.lower[b] == single_[i];
        if (member) score += kByteRank[b] + 1;
      }
      if (score < best) best = score, anchor_ = i;
    }
    for (int b = 0; b < 256; ++b) {
      bool member = case_sensitive_ ? b == single_[anchor_] : t.lower[b] == single_[anchor_];
      if (member) anchor_role_[b] |= kAnchorsSingle;
    }
  }
  if (has_utf8_) {
    const Utf8Char& first = utf8_.front();
    for (int a = 0; a < first.alternatives; ++a) anchor_role_[first.bytes[a][0]] |= kAnchorsUtf8;
  }
  for (int b = 0; b < 256; ++b) {
    if (anchor_role_[b]) anchor_bytes_.push_back(static_cast<uint8_t>(b));
  }
}

bool ContainedText::SingleAt(const uint8_t* data, size_t n, size_t start) const {
  if (start + single_.size() > n) return false;
  if (case_sensitive_) return std::memcmp(data + start, single_.data(), single_.size()) == 0;
  const uint8_t* lower = lower_;
  for (size_t i = 0; i < single_.size(); ++i) {
    if (lower[data[start + i]] != single_[i]) return false;
  }
  return true;
}

bool ContainedText::WideAt(const uint8_t* data, size_t n, size_t start) const {
  if (start + 2 * single_.size() - 1 > n) return false;
  const uint8_t* lower = lower_;
  for (size_t i = 0; i < single_.size(); ++i) {
    uint8_t b = data[start + 2 * i];
    if ((case_sensitive_ ? b : lower[b]) != single_[i]) return false;
    if (i + 1 < single_.size() && data[start + 2 * i + 1] != 0) return false;
  }
  return true;
}

bool ContainedText::Utf8At(const uint8_t* data, size_t n, size_t start) const {
  size_t pos = start;
  for (const Utf8Char& u : utf8_) {
    if (pos + u.length > n) return false;
    bool fits = false;
    for (int a = 0; a < u.alternatives && !fits; ++a) {
      fits = std::memcmp(data + pos, u.bytes[a].data(), u.length) == 0;
    }
    if (!fits) return false;
    pos += u.length;
  }
  return true;
}

bool ContainedText::Found(const uint8_t* data, size_t n) const {
  if (!Possible()) return false;
  const uint8_t* end = data + n;
  for (const uint8_t* p = data; p < end; ++p) {
    p = FindAnyOf(p, end, anchor_bytes_, anchor_role_);
    if (p == end) break;
    const auto at = static_cast<size_t>(p - data);
    uint8_t role = anchor_role_[*p];
    if (role & kAnchorsSingle) {
      // Cheap looks first: the byte after the anchor in each form.
      const size_t after = at + 1;
      const bool last = anchor_ + 1 == single_.size();
      if (at >= anchor_ && (last || (after < n && Fold(data[after]) == single_[anchor_ + 1])) &&
          SingleAt(data, n, at - anchor_)) {
        return true;
      }
      if (at >= 2 * anchor_ && (last || (after < n && data[after] == 0)) &&
          WideAt(data, n, at - 2 * anchor_)) {
        return true;
      }
    }
    if ((role & kAnchorsUtf8) && Utf8At(data, n, at)) return true;
  }
  return false;
}

}  // namespace quorvex
