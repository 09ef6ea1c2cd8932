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

// The groups of the UTF-8 form: a surrogate pair is one character.
std::vector<std::vector<std::string>> Utf8Forms(TextView text, bool case_sensitive) {
  std::vector<std::vector<std::string>> groups;
  for (size_t i = 0; i < text.size(); ++i) {
    bool pair = i + 1 < text.size() && text[i] >= 0xD800 && text[i] < 0xDC00 &&
                text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
    if (pair) {
      groups.push_back({Utf8Encode(text.substr(i++, 2))});
      continue;
    }
    std::string own = Utf8Encode(text.substr(i, 1));
    std::vector<std::string> forms{own};
    char16_t upper = UpperChar(text[i]);
    std::string upper_form = Utf8Encode(TextView(&upper, 1));
    if (!case_sensitive && upper != text[i] && upper_form.size() == own.size()) {
      forms.push_back(upper_form);
    }
    groups.push_back(std::move(forms));
  }
  return groups;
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
  const auto byte_is = [&](uint8_t b, char16_t c) {
    char16_t as_char = Cp1252ToChar(b);
    return (case_sensitive ? as_char : LowerChar(as_char)) == c;
  };
  bool representable = true;
  for (char16_t c : t) representable = representable && CharToCp1252(c) >= 0;
  for (size_t p = 0; representable && p < n; ++p) {
    bool single = p + t.size() <= n;
    for (size_t i = 0; single && i < t.size(); ++i) single = byte_is(data[p + i], t[i]);
    bool wide = p + 2 * t.size() - 1 <= n;
    for (size_t i = 0; wide && i < t.size(); ++i) {
      wide = byte_is(data[p + 2 * i], t[i]) && (i + 1 == t.size() || data[p + 2 * i + 1] == 0);
    }
    if (single || wide) return true;
  }

  bool beyond_ascii = false;
  for (char16_t c : t) beyond_ascii = beyond_ascii || c >= 0x80;
  if (!beyond_ascii) return false;
  const std::vector<std::vector<std::string>> groups = Utf8Forms(t, case_sensitive);
  const std::string_view bytes(reinterpret_cast<const char*>(data), n);
  for (size_t p = 0; p < n; ++p) {
    size_t q = p;
    bool ok = true;
    for (const std::vector<std::string>& forms : groups) {
      bool fits = false;
      for (const std::string& form : forms) {
        if (bytes.substr(q, form.size()) == form) {
          q += form.size();
          fits = true;
          break;
        }
      }
      if (!fits) {
        ok = false;
        break;
      }
    }
    if (ok) return true;
  }
  return false;
}

}  // namespace quorvex::fuzz
