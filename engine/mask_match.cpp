#include "engine/mask_match.h"

namespace quorvex {

// The members of a bracket list, "[a-cx]" without its brackets and its "!",
// as ranges. A "-" between two members makes a range; first, last, or right
// after a completed range it stands for itself. False for a range backwards.
bool CompiledMask::AddListRanges(TextView body) {
  for (size_t k = 0; k < body.size();) {
    const char16_t lo = body[k];
    if (k + 2 < body.size() && body[k + 1] == u'-') {
      const char16_t hi = body[k + 2];
      if (lo > hi) return false;
      ranges_.emplace_back(lo, hi);
      k += 3;
    } else {
      ranges_.emplace_back(lo, lo);
      k += 1;
    }
  }
  return true;
}

// The bracket list that starts at mask[i]: its element, nothing for "[]",
// or false for a list without "]" or with a range backwards. i moves past it.
bool CompiledMask::ParseList(TextView mask, size_t& i, std::optional<Element>& element) {
  const size_t close = mask.find(u']', i + 1);
  if (close == TextView::npos) return false;
  TextView body = mask.substr(i + 1, close - i - 1);
  i = close + 1;
  element.reset();
  if (body.empty()) return true;  // "[]" is nothing at all
  const bool negated = body[0] == u'!';
  if (negated) body.remove_prefix(1);
  Element e{};
  e.kind = negated ? Element::kNegatedList : Element::kList;
  e.first = static_cast<uint32_t>(ranges_.size());
  if (!AddListRanges(body)) return false;
  e.count = static_cast<uint32_t>(ranges_.size()) - e.first;
  element = e;
  return true;
}

std::optional<CompiledMask> CompiledMask::Parse(TextView mask) {
  CompiledMask m;
  for (size_t i = 0; i < mask.size();) {
    const char16_t c = mask[i];
    Element e{};
    if (c == u'[') {
      std::optional<Element> list;
      if (!m.ParseList(mask, i, list)) return std::nullopt;
      if (list) m.elements_.push_back(*list);
      continue;
    }
    ++i;
    if (c == u'*') {
      // Stars in a row are one star.
      if (!m.elements_.empty() && m.elements_.back().kind == Element::kStar) continue;
      e.kind = Element::kStar;
    } else if (c == u'?') {
      e.kind = Element::kAny;
    } else if (c == u'#') {
      e.kind = Element::kDigit;
    } else {
      e.kind = Element::kChar;
      e.c = c;
    }
    m.elements_.push_back(e);
  }
  m.match_all_ = m.elements_.size() == 1 && m.elements_[0].kind == Element::kStar;
  m.star_then_suffix_ = m.elements_.size() > 1 && m.elements_[0].kind == Element::kStar;
  for (size_t k = 1; m.star_then_suffix_ && k < m.elements_.size(); ++k) {
    m.star_then_suffix_ = m.elements_[k].kind == Element::kChar;
    m.suffix_ += m.elements_[k].c;
  }
  return m;
}

bool CompiledMask::Fits(const Element& e, char16_t c) const {
  switch (e.kind) {
    case Element::kChar:
      return c == e.c;
    case Element::kAny:
      return true;
    case Element::kDigit:
      return c >= u'0' && c <= u'9';
    case Element::kList:
    case Element::kNegatedList: {
      bool in = false;
      for (uint32_t k = e.first; k < e.first + e.count && !in; ++k) {
        in = c >= ranges_[k].first && c <= ranges_[k].second;
      }
      return in != (e.kind == Element::kNegatedList);
    }
    case Element::kStar:
      break;
  }
  return false;
}

bool CompiledMask::Matches(TextView name) const {
  if (match_all_) return true;
  if (star_then_suffix_) {
    return name.size() >= suffix_.size() &&
           name.compare(name.size() - suffix_.size(), suffix_.size(), suffix_) == 0;
  }
  const size_t n = elements_.size();
  size_t e = 0, s = 0;
  size_t star = SIZE_MAX, star_s = 0;
  while (s < name.size()) {
    if (e < n && elements_[e].kind == Element::kStar) {
      star = e++;
      star_s = s;
    } else if (e < n && Fits(elements_[e], name[s])) {
      ++e;
      ++s;
    } else if (star != SIZE_MAX) {
      e = star + 1;
      s = ++star_s;
    } else {
      return false;
    }
  }
  while (e < n && elements_[e].kind == Element::kStar) ++e;
  return e == n;
}

bool MaskMatch(TextView name, TextView mask) {
  std::optional<CompiledMask> m = CompiledMask::Parse(mask);
  return m && m->Matches(name);
}

bool MaskIsValid(TextView mask) { return CompiledMask::Parse(mask).has_value(); }

Text NamePart(TextView text) {
  size_t at = text.find_last_of(u"\\/");
  if (at == TextView::npos) return Text();
  return Text(text.substr(at + 1));
}

}  // namespace quorvex
