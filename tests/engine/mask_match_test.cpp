#include "engine/mask_match.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace quorvex {
namespace {

struct MaskCase {
  const char16_t* mask;
  const char16_t* name;
  bool matches;
};

class MaskMatchCases : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskMatchCases, MatchesTheWholeName) {
  const MaskCase& c = GetParam();
  EXPECT_EQ(MaskMatch(c.name, c.mask), c.matches)
      << "mask " << ::testing::PrintToString(Text(c.mask)) << " name "
      << ::testing::PrintToString(Text(c.name));
}

INSTANTIATE_TEST_SUITE_P(
    Language, MaskMatchCases,
    ::testing::Values(
        // The examples of the mask language.
        MaskCase{u"*", u"", true}, MaskCase{u"*", u"brief.txt", true},
        MaskCase{u"*.txt", u"brief.txt", true}, MaskCase{u"*.txt", u".txt", true},
        MaskCase{u"*.txt", u"brief.txt.bak", false}, MaskCase{u"a?c", u"abc", true},
        MaskCase{u"a?c", u"ac", false}, MaskCase{u"?", u"", false},
        MaskCase{u"#*", u"1brief.txt", true}, MaskCase{u"#*", u"brief1.txt", false},
        MaskCase{u"#", u"a", false}, MaskCase{u"#", u"\u0661", false},  // Arabic-Indic one
        MaskCase{u"[!a-m]*", u"zettel.txt", true}, MaskCase{u"[!a-m]*", u"1.txt", true},
        MaskCase{u"[!a-m]*", u"brief.txt", false}, MaskCase{u"[#]*", u"#1.txt", true},
        MaskCase{u"[#]*", u"1.txt", false}, MaskCase{u"[-a]", u"-", true},
        MaskCase{u"[-a]", u"a", true}, MaskCase{u"[-a]", u"b", false},
        MaskCase{u"[a-]", u"-", true}, MaskCase{u"[a-]", u"a", true},
        MaskCase{u"[a-]", u"b", false}, MaskCase{u"[]abc", u"abc", true},
        MaskCase{u"[]abc", u"[]abc", false}, MaskCase{u"a]", u"a]", true},
        MaskCase{u"a]", u"a", false}, MaskCase{u"!a", u"!a", true},
        // Lists: several ranges, the four pattern characters as members.
        MaskCase{u"[a-z0-9_]", u"_", true}, MaskCase{u"[a-z0-9_]", u"5", true},
        MaskCase{u"[a-z0-9_]", u"-", false}, MaskCase{u"[?*[]", u"[", true},
        MaskCase{u"[?*[]", u"*", true}, MaskCase{u"[?*[]", u"x", false},
        MaskCase{u"[!!]", u"!", false}, MaskCase{u"[a!]", u"!", true},
        // Decided here: "[!]" is any one character; "-" after a range is itself.
        MaskCase{u"[!]", u"x", true}, MaskCase{u"[!]", u"", false},
        MaskCase{u"[a-c-e]", u"-", true}, MaskCase{u"[a-c-e]", u"d", false},
        MaskCase{u"[a-c-e]", u"e", true},
        // Umlauts are characters like any other.
        MaskCase{u"gr??e.txt", u"größe.txt", true}, MaskCase{u"[ä-ü]*", u"öl", true},
        // Backtracking to the most recent star only.
        MaskCase{u"*a*b*c", u"xaybzc", true}, MaskCase{u"*a*b*c", u"xaybz", false},
        MaskCase{u"a*", u"a", true}, MaskCase{u"**x**", u"x", true},
        // Invalid masks match nothing.
        MaskCase{u"[z-a]", u"m", false}, MaskCase{u"[abc", u"[abc", false}));

TEST(MaskValidity, RefusesUnclosedListsAndDescendingRanges) {
  EXPECT_TRUE(MaskIsValid(u"*.txt"));
  EXPECT_TRUE(MaskIsValid(u"a]"));
  EXPECT_TRUE(MaskIsValid(u"[]"));
  EXPECT_FALSE(MaskIsValid(u"[z-a]"));
  EXPECT_FALSE(MaskIsValid(u"brief[1"));
  EXPECT_FALSE(MaskIsValid(u"["));
  // Judged on the lower-cased mask the search uses: [Z-a] is [z-a] then.
  EXPECT_FALSE(MaskIsValid(LowerText(u"[Z-a]")));
}

// A star and then plain characters ("*.txt") is decided by the name's end: as
// the same mask with each character in a list of its own, which the general
// rule decides, over every short name of a few characters.
TEST(MaskByItsEnd, AStarThenPlainCharactersMatchesAsTheGeneralRuleDoes) {
  const Text alphabet = u"a.t\u00F6";
  std::vector<Text> words{u""};
  for (size_t length = 1; length <= 5; ++length) {
    const size_t before = words.size();
    for (size_t w = 0; w < before; ++w) {
      if (words[w].size() + 1 != length) continue;
      for (char16_t c : alphabet) words.push_back(words[w] + c);
    }
  }
  size_t matched = 0;
  for (const Text& tail : words) {
    if (tail.empty() || tail.size() > 3) continue;
    Text listed = u"*";
    for (char16_t c : tail) listed += Text(u"[") + c + u"]";
    const std::optional<CompiledMask> fast = CompiledMask::Parse(u"**" + tail);
    const std::optional<CompiledMask> general = CompiledMask::Parse(listed);
    ASSERT_TRUE(fast && general);
    for (const Text& name : words) {
      ASSERT_EQ(fast->Matches(name), general->Matches(name))
          << ::testing::PrintToString(tail) << " " << ::testing::PrintToString(name);
      matched += fast->Matches(name);
    }
  }
  EXPECT_GT(matched, 1000u);
}

TEST(MaskMatchCost, StarsDoNotBacktrackExponentially) {
  Text name(20000, u'a');
  EXPECT_FALSE(MaskMatch(name, u"*a*a*a*a*a*a*a*b"));
  name += u'b';
  EXPECT_TRUE(MaskMatch(name, u"*a*a*a*a*a*a*a*b"));
}

TEST(NamePartOf, TakesThePartAfterTheLastSeparator) {
  EXPECT_EQ(NamePart(u"c:\\daten\\brief.txt"), u"brief.txt");
  EXPECT_EQ(NamePart(u"c:\\daten\\paket.zip/briefe/info.txt"), u"info.txt");
  EXPECT_EQ(NamePart(u"c:\\daten\\paket.zip/briefe/"), u"");
  EXPECT_EQ(NamePart(u"brief.txt"), u"");
  EXPECT_TRUE(MaskMatch(NamePart(u"c:\\daten\\paket.zip/briefe/"), u"*"));
}

}  // namespace
}  // namespace quorvex
