/*
 * Turns bytes into UTF-16 text and back, through UTF-8, Windows-1252 or a given 8-bit table, and
 * maps case one code unit at a time. The UTF-8 decoder writes a byte outside any valid sequence as
 * 0xDC00 plus its value, and the encoder turns that unit back into the byte, so decoding and
 * re-encoding gives the same bytes even for invalid input. The decoder and the validity check both
 * rest on Utf8SequenceAt. The case tables are built on first use and then shared unchanged.
 */
#include "base/text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace quorvex {
namespace {

// Must stand before the include below, whose tables are arrays of it.
struct CasePair {
  char16_t from;
  char16_t to;
};
#include "base/case_tables.inc"

// One entry for every char16_t, so a lookup needs neither a search nor a range check. The map
// starts as the identity and the pairs overwrite only what changes case.
struct CaseTable {
  std::array<char16_t, 65536> map;
  template <size_t N>
  explicit CaseTable(const CasePair (&pairs)[N]) {
    for (size_t i = 0; i < map.size(); ++i) map[i] = static_cast<char16_t>(i);
    for (const CasePair& p : pairs) map[p.from] = p.to;
  }
};

const CaseTable& LowerTable() {
  static const CaseTable table(kLowerPairs);
  return table;
}

const CaseTable& UpperTable() {
  static const CaseTable table(kUpperPairs);
  return table;
}

// The lower-case pairs turned round: (lower case, character), sorted.
const std::vector<std::pair<char16_t, char16_t>>& ByLowerCase() {
  static const std::vector<std::pair<char16_t, char16_t>> pairs = [] {
    std::vector<std::pair<char16_t, char16_t>> out;
    for (const CasePair& p : kLowerPairs) out.emplace_back(p.to, p.from);
    std::sort(out.begin(), out.end());
    return out;
  }();
  return pairs;
}

// 0x80..0x9F of Windows-1252; the undefined five keep their own code.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

char16_t LowerChar(char16_t c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  return LowerTable().map[c];
}

char16_t UpperChar(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
  return UpperTable().map[c];
}

// Follows the same rule as LowerChar, with the table fetched once before the loop; the two must
// stay in step. The length never changes, since a unit maps to one unit.
void LowerInPlace(Text& text) {
  const auto& map = LowerTable().map;
  for (char16_t& c : text) {
    if (c >= 0x80) {
      c = map[c];
    } else if (c >= u'A' && c <= u'Z') {
      c = static_cast<char16_t>(c + 32);
    }
  }
}

Text LowerText(TextView text) {
  Text out(text);
  LowerInPlace(out);
  return out;
}

// The lower-case form itself comes first, so for 'A' chars[0] is 'a'; the characters that map to
// it follow, up to kMaxSameLowerCase entries in all.
SameLowerCase CharsWithLowerCaseOf(char16_t c) {
  SameLowerCase out;
  const char16_t lower = LowerChar(c);
  out.chars[out.count++] = lower;
  const auto& pairs = ByLowerCase();
  // Zero is the smallest second member, so the search lands on the first pair with this lower
  // case, if there is one.
  auto it = std::lower_bound(pairs.begin(), pairs.end(), std::make_pair(lower, char16_t{0}));
  for (; it != pairs.end() && it->first == lower && out.count < kMaxSameLowerCase; ++it) {
    out.chars[out.count++] = it->second;
  }
  return out;
}

char16_t Cp1252ToChar(uint8_t byte) {
  if (byte >= 0x80 && byte < 0xA0) return kCp1252High[byte - 0x80];
  return byte;
}

// The euro sign, U+20AC, is entry 0 of the table and gives 0x80; U+0080 is not in the table and
// gives -1.
int CharToCp1252(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (int i = 0; i < 32; ++i) {
    if (kCp1252High[i] == c) return 0x80 + i;
  }
  return -1;
}

Text Cp1252Decode(std::string_view bytes) {
  Text out;
  out.reserve(bytes.size());
  for (char b : bytes) out.push_back(Cp1252ToChar(static_cast<uint8_t>(b)));
  return out;
}

std::string Cp1252Encode(TextView text, bool* lossless) {
  std::string out;
  out.reserve(text.size());
  bool all = true;
  for (char16_t c : text) {
    int b = CharToCp1252(c);
    if (b < 0) {
      all = false;
      b = '?';
    }
    out.push_back(static_cast<char>(b));
  }
  if (lossless) *lossless = all;
  return out;
}

// A single entry below 0x80 that differs from its index clears the flag, and ToByte then searches
// the table for ASCII too.
CodePage::CodePage(const std::array<char16_t, 256>& chars) : chars_(chars) {
  identity_below_0x80_ = true;
  for (int b = 0; b < 0x80; ++b) identity_below_0x80_ = identity_below_0x80_ && chars_[b] == b;
}

const CodePage& CodePage::Windows1252() {
  static const CodePage page = [] {
    std::array<char16_t, 256> chars{};
    for (int b = 0; b < 256; ++b) chars[b] = Cp1252ToChar(static_cast<uint8_t>(b));
    return CodePage(chars);
  }();
  return page;
}

// Where several bytes stand for the same character, the lowest is returned; -1 means there is
// none.
int CodePage::ToByte(char16_t c) const {
  if (c < 0x80 && identity_below_0x80_) return c;
  for (int b = 0; b < 256; ++b) {
    if (chars_[b] == c) return b;
  }
  return -1;
}

Text CodePage::Decode(std::string_view bytes) const {
  Text out;
  out.reserve(bytes.size());
  for (char b : bytes) out.push_back(chars_[static_cast<uint8_t>(b)]);
  return out;
}

// Returns the length of the sequence at i, which must be inside s, or 0 if it is not valid; cp
// then means nothing. For E2 82 AC, cp goes from 0x02 to 0x82 to 0x20AC.
size_t Utf8SequenceAt(std::string_view s, size_t i, char32_t& cp) {
  const auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t b0 = b(i);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  size_t len;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // min refuses overlong forms: C0 80 yields 0, below 0x80. Surrogates are refused too, which
  // keeps the decoder's escapes distinct from decoded characters.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return 0;
  return len;
}

Text Utf8Decode(std::string_view bytes) {
  Text out;
  Utf8DecodeInto(bytes, out);
  return out;
}

// Both directions write into storage sized for the longest outcome (a byte
// is at most one unit, a unit at most three bytes) and cut it to what was
// written: one allocation and no check per character.
void Utf8DecodeInto(std::string_view bytes, Text& out) {
  out.resize(bytes.size());
  char16_t* o = out.data();
  for (size_t i = 0; i < bytes.size();) {
    const auto b0 = static_cast<uint8_t>(bytes[i]);
    if (b0 < 0x80) {
      *o++ = b0;
      ++i;
      continue;
    }
    char32_t cp;
    const size_t len = Utf8SequenceAt(bytes, i, cp);
    // Only this byte is escaped and the next is tried afresh: FF 41 becomes U+DCFF and 'A'.
    if (len == 0) {
      *o++ = static_cast<char16_t>(0xDC00 + b0);
      ++i;
    } else if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, whose upper bits 0x3D give 0xD83D and whose lower ten, 0x200, give
      // 0xDE00.
      cp -= 0x10000;
      *o++ = static_cast<char16_t>(0xD800 + (cp >> 10));
      *o++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
      i += len;
    } else {
      *o++ = static_cast<char16_t>(cp);
      i += len;
    }
  }
  out.resize(static_cast<size_t>(o - out.data()));
}

std::string Utf8Encode(TextView text) {
  std::string out(3 * text.size(), '\0');
  char* o = out.data();
  const char16_t* p = text.data();
  const char16_t* const end = p + text.size();
  constexpr uint64_t kBeyondAscii = 0xFF80FF80FF80FF80;  // of four units
  while (p < end) {
    // A run of ASCII (most of a path) eight units at a time.
    while (end - p >= 8) {
      // The mask is the same for each of the four units, so the test does not depend on byte
      // order.
      uint64_t low = 0, high = 0;
      std::memcpy(&low, p, sizeof low);
      std::memcpy(&high, p + 4, sizeof high);
      // The code below then encodes one character before this run is tried again, so p still moves
      // on.
      if (((low | high) & kBeyondAscii) != 0) break;
      for (int k = 0; k < 8; ++k) o[k] = static_cast<char>(p[k]);
      o += 8;
      p += 8;
    }
    // The run may have used up the text exactly; without this the next read would pass its end.
    if (p == end) break;
    char32_t c = *p++;
    if (c < 0x80) {
      *o++ = static_cast<char>(c);
      continue;
    }
    // Pairs are tested before escaped bytes because a low half can lie in the escape range: D83D
    // DC80 is U+1F480, not a lone unit and the byte 0x80.
    if (c >= 0xD800 && c < 0xDC00 && p < end && *p >= 0xDC00 && *p < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (*p++ - 0xDC00);
    } else if (c >= 0xDC80 && c < 0xDD00) {
      *o++ = static_cast<char>(c - 0xDC00);  // an escaped byte
      continue;
    } else if (c >= 0xD800 && c < 0xE000) {
      // A surrogate that is neither paired nor an escape cannot be written in UTF-8, so its value
      // is lost here.
      c = 0xFFFD;
    }
    // Each branch writes all bytes but the last, which they share: U+00E4 gives C3 here and A4
    // after.
    if (c < 0x800) {
      *o++ = static_cast<char>(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
      *o++ = static_cast<char>(0xE0 | (c >> 12));
      *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    } else {
      *o++ = static_cast<char>(0xF0 | (c >> 18));
      *o++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    *o++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  out.resize(static_cast<size_t>(o - out.data()));
  return out;
}

bool IsValidUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    char32_t cp;
    size_t len = Utf8SequenceAt(bytes, i, cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

// The input must be below 0x80: where char is signed, the byte 0xE4 would widen to 0xFFE4.
Text AsciiText(std::string_view ascii) { return Text(ascii.begin(), ascii.end()); }

Text DecimalText(long long value) { return AsciiText(std::to_string(value)); }

}  // namespace quorvex
