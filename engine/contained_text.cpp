#include "engine/contained_text.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <tuple>
#include <utility>

#include "base/code_page.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Where the processor has AVX2, the scan tests 32 bytes at a time
// (QUORVEX_SCAN_SSE2_ONLY: never, to test the other path). Not on Windows,
// where GCC does not align the stack for the 32-byte vectors it spills.
#if defined(__SSE2__) && defined(__GNUC__) && !defined(_WIN32) && !defined(QUORVEX_SCAN_SSE2_ONLY)
#include <immintrin.h>
#define QUORVEX_SCAN_AVX2 1
#define QUORVEX_TARGET_AVX2 __attribute__((target("avx2")))
#endif

namespace quorvex {
namespace {

#include "engine/byte_ranks.inc"

// A UTF-8 sequence reaches at most this many bytes beyond any byte of its own.
constexpr size_t kNeighbours = 3;
// Work of the checks per byte of a piece (compared bytes and characters)
// beyond which the piece is searched again by the linear matcher: ordinary
// files stay far below it, crafted ones (a long text whose every prefix
// recurs) reach it early.
constexpr size_t kWorkPerByte = 2;
constexpr size_t kWorkBase = 4096;
// The linear matcher's character for a byte that is no UTF-8: beyond every
// code point.
constexpr char32_t kStrayToken = 0x110000;
// A byte of at least this rank (kByteRank) occurs too often for memchr to
// seek it alone: each call finds the next one a few bytes on.
constexpr uint8_t kCommonRank = 200;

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

// For each prefix of p, the length of its longest proper prefix that is also
// its suffix (the failure function of Knuth, Morris and Pratt).
template <typename T>
std::vector<uint32_t> FailureFunction(const std::vector<T>& p) {
  std::vector<uint32_t> next(p.size(), 0);
  uint32_t k = 0;
  for (size_t i = 1; i < p.size(); ++i) {
    while (k > 0 && p[i] != p[k]) k = next[k - 1];
    if (p[i] == p[k]) ++k;
    next[i] = k;
  }
  return next;
}

// Calls hit(end) for every end of an occurrence of p in the sequence that
// at(i) gives for i in [0, n), until hit returns true; whether one did.
template <typename T, typename At, typename Hit>
bool EachOccurrence(const std::vector<T>& p, const std::vector<uint32_t>& next, size_t n, At at,
                    Hit hit) {
  if (p.empty()) return false;
  size_t k = 0;
  for (size_t i = 0; i < n; ++i) {
    const T c = at(i);
    while (k > 0 && p[k] != c) k = next[k - 1];
    if (p[k] == c) ++k;
    if (k == p.size()) {
      if (hit(i + 1)) return true;
      k = next[k - 1];
    }
  }
  return false;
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

#if defined(__SSE2__)
// A set of up to four bytes as the vector scan tests it: equal to the first
// needle after an OR with the case bit (a letter's two cases are bytes that
// differ only in 0x20), or to one of the others.
struct FilterSet {
  uint8_t case_bit = 0;
  std::array<uint8_t, 4> needles{};
  int count = 0;  // needles to compare: 0 (an empty set), 1, 2 or 4

  FilterSet(const uint8_t* bytes, size_t n) {
    if (n == 0) return;
    for (size_t i = 0; i < 4; ++i) needles[i] = bytes[std::min(i, n - 1)];
    count = n <= 2 ? static_cast<int>(n) : 4;
    if (n == 2 && (bytes[0] ^ bytes[1]) == 0x20) {
      count = 1;
      needles[0] = bytes[0] | 0x20;
      case_bit = 0x20;
    }
  }
};

// The candidate filter: the single-byte form's anchor and, at pair bytes
// from it and twice that (the two-byte form), its second byte; or an anchor
// of the UTF-8 form.
struct VectorFilter {
  FilterSet single, second, utf8;
  std::ptrdiff_t pair;
};

// The sets of a filter as vectors of sixteen bytes.
struct Vectors16 {
  struct Set {
    __m128i case_bit;
    __m128i needles[4];
    explicit Set(const FilterSet& s) : case_bit(_mm_set1_epi8(static_cast<char>(s.case_bit))) {
      for (size_t i = 0; i < 4; ++i) needles[i] = _mm_set1_epi8(static_cast<char>(s.needles[i]));
    }
  };
  Set single, second, utf8;
  explicit Vectors16(const VectorFilter& f) : single(f.single), second(f.second), utf8(f.utf8) {}

  template <int kCount>
  static __m128i Match(const Set& set, const uint8_t* p) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i eq = _mm_cmpeq_epi8(_mm_or_si128(block, set.case_bit), set.needles[0]);
    if constexpr (kCount >= 2) eq = _mm_or_si128(eq, _mm_cmpeq_epi8(block, set.needles[1]));
    if constexpr (kCount >= 4) {
      eq = _mm_or_si128(eq, _mm_or_si128(_mm_cmpeq_epi8(block, set.needles[2]),
                                         _mm_cmpeq_epi8(block, set.needles[3])));
    }
    return eq;
  }

  // The candidates among the sixteen positions from p, one bit each.
  template <int kSingle, bool kPair, int kUtf8>
  uint32_t Candidates(const uint8_t* p, std::ptrdiff_t pair) const {
    __m128i hits = _mm_setzero_si128();
    if constexpr (kSingle > 0) {
      hits = Match<kSingle>(single, p);
      if constexpr (kPair) {
        hits = _mm_and_si128(hits, _mm_or_si128(Match<kSingle>(second, p + pair),
                                                Match<kSingle>(second, p + 2 * pair)));
      }
    }
    if constexpr (kUtf8 > 0) hits = _mm_or_si128(hits, Match<kUtf8>(utf8, p));
    return static_cast<uint32_t>(_mm_movemask_epi8(hits));
  }
};

// Calls check for the candidates among the positions [at, last] in blocks
// of 32, leaving at behind the last block; whether check returned true.
// kSingle: the needles of the single-byte anchor and its second byte (0:
// no single-byte form); kPair: whether there is a second byte; kUtf8: the
// needles of the UTF-8 form's anchors.
template <int kSingle, bool kPair, int kUtf8, typename Check>
bool FilterBlocks16(const VectorFilter& f, const uint8_t* data, size_t& at, size_t last,
                    Check& check) {
  const Vectors16 v(f);
  for (; at <= last; at += 32) {
    uint32_t mask = v.Candidates<kSingle, kPair, kUtf8>(data + at, f.pair) |
                    (v.Candidates<kSingle, kPair, kUtf8>(data + at + 16, f.pair) << 16);
    while (mask != 0) {
      if (check(at + static_cast<size_t>(__builtin_ctz(mask)))) return true;
      mask &= mask - 1;
    }
  }
  return false;
}

#if defined(QUORVEX_SCAN_AVX2)
struct Set32 {
  __m256i case_bit;
  __m256i needles[4];
};

QUORVEX_TARGET_AVX2 inline Set32 MakeSet32(const FilterSet& s) {
  Set32 set{};
  set.case_bit = _mm256_set1_epi8(static_cast<char>(s.case_bit));
  for (size_t i = 0; i < 4; ++i) set.needles[i] = _mm256_set1_epi8(static_cast<char>(s.needles[i]));
  return set;
}

template <int kCount>
QUORVEX_TARGET_AVX2 inline __m256i Match32(const Set32& set, const uint8_t* p) {
  const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  __m256i eq = _mm256_cmpeq_epi8(_mm256_or_si256(block, set.case_bit), set.needles[0]);
  if constexpr (kCount >= 2) eq = _mm256_or_si256(eq, _mm256_cmpeq_epi8(block, set.needles[1]));
  if constexpr (kCount >= 4) {
    eq = _mm256_or_si256(eq, _mm256_or_si256(_mm256_cmpeq_epi8(block, set.needles[2]),
                                             _mm256_cmpeq_epi8(block, set.needles[3])));
  }
  return eq;
}

// The candidates among the 32 positions from p, one bit each.
template <int kSingle, bool kPair, int kUtf8>
QUORVEX_TARGET_AVX2 inline uint32_t Candidates32(const Set32& single, const Set32& second,
                                                 const Set32& utf8, const uint8_t* p,
                                                 std::ptrdiff_t pair) {
  __m256i hits = _mm256_setzero_si256();
  if constexpr (kSingle > 0) {
    hits = Match32<kSingle>(single, p);
    if constexpr (kPair) {
      hits = _mm256_and_si256(hits, _mm256_or_si256(Match32<kSingle>(second, p + pair),
                                                    Match32<kSingle>(second, p + 2 * pair)));
    }
  }
  if constexpr (kUtf8 > 0) hits = _mm256_or_si256(hits, Match32<kUtf8>(utf8, p));
  return static_cast<uint32_t>(_mm256_movemask_epi8(hits));
}

// FilterBlocks16 with 32 bytes to a vector, two vectors to a step.
template <int kSingle, bool kPair, int kUtf8, typename Check>
QUORVEX_TARGET_AVX2 bool FilterBlocks32(const VectorFilter& f, const uint8_t* data, size_t& at,
                                        size_t last, Check& check) {
  const Set32 single = MakeSet32(f.single), second = MakeSet32(f.second), utf8 = MakeSet32(f.utf8);
  const std::ptrdiff_t pair = f.pair;
  const auto candidates = [&](size_t from) QUORVEX_TARGET_AVX2 {
    return Candidates32<kSingle, kPair, kUtf8>(single, second, utf8, data + from, pair);
  };
  for (; at + 32 <= last; at += 64) {
    uint64_t mask = candidates(at) | (uint64_t{candidates(at + 32)} << 32);
    while (mask != 0) {
      if (check(at + static_cast<size_t>(__builtin_ctzll(mask)))) return true;
      mask &= mask - 1;
    }
  }
  for (; at <= last; at += 32) {
    uint32_t mask = candidates(at);
    while (mask != 0) {
      if (check(at + static_cast<size_t>(__builtin_ctz(mask)))) return true;
      mask &= mask - 1;
    }
  }
  return false;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

template <int kSingle, bool kPair, int kUtf8, typename Check>
bool FilterBlocks(const VectorFilter& f, const uint8_t* data, size_t& at, size_t last,
                  Check& check) {
#if defined(QUORVEX_SCAN_AVX2)
  if (HasAvx2()) return FilterBlocks32<kSingle, kPair, kUtf8>(f, data, at, last, check);
#endif
  return FilterBlocks16<kSingle, kPair, kUtf8>(f, data, at, last, check);
}

template <int kSingle, bool kPair, typename Check>
bool FilterBlocksByUtf8(const VectorFilter& f, const uint8_t* data, size_t& at, size_t last,
                        Check& check) {
  switch (f.utf8.count) {
    case 0:
      return FilterBlocks<kSingle, kPair, 0>(f, data, at, last, check);
    case 1:
      return FilterBlocks<kSingle, kPair, 1>(f, data, at, last, check);
    case 2:
      return FilterBlocks<kSingle, kPair, 2>(f, data, at, last, check);
    default:
      return FilterBlocks<kSingle, kPair, 4>(f, data, at, last, check);
  }
}

template <typename Check>
bool FilterBlocksOf(const VectorFilter& f, const uint8_t* data, size_t& at, size_t last,
                    Check& check) {
  const int single = std::max(f.single.count, f.second.count);
  if (f.single.count == 0) return FilterBlocksByUtf8<0, false>(f, data, at, last, check);
  if (f.pair == 0) {
    return single == 1 ? FilterBlocksByUtf8<1, false>(f, data, at, last, check)
                       : FilterBlocksByUtf8<2, false>(f, data, at, last, check);
  }
  return single == 1 ? FilterBlocksByUtf8<1, true>(f, data, at, last, check)
                     : FilterBlocksByUtf8<2, true>(f, data, at, last, check);
}
#endif

}  // namespace

uint8_t LowerCodePageByte(uint8_t b) { return Tables().lower[b]; }

// One piece of a file as Found sees it.
struct ContainedText::Piece {
  const uint8_t* data;
  size_t n;
  bool at_file_start;
  bool at_file_end;

  // Whether data[start, end) has its neighbours here, so that it can be told
  // whether its bytes belong to UTF-8 sequences.
  bool Decidable(size_t start, size_t end) const {
    return (at_file_start || start >= kNeighbours) && (at_file_end || end + kNeighbours <= n);
  }

  // Whether the byte at q belongs to a well-formed UTF-8 sequence of two or
  // more bytes.
  bool InSequence(size_t q) const {
    if (data[q] < 0x80) return false;
    const std::string_view s(reinterpret_cast<const char*>(data), n);
    for (size_t back = 0; back <= kNeighbours && back <= q; ++back) {
      char32_t cp = 0;
      const size_t length = Utf8SequenceAt(s, q - back, cp);
      if (length >= 2 && length > back) return true;
      // A byte that is no continuation byte ends the look back: no sequence
      // that begins before it reaches past it.
      if (back > 0 && (data[q - back] & 0xC0) != 0x80) break;
    }
    return false;
  }

  // Moves pos over one character of the UTF-8 form that begins there.
  bool Forward(const Utf8Element& u, size_t& pos) const {
    if (u.stray) {
      if (pos >= n || data[pos] != u.variants[0].bytes[0] || InSequence(pos)) return false;
      ++pos;
      return true;
    }
    for (size_t v = 0; v < u.count; ++v) {
      const Utf8Element::Bytes& b = u.variants[v];
      if (b.length <= n - pos && std::memcmp(data + pos, b.bytes.data(), b.length) == 0) {
        pos += b.length;
        return true;
      }
    }
    return false;
  }

  // Moves pos back over one character of the UTF-8 form that ends there.
  bool Backward(const Utf8Element& u, size_t& pos) const {
    if (u.stray) {
      if (pos == 0 || data[pos - 1] != u.variants[0].bytes[0] || InSequence(pos - 1)) return false;
      --pos;
      return true;
    }
    for (size_t v = 0; v < u.count; ++v) {
      const Utf8Element::Bytes& b = u.variants[v];
      if (b.length <= pos && std::memcmp(data + pos - b.length, b.bytes.data(), b.length) == 0) {
        pos -= b.length;
        return true;
      }
    }
    return false;
  }
};

ContainedText::ContainedText(TextView search_text, bool case_sensitive)
    : case_sensitive_(case_sensitive), lower_(Tables().lower.data()) {
  Text text(search_text);
  if (!case_sensitive_) LowerInPlace(text);
  if (text.empty()) return;
  const bool single_is_ascii = BuildSingle(text);
  const bool text_beyond_ascii = BuildUtf8(text);
  // For an ASCII text, whose single-byte form finds every occurrence in ASCII,
  // the UTF-8 form only has to find those with a variant beyond it.
  const bool utf8_beyond_ascii_only =
      has_utf8_ && !text_beyond_ascii && has_single_ && single_is_ascii;

  size_t longest = has_single_ ? wide_.size() : 0;
  if (has_utf8_) {
    size_t bytes = 0;
    for (const Utf8Element& u : utf8_) {
      uint8_t most = 0;
      for (size_t v = 0; v < u.count; ++v) most = std::max(most, u.variants[v].length);
      bytes += most;
    }
    longest = std::max(longest, bytes);
  }
  // A hit decided by its neighbours must lie whole, with them, in one piece:
  // one that the piece before leaves undecided starts at least kNeighbours
  // bytes into the next.
  const bool needs_neighbours = single_beyond_ascii_ || utf8_has_stray_;
  carry_ = longest - 1 + (needs_neighbours ? 2 * kNeighbours + 1 : 0);

  if (has_single_) {
    single_next_ = FailureFunction(single_);
    wide_next_ = FailureFunction(wide_);
    AnchorSingle();
  }
  if (has_utf8_) {
    utf8_next_ = FailureFunction(utf8_tokens_);
    AnchorUtf8(utf8_beyond_ascii_only);
  }
  for (int b = 0; b < 256; ++b) {
    if (anchor_role_[b]) anchor_bytes_.push_back(static_cast<uint8_t>(b));
  }
  PrepareVectorScan();
}

bool ContainedText::BuildSingle(const Text& text) {
  has_single_ = true;
  const CodePage& page = SystemCodePage();
  bool ascii = true;
  for (char16_t c : text) {
    int b = page.ToByte(c);
    if (b < 0) has_single_ = false;
    single_.push_back(static_cast<uint8_t>(b < 0 ? 0 : b));
    ascii = ascii && b == c && c < 0x80;
  }
  for (size_t i = 0; i < single_.size(); ++i) {
    wide_.push_back(single_[i]);
    if (i + 1 < single_.size()) wide_.push_back(0);
  }
  if (has_single_) {
    std::array<bool, 256> in_text{};
    for (uint8_t b : single_) in_text[b] = true;
    for (int b = 0x80; b < 256; ++b) {
      single_beyond_ascii_ = single_beyond_ascii_ || in_text[Fold(static_cast<uint8_t>(b))];
    }
  }
  return ascii;
}

ContainedText::Utf8Element ContainedText::Utf8ElementAt(const Text& text, size_t& i) const {
  const char16_t c = text[i];
  Utf8Element u;
  const auto add = [&u](TextView chars) {
    const std::string s = Utf8Encode(chars);
    Utf8Element::Bytes& b = u.variants[u.count++];
    b.length = static_cast<uint8_t>(s.size());
    std::memcpy(b.bytes.data(), s.data(), s.size());
  };
  const bool pair = c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                    text[i + 1] < 0xE000;
  if (pair) {
    add(TextView(text).substr(i, 2));
    u.token = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    ++i;
  } else if (c >= 0xDC80 && c < 0xDD00) {  // an escaped byte: that byte itself
    u.stray = true;
    u.count = 1;
    u.variants[0].length = 1;
    u.variants[0].bytes[0] = static_cast<uint8_t>(c - 0xDC00);
    u.token = kStrayToken + (c - 0xDC00);
  } else if (c >= 0xD800 && c < 0xE000) {  // a lone surrogate is written as U+FFFD
    const char16_t replacement = 0xFFFD;
    add(TextView(&replacement, 1));
    u.token = replacement;
  } else {
    SameLowerCase same;
    same.chars[same.count++] = c;
    if (!case_sensitive_) same = CharsWithLowerCaseOf(c);
    for (size_t v = 0; v < same.count; ++v) add(TextView(&same.chars[v], 1));
    u.token = case_sensitive_ ? c : LowerChar(c);
  }
  return u;
}

bool ContainedText::BuildUtf8(const Text& text) {
  bool text_beyond_ascii = false;
  bool variants_beyond_ascii = false;
  for (size_t i = 0; i < text.size(); ++i) {
    text_beyond_ascii = text_beyond_ascii || text[i] >= 0x80;
    Utf8Element u = Utf8ElementAt(text, i);
    for (size_t v = 0; v < u.count; ++v) {
      variants_beyond_ascii = variants_beyond_ascii || u.variants[v].bytes[0] >= 0x80;
    }
    utf8_has_stray_ = utf8_has_stray_ || u.stray;
    utf8_tokens_.push_back(u.token);
    utf8_.push_back(u);
  }
  has_utf8_ = text_beyond_ascii || variants_beyond_ascii;
  if (!has_utf8_) utf8_.clear(), utf8_tokens_.clear();
  return text_beyond_ascii;
}

void ContainedText::AnchorSingle() {
  // Anchor on the byte least likely to occur; ignoring case, every byte that
  // lower-cases to it is a candidate.
  int best = 1 << 30;
  for (size_t i = 0; i < single_.size(); ++i) {
    int score = 0;
    for (int b = 0; b < 256; ++b) {
      if (Fold(static_cast<uint8_t>(b)) == single_[i]) score += kByteRank[b] + 1;
    }
    if (score < best) best = score, anchor_ = i;
  }
  for (int b = 0; b < 256; ++b) {
    if (Fold(static_cast<uint8_t>(b)) == single_[anchor_]) anchor_role_[b] |= kAnchorsSingle;
  }
  PairSingle();
}

void ContainedText::PairSingle() {
  // The second filter byte: the rarest of the others whose variants fit in a
  // set of the filter.
  int best = 1 << 30;
  for (size_t i = 0; i < single_.size(); ++i) {
    if (i == anchor_) continue;
    ByteSet set;
    int score = 0;
    for (int b = 0; b < 256; ++b) {
      if (Fold(static_cast<uint8_t>(b)) != single_[i]) continue;
      score += kByteRank[b] + 1;
      if (set.count == kSingleFilterBytes) score = 1 << 30;
      if (set.count < kSingleFilterBytes) set.bytes[set.count++] = static_cast<uint8_t>(b);
    }
    if (score < best) {
      best = score;
      pair_set_ = set;
      pair_distance_ = static_cast<std::ptrdiff_t>(i) - static_cast<std::ptrdiff_t>(anchor_);
    }
  }
}

void ContainedText::PrepareVectorScan() {
#if defined(__SSE2__)
  for (int b = 0; b < 256; ++b) {
    for (auto [role, set] : {std::pair{kAnchorsSingle, &single_anchor_set_},
                             std::pair{kAnchorsUtf8, &utf8_anchor_set_}}) {
      if (!(anchor_role_[b] & role)) continue;
      if (set->count == kFilterBytes) return;  // too many: the plain scan
      set->bytes[set->count++] = static_cast<uint8_t>(b);
    }
  }
  if (single_anchor_set_.count > kSingleFilterBytes) return;
  // One rare byte alone is sought faster by memchr.
  const bool lone_byte = anchor_bytes_.size() == 1 && pair_distance_ == 0;
  const bool rare = anchor_bytes_.size() == 1 && kByteRank[anchor_bytes_[0]] < kCommonRank;
  vector_scan_ = !anchor_bytes_.empty() && !lone_byte && !rare;
#endif
}

size_t ContainedText::RarestUtf8Character(std::array<uint8_t, kMaxSameLowerCase>& offsets) const {
  // Each variant may anchor on any of its bytes (for "ö" the B6 of C3 B6
  // rather than the C3 that begins every umlaut). Every further byte sought
  // costs its share in any data (binary data holds each byte as often), so
  // the choice with the fewest bytes comes first, the rarest of those next.
  // Candidates of up to four bytes in all are sought four at a time, so a
  // choice that keeps them within four comes before any other.
  size_t single_bytes = 0;
  for (int b = 0; b < 256; ++b) single_bytes += anchor_role_[b] != 0;
  struct Cost {
    int over_four, bytes, rank;
    bool operator<(const Cost& o) const {
      return std::tie(over_four, bytes, rank) < std::tie(o.over_four, o.bytes, o.rank);
    }
  };
  Cost best{2, 0, 0};
  size_t rarest = 0;
  for (size_t k = 0; k < utf8_.size(); ++k) {
    const Utf8Element& u = utf8_[k];
    size_t choices = 1;
    for (size_t v = 0; v < u.count; ++v) choices *= u.variants[v].length;
    for (size_t choice = 0; choice < choices; ++choice) {
      std::array<uint8_t, kMaxSameLowerCase> at{};
      std::array<bool, 256> seen{};
      Cost cost{0, 0, 0};
      size_t all = single_bytes;
      for (size_t v = 0, rest = choice; v < u.count; ++v) {
        at[v] = static_cast<uint8_t>(rest % u.variants[v].length);
        rest /= u.variants[v].length;
        const uint8_t byte = u.variants[v].bytes[at[v]];
        if (seen[byte]) continue;
        seen[byte] = true;
        ++cost.bytes;
        cost.rank += kByteRank[byte] + 1;
        all += anchor_role_[byte] == 0;
      }
      cost.over_four = all > 4;
      if (cost < best) best = cost, rarest = k, offsets = at;
    }
  }
  return rarest;
}

void ContainedText::AnchorUtf8(bool beyond_ascii_only) {
  // The UTF-8 form anchors on the rarest byte of each variant of its rarest
  // character, or for an ASCII text on the first byte of every variant beyond
  // ASCII.
  std::vector<std::pair<uint8_t, Utf8Anchor>> anchors;
  if (beyond_ascii_only) {
    for (size_t k = 0; k < utf8_.size(); ++k) {
      for (size_t v = 0; v < utf8_[k].count; ++v) {
        const Utf8Element::Bytes& b = utf8_[k].variants[v];
        if (b.length > 1) anchors.push_back({b.bytes[0], {static_cast<uint32_t>(k), 0}});
      }
    }
  } else {
    std::array<uint8_t, kMaxSameLowerCase> offsets{};
    const size_t rarest = RarestUtf8Character(offsets);
    for (size_t v = 0; v < utf8_[rarest].count; ++v) {
      anchors.push_back({utf8_[rarest].variants[v].bytes[offsets[v]],
                         {static_cast<uint32_t>(rarest), offsets[v]}});
    }
  }
  std::sort(anchors.begin(), anchors.end());
  anchors.erase(std::unique(anchors.begin(), anchors.end()), anchors.end());
  for (const auto& [byte, k] : anchors) {
    std::pair<uint32_t, uint32_t>& range = utf8_anchor_range_[byte];
    if (range.first == range.second) {
      range.first = range.second = static_cast<uint32_t>(utf8_anchors_.size());
    }
    utf8_anchors_.push_back(k);
    ++range.second;
    anchor_role_[byte] |= kAnchorsUtf8;
  }
}

bool ContainedText::SingleAt(const uint8_t* data, size_t n, size_t start, size_t& work) const {
  const size_t m = single_.size();
  if (start + m > n) return false;
  if (case_sensitive_) {
    work += m;
    return std::memcmp(data + start, single_.data(), m) == 0;
  }
  const uint8_t* lower = lower_;
  for (size_t i = 0; i < m; ++i) {
    ++work;
    if (lower[data[start + i]] != single_[i]) return false;
  }
  return true;
}

bool ContainedText::WideAt(const uint8_t* data, size_t n, size_t start, size_t& work) const {
  if (start + wide_.size() > n) return false;
  for (size_t i = 0; i < wide_.size(); ++i) {
    ++work;
    if (Fold(data[start + i]) != wide_[i]) return false;
  }
  return true;
}

bool ContainedText::Utf8Around(const Piece& piece, size_t at, size_t element, size_t& start,
                               size_t& end, size_t& work) const {
  size_t pos = at;
  for (size_t k = element; k < utf8_.size(); ++k) {
    ++work;
    if (!piece.Forward(utf8_[k], pos)) return false;
  }
  size_t back = at;
  for (size_t k = element; k-- > 0;) {
    ++work;
    if (!piece.Backward(utf8_[k], back)) return false;
  }
  start = back;
  end = pos;
  return true;
}

bool ContainedText::SingleHitCounts(const Piece& piece, size_t start, size_t end,
                                    size_t& work) const {
  if (!single_beyond_ascii_) return true;
  const bool decidable = piece.Decidable(start, end);
  work += end - start;
  for (size_t q = start; q < end; ++q) {
    if (piece.data[q] >= 0x80 && (!decidable || piece.InSequence(q))) return false;
  }
  return true;
}

bool ContainedText::HitAt(const Piece& piece, size_t at, size_t& work) const {
  const uint8_t* data = piece.data;
  const size_t n = piece.n;
  const size_t m = single_.size();
  const uint8_t role = anchor_role_[data[at]];
  if (role & kAnchorsSingle) {
    // Cheap looks first: the byte after the anchor in each form.
    const size_t after = at + 1;
    const bool last = anchor_ + 1 == m;
    if (at >= anchor_ && (last || (after < n && Fold(data[after]) == single_[anchor_ + 1])) &&
        SingleAt(data, n, at - anchor_, work) &&
        SingleHitCounts(piece, at - anchor_, at - anchor_ + m, work)) {
      return true;
    }
    if (at >= 2 * anchor_ && (last || (after < n && data[after] == 0)) &&
        WideAt(data, n, at - 2 * anchor_, work) &&
        SingleHitCounts(piece, at - 2 * anchor_, at - 2 * anchor_ + wide_.size(), work)) {
      return true;
    }
  }
  if (role & kAnchorsUtf8) {
    const auto [first, stop] = utf8_anchor_range_[data[at]];
    for (uint32_t k = first; k < stop; ++k) {
      const Utf8Anchor anchor = utf8_anchors_[k];
      size_t start = 0, finish = 0;
      if (at >= anchor.offset &&
          Utf8Around(piece, at - anchor.offset, anchor.element, start, finish, work) &&
          (!utf8_has_stray_ || piece.Decidable(start, finish))) {
        return true;
      }
    }
  }
  return false;
}

template <typename Check>
bool ContainedText::EachCandidate(const uint8_t* data, size_t n, Check check) const {
  const auto plain = [&](size_t from, size_t to) {
    for (const uint8_t* p = data + from; p < data + to; ++p) {
      p = FindAnyOf(p, data + to, anchor_bytes_, anchor_role_);
      if (p == data + to) break;
      if (check(static_cast<size_t>(p - data))) return true;
    }
    return false;
  };
#if defined(__SSE2__)
  if (!vector_scan_) return plain(0, n);
  // Blocks of 32 positions whose filter bytes lie inside the piece; the
  // positions before and after them are searched the plain way.
  const std::ptrdiff_t pair = pair_distance_;
  const size_t reach_back = pair < 0 ? static_cast<size_t>(-2 * pair) : 0;
  const size_t reach_ahead = pair > 0 ? static_cast<size_t>(2 * pair) : 0;
  if (n < reach_back + reach_ahead + 32) return plain(0, n);
  const size_t last_block = n - reach_ahead - 32;
  if (plain(0, reach_back)) return true;
  const VectorFilter filter{FilterSet(single_anchor_set_.bytes.data(), single_anchor_set_.count),
                            FilterSet(pair_set_.bytes.data(), pair_set_.count),
                            FilterSet(utf8_anchor_set_.bytes.data(), utf8_anchor_set_.count), pair};
  size_t at = reach_back;
  if (FilterBlocksOf(filter, data, at, last_block, check)) return true;
  return plain(at, n);
#else
  return plain(0, n);
#endif
}

bool ContainedText::Found(const uint8_t* data, size_t n, bool at_file_start,
                          bool at_file_end) const {
  if (!Possible() || n == 0) return false;
  const Piece piece{data, n, at_file_start, at_file_end};
  const size_t allowance = kWorkPerByte * n + kWorkBase;
  size_t work = 0;
  bool hit = false;
  const bool stopped = EachCandidate(data, n, [&](size_t at) {
    ++work;
    hit = HitAt(piece, at, work);
    return hit || work > allowance;
  });
  if (stopped && !hit) return FoundLinear(data, n, at_file_start, at_file_end);
  return hit;
}

bool ContainedText::FoundLinear(const uint8_t* data, size_t n, bool at_file_start,
                                bool at_file_end) const {
  if (!Possible() || n == 0) return false;
  const Piece piece{data, n, at_file_start, at_file_end};
  // One pass of UTF-8 decoding: how many bytes before each position belong to
  // a well-formed multi-byte sequence and how many lie beyond ASCII, and the
  // characters for the UTF-8 form (lower-cased when ignoring case; a byte
  // that is no UTF-8 stands for itself, apart from every code point).
  const bool neighbours = single_beyond_ascii_;
  std::vector<uint32_t> in_sequence(neighbours ? n + 1 : 0), beyond_ascii(neighbours ? n + 1 : 0);
  std::vector<char32_t> chars;
  std::vector<uint32_t> char_start;
  if (neighbours || has_utf8_) {
    const std::string_view s(reinterpret_cast<const char*>(data), n);
    for (size_t q = 0; q < n;) {
      char32_t cp = data[q];
      const size_t length = data[q] < 0x80 ? 1 : Utf8SequenceAt(s, q, cp);
      if (has_utf8_) {
        char_start.push_back(static_cast<uint32_t>(q));
        if (length == 0) {
          chars.push_back(kStrayToken + data[q]);
        } else {
          chars.push_back(!case_sensitive_ && cp < 0x10000 ? LowerChar(static_cast<char16_t>(cp))
                                                           : cp);
        }
      }
      const size_t step = std::max<size_t>(length, 1);
      for (size_t k = q; neighbours && k < q + step; ++k) {
        in_sequence[k + 1] = in_sequence[k] + (length >= 2);
        beyond_ascii[k + 1] = beyond_ascii[k] + (data[k] >= 0x80);
      }
      q += step;
    }
    char_start.push_back(static_cast<uint32_t>(n));
  }

  const auto counts = [&](size_t end, size_t length) {
    if (!neighbours) return true;
    const size_t start = end - length;
    if (beyond_ascii[end] == beyond_ascii[start]) return true;
    return piece.Decidable(start, end) && in_sequence[end] == in_sequence[start];
  };
  const auto folded = [&](size_t i) { return Fold(data[i]); };
  if (has_single_) {
    if (EachOccurrence(single_, single_next_, n, folded,
                       [&](size_t end) { return counts(end, single_.size()); }) ||
        EachOccurrence(wide_, wide_next_, n, folded,
                       [&](size_t end) { return counts(end, wide_.size()); })) {
      return true;
    }
  }
  if (has_utf8_) {
    const size_t length = utf8_tokens_.size();
    return EachOccurrence(
        utf8_tokens_, utf8_next_, chars.size(), [&](size_t i) { return chars[i]; },
        [&](size_t end) {
          return !utf8_has_stray_ || piece.Decidable(char_start[end - length], char_start[end]);
        });
  }
  return false;
}

}  // namespace quorvex
