// File name masks: wildcards "?", "*", "#", character lists "[...]" and
// negated lists "[!...]", matched against the whole name.
#pragma once

#include <optional>
#include <vector>

#include "base/text.h"

namespace quorvex {

// True when the whole of name matches the whole of mask. Both are expected
// lower-case; nothing here changes case. An invalid mask matches nothing.
bool MaskMatch(TextView name, TextView mask);

// False for a mask with a "[" that has no "]" or a descending range ("[z-a]").
bool MaskIsValid(TextView mask);

// The part of text after its last "\" or "/"; empty when it has neither.
Text NamePart(TextView text);

// The selection rule: a name is selected when it matches and the mask is not
// inverted, or when it does not match and the mask is inverted.
inline bool Selected(bool matches, bool exclude) { return matches != exclude; }

// A mask read once into its elements, for matching many names. Matching is
// O(name × mask) at worst: only the most recent "*" is ever retried.
class CompiledMask {
 public:
  static std::optional<CompiledMask> Parse(TextView mask);
  bool Matches(TextView name) const;
  // Whether the mask is "*" alone, which selects every name.
  bool MatchesEverything() const { return match_all_; }

 private:
  struct Element {
    enum Kind : uint8_t { kChar, kAny, kDigit, kList, kNegatedList, kStar } kind;
    char16_t c = 0;      // kChar
    uint32_t first = 0;  // kList/kNegatedList: index into ranges_
    uint32_t count = 0;
  };
  bool Fits(const Element& e, char16_t c) const;
  bool ParseList(TextView mask, size_t& i, std::optional<Element>& element);
  bool AddListRanges(TextView body);

  std::vector<Element> elements_;
  std::vector<std::pair<char16_t, char16_t>> ranges_;
  bool match_all_ = false;
  // A star and then plain characters alone ("*.txt"): a name matches when it
  // ends with them.
  bool star_then_suffix_ = false;
  Text suffix_;
};

}  // namespace quorvex
