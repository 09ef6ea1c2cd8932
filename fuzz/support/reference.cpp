#include "fuzz/support/reference.h"

#include <string>
#include <utility>
#include <vector>

namespace quorvex::fuzz {
namespace {

struct Element {
  enum Kind { kChar, kAny, kDigit, kStar, kList } kind = kChar;
  char16_t c = 0;
  bool negated = false;
  std::vector<std::pair<char16_t, char16_t>> members;

  bool Fits(char16_t x) const {
    switch (kind) {
      case kChar:
        return x == c;
      case kAny:
        return true;
      case kDigit:
        return x >= u'0' && x <= u'9';
      case kStar:
        return false;
      case kList:
        break;
    }
    bool in = false;
    for (const auto& [lo, hi] : members) in = in || (x >= lo && x <= hi);
    return in != negated;
  }
};

Element Simple(Element::Kind kind, char16_t c = 0) {
  Element e;
  e.kind = kind;
  e.c = c;
  return e;
}

// A list body: "-" between two members makes a range; a member that a range
// has used up is not the start of another one.
bool ReadMembers(TextView body, std::vector<std::pair<char16_t, char16_t>>& members) {
  size_t k = 0;
  while (k < body.size()) {
    if (k + 2 < body.size() && body[k + 1] == u'-') {
      if (body[k] > body[k + 2]) return false;
      members.emplace_back(body[k], body[k + 2]);
      k += 3;
    } else {
      members.emplace_back(body[k], body[k]);
      k += 1;
    }
  }
  return true;
}

std::optional<std::vector<Element>> Elements(TextView mask) {
  std::vector<Element> out;
  size_t i = 0;
  while (i < mask.size()) {
    char16_t c = mask[i++];
    switch (c) {
      case u'?':
        out.push_back(Simple(Element::kAny));
        continue;
      case u'*':
        out.push_back(Simple(Element::kStar));
        continue;
      case u'#':
        out.push_back(Simple(Element::kDigit));
        continue;
      case u'[':
        break;
      default:
        out.push_back(Simple(Element::kChar, c));
        continue;
    }
    size_t close = mask.find(u']', i);
    if (close == TextView::npos) return std::nullopt;
    TextView body = mask.substr(i, close - i);
    i = close + 1;
    if (body.empty()) continue;
    Element list = Simple(Element::kList);
    if (body[0] == u'!') list.negated = true, body.remove_prefix(1);
    if (!ReadMembers(body, list.members)) return std::nullopt;
    out.push_back(std::move(list));
  }
  return out;
}

// match(e, s): elements from e on match the name from s on. Memoised, so a
// mask of many "*" stays cheap; still every split is considered.
class Matcher {
 public:
  Matcher(const std::vector<Element>& elements, TextView name)
      : elements_(elements), name_(name), memo_((elements.size() + 1) * (name.size() + 1), -1) {}

  bool Match(size_t e, size_t s) {
    int8_t& m = memo_[e * (name_.size() + 1) + s];
    if (m < 0) m = Compute(e, s);
    return m;
  }

 private:
  bool Compute(size_t e, size_t s) {
    if (e == elements_.size()) return s == name_.size();
    if (elements_[e].kind == Element::kStar) {
      for (size_t take = s; take <= name_.size(); ++take) {
        if (Match(e + 1, take)) return true;
      }
      return false;
    }
    return s < name_.size() && elements_[e].Fits(name_[s]) && Match(e + 1, s + 1);
  }

  const std::vector<Element>& elements_;
  TextView name_;
  std::vector<int8_t> memo_;
};

// The well-formed UTF-8 sequence at data[p]: its length (0 for none) and code
// point, straight from the table of well-formed byte sequences.
size_t SequenceAt(const uint8_t* data, size_t n, size_t p, char32_t& cp) {
  const uint8_t b = data[p];
  size_t length = 0;
  uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
  if (b < 0x80) {
    cp = b;
    return 1;
  } else if (b >= 0xC2 && b <= 0xDF) {
    length = 2, cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3, cp = b & 0x0F;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4, cp = b & 0x07;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (p + length > n) return 0;
  for (size_t k = 1; k < length; ++k) {
    const uint8_t c = data[p + k];
    if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  return length;
}

// A byte that is no UTF-8, beyond every code point.
constexpr char32_t kStray = 0x110000;

char32_t Folded(char32_t c, bool case_sensitive) {
  return case_sensitive || c >= 0x10000 ? c : LowerChar(static_cast<char16_t>(c));
}

}  // namespace

std::optional<bool> ReferenceMaskMatch(TextView name, TextView mask) {
  std::optional<std::vector<Element>> elements = Elements(mask);
  if (!elements) return std::nullopt;
  return Matcher(*elements, name).Match(0, 0);
}

bool ReferenceContains(const uint8_t* data, size_t n, TextView text, bool case_sensitive) {
  const Text t = case_sensitive ? Text(text) : LowerText(text);
  if (t.empty()) return false;
  // Which bytes belong to a well-formed sequence of two bytes or more, and the
  // file's characters as code points.
  std::vector<bool> in_sequence(n, false);
  std::vector<char32_t> file_chars;
  for (size_t p = 0; p < n;) {
    char32_t cp = 0;
    const size_t length = SequenceAt(data, n, p, cp);
    for (size_t k = 0; length >= 2 && k < length; ++k) in_sequence[p + k] = true;
    file_chars.push_back(length == 0 ? kStray + data[p] : Folded(cp, case_sensitive));
    p += length == 0 ? 1 : length;
  }
  const auto counts = [&](size_t from, size_t to) {
    for (size_t q = from; q < to; ++q) {
      if (data[q] >= 0x80 && in_sequence[q]) return false;
    }
    return true;
  };
  const auto byte_is = [&](uint8_t b, char16_t c) {
    char16_t as_char = Cp1252ToChar(b);
    return (case_sensitive ? as_char : LowerChar(as_char)) == c;
  };
  bool representable = true;
  for (char16_t c : t) representable = representable && CharToCp1252(c) >= 0;
  for (size_t p = 0; representable && p < n; ++p) {
    const size_t wide_length = 2 * t.size() - 1;
    bool single = p + t.size() <= n;
    for (size_t i = 0; single && i < t.size(); ++i) single = byte_is(data[p + i], t[i]);
    bool wide = p + wide_length <= n;
    for (size_t i = 0; wide && i < t.size(); ++i) {
      wide = byte_is(data[p + 2 * i], t[i]) && (i + 1 == t.size() || data[p + 2 * i + 1] == 0);
    }
    if ((single && counts(p, p + t.size())) || (wide && counts(p, p + wide_length))) return true;
  }

  // UTF-8: the text's characters among the file's, both lower-cased alike. A
  // text's escaped byte is that byte where it is no UTF-8; a lone surrogate
  // is written as U+FFFD.
  std::vector<char32_t> wanted;
  for (size_t i = 0; i < t.size(); ++i) {
    const char32_t c = t[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < t.size() && t[i + 1] >= 0xDC00 && t[i + 1] < 0xE000) {
      wanted.push_back(0x10000 + ((c - 0xD800) << 10) + (t[++i] - 0xDC00));
    } else if (c >= 0xDC80 && c < 0xDD00) {
      wanted.push_back(kStray + (c - 0xDC00));
    } else if (c >= 0xD800 && c < 0xE000) {
      wanted.push_back(0xFFFD);
    } else {
      wanted.push_back(Folded(c, case_sensitive));
    }
  }
  for (size_t p = 0; p + wanted.size() <= file_chars.size(); ++p) {
    size_t i = 0;
    while (i < wanted.size() && file_chars[p + i] == wanted[i]) ++i;
    if (i == wanted.size()) return true;
  }
  return false;
}

}  // namespace quorvex::fuzz
