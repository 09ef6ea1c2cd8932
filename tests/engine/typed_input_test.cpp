// The longest and oddest input a user can type, through quorvex-find: masks
// of 260 characters, masks that would backtrack badly, texts of 130
// characters of every Windows-1252 character and beyond, a start directory of
// 260 characters. Each run must end well within its bound with the right
// result.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/search_texts.h"
#include "tests/support/bounded_run.h"
#include "tests/support/temp_tree.h"

namespace quorvex::testing {
namespace {

using namespace std::chrono_literals;

constexpr auto kBound = 30s;

std::string Repeat(const std::string& s, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += s;
  return out;
}

class TypedInput : public ::testing::Test {
 protected:
  BoundedRun Find(const std::vector<std::string>& args) {
    BoundedRun run = RunProgramWithin(kBound, QUORVEX_FIND, args);
    EXPECT_TRUE(run.ended) << "still running at the bound";
    return run;
  }
  // The names found directly in the tree, as set.
  std::set<std::string> Found(const std::string& mask, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args{"-m", mask};
    args.insert(args.end(), more.begin(), more.end());
    args.push_back(tree.root());
    BoundedRun run = Find(args);
    std::set<std::string> names;
    const std::string prefix = Utf8Encode(tree.Drive("")) + "\\";
    for (const std::string& line : SplitLines(run.out)) names.insert(line.substr(prefix.size()));
    return names;
  }
  TempTree tree;
};

TEST_F(TypedInput, MasksOf260CharactersOfEveryPatternCharacter) {
  const std::string a255(255, 'a'), one255(255, '1'), close255(255, ']'), bang255(255, '!'),
      dash255(255, '-'), b65(65, 'b'), open86(86, '[');
  for (const std::string& name : {a255, one255, close255, bang255, dash255, b65, open86}) {
    tree.Write(name, "");
  }
  tree.Write("brief.txt", "");
  const std::set<std::string> all{a255,    one255, close255, bang255,
                                  dash255, b65,    open86,   "brief.txt"};
  const std::set<std::string> long_ones{a255, one255, close255, bang255, dash255};
  const std::string stars5(5, '*');
  struct Case {
    std::string mask;
    std::set<std::string> found;
  } cases[] = {
      {std::string(260, '*'), all},
      {std::string(260, '?'), {}},
      {std::string(255, '?') + stars5, long_ones},
      {std::string(260, '#'), {}},
      {std::string(255, '#') + stars5, {one255}},
      {close255 + stars5, {close255}},
      {bang255 + stars5, {bang255}},
      {dash255 + stars5, {dash255}},
      {Repeat("[]", 130), {}},  // nothing but the empty name
      {Repeat("[!]", 85) + stars5, {a255, one255, close255, bang255, dash255, open86}},
      {Repeat("[a-z]", 51) + stars5, {a255, b65}},
      {Repeat("[!a-m]", 43) + "**", {one255, close255, bang255, dash255, open86}},
      {Repeat("[[]", 86) + "**", {open86}},
      {Repeat("*a", 130), {a255}},
      {Repeat("*?", 130), long_ones},
      {Repeat("[?*#]", 52), {}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.mask.size(), 260u);
    EXPECT_EQ(Found(c.mask), c.found) << c.mask;
  }
  // A "[" that never closes is refused before anything is searched.
  BoundedRun open = Find({"-m", std::string(260, '['), tree.root()});
  EXPECT_EQ(open.exit_status, 2);
  EXPECT_EQ(open.err,
            "quorvex-find: '" + std::string(260, '[') + "': " + Utf8Encode(texts::kBadMask) + "\n");
}

TEST_F(TypedInput, MasksThatWouldBacktrackBadlyEndAtOnce) {
  std::set<std::string> ends_in_b;
  for (size_t n : {1, 6, 7, 100, 128, 129, 200, 254}) {
    std::string name = std::string(n, 'a') + "b";
    tree.Write(name, "");
    ends_in_b.insert(name);
  }
  for (size_t n = 50; n <= 255; ++n) tree.Write(std::string(n, 'a'), "");  // long, no b
  const auto with_at_least = [&](size_t a) {
    std::set<std::string> out;
    for (const std::string& name : ends_in_b) {
      if (name.size() - 1 >= a) out.insert(name);
    }
    return out;
  };
  EXPECT_EQ(Found("*a*a*a*a*a*a*a*b"), with_at_least(7));
  EXPECT_EQ(Found(Repeat("*a", 129) + "*b"), with_at_least(129));
  EXPECT_EQ(Found(Repeat("*?", 129) + "*b"), with_at_least(129));
  EXPECT_EQ(Found(Repeat("*[a]", 50) + "*[!a]"), with_at_least(50));
  EXPECT_EQ(Found(Repeat("*a", 20) + "*#"), std::set<std::string>{});
}

// The 255 characters of Windows-1252 other than NUL, by byte.
std::string Cp1252Run(int first, int last) {
  std::string bytes;
  for (int b = first; b <= last; ++b) bytes += static_cast<char>(b);
  return bytes;
}

std::string Widened(const std::string& bytes) {
  std::string out;
  for (char b : bytes) out += b, out += '\0';
  out.pop_back();
  return out;
}

TEST_F(TypedInput, TextsOf130CharactersOfEveryWindows1252CharacterAndBeyond) {
  // Behind NUL filler so each form straddles the border of the first chunk.
  const std::string before(65526 - 60, '\0'), after(100, '\0');
  const std::string low = Cp1252Run(1, 130), high = Cp1252Run(126, 255);
  const Text beyond = [] {
    Text t;
    for (char16_t c = 0x100; t.size() < 128; c += 37) {
      if (CharToCp1252(c) < 0) t += c;
    }
    return t + u"\U0001F600";  // and one character outside the 16-bit range
  }();
  ASSERT_EQ(beyond.size(), 130u);
  struct Text130 {
    std::string key;
    std::string bytes;  // Windows-1252, empty when it cannot be written so
    Text text;
  };
  const Text130 cases[] = {
      {"niedrig", low, Cp1252Decode(low)},
      {"hoch", high, Cp1252Decode(high)},
      {"jenseits", "", beyond},
  };
  for (const Text130& t : cases) {
    if (!t.bytes.empty()) {
      tree.Write(t.key + "-einzeln.bin", before + t.bytes + after);
      tree.Write(t.key + "-breit.bin", before + Widened(t.bytes) + after);
      tree.Write(t.key + "-fast.bin", before + t.bytes.substr(0, 129) + after);
    }
    tree.Write(t.key + "-utf8.bin", before + Utf8Encode(t.text) + after);
  }
  // Both texts in one of 260 characters, longer than the text box allows.
  tree.Write("beide.bin", low + high);
  // The high half with every letter in its other case where Windows-1252 has
  // it, the last one excepted: "ÞŸ" would be DE 9F, a character in UTF-8,
  // and a single-byte hit inside one does not count.
  std::string other_case;
  for (char16_t c : Cp1252Decode(high.substr(0, high.size() - 1))) {
    int upper = CharToCp1252(UpperChar(c)), lower = CharToCp1252(LowerChar(c));
    int swapped = UpperChar(c) != c && upper >= 0 ? upper : lower >= 0 ? lower : CharToCp1252(c);
    other_case += static_cast<char>(swapped);
  }
  other_case += high.back();
  ASSERT_NE(other_case, high);
  tree.Write("hoch-andersrum.bin", other_case);

  const std::string all_forms[] = {"-einzeln.bin", "-breit.bin", "-utf8.bin"};
  const auto forms = [&](const std::string& key, std::set<std::string> more) {
    for (const std::string& form : all_forms) more.insert(key + form);
    return more;
  };
  EXPECT_EQ(Found("*", {"-t", Utf8Encode(cases[0].text)}), forms("niedrig", {"beide.bin"}));
  EXPECT_EQ(Found("*", {"-t", Utf8Encode(cases[1].text)}), forms("hoch", {"beide.bin"}));
  EXPECT_EQ(Found("*", {"-t", Utf8Encode(cases[2].text)}),
            std::set<std::string>{"jenseits-utf8.bin"});
  EXPECT_EQ(Found("*", {"-i", "-t", Utf8Encode(cases[1].text)}),
            forms("hoch", {"beide.bin", "hoch-andersrum.bin"}));
  EXPECT_EQ(Found("*", {"-t", Utf8Encode(cases[0].text + cases[1].text)}),
            std::set<std::string>{"beide.bin"});
}

TEST_F(TypedInput, AStartDirectoryOf260Characters) {
  // Components of up to 50 characters until the drive form is 260 long.
  std::string relative;
  Text start = tree.Drive("");
  while (start.size() < 260) {
    size_t length = std::min<size_t>(50, 260 - start.size() - 1);
    std::string component(length, static_cast<char>('k' + relative.size() % 7));
    relative += (relative.empty() ? "" : "/") + component;
    start = tree.Drive(relative);
  }
  ASSERT_EQ(start.size(), 260u);
  tree.Write(relative + "/ziel.txt", "inhalt");
  const std::string item = Utf8Encode(tree.Drive(relative + "/ziel.txt")) + "\n";

  for (const Text& typed : {start, start + u"\\"}) {
    BoundedRun run = Find({"-t", "inhalt", Utf8Encode(typed)});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out, item);
    EXPECT_EQ(run.err, "Fertig, 1 Datei(n) gefunden.\n");
  }
  Text missing = start;
  missing.back() = u'_';
  BoundedRun refused = Find({Utf8Encode(missing)});
  EXPECT_EQ(refused.exit_status, 2);
  EXPECT_EQ(refused.err, "quorvex-find: '" + Utf8Encode(missing) +
                             "': " + Utf8Encode(texts::kNoDirectory) + "\n");
}

}  // namespace
}  // namespace quorvex::testing
