#include "engine/contained_text.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "base/code_page.h"
#include "tests/support/engine_fixture.h"

namespace quorvex::testing {
namespace {

using ContainedTextSearch = EngineTest;

std::string Utf16Le(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += static_cast<char>(c & 0xFF), out += static_cast<char>(c >> 8);
  return out;
}

TEST_F(ContainedTextSearch, CaseIsIgnoredOnlyWhenTextCaseSensivIsUnchecked) {
  tree.Write("a.txt", "ein brief kam");
  EXPECT_EQ(Search(u"*", u"Brief"), std::vector<Text>{texts::kPlaceholder});
  window.SetCheck(CheckBox::kTextCaseSensiv, kUnchecked);
  EXPECT_EQ(Search(u"*", u"Brief"), Ds({"a.txt"}));
}

TEST_F(ContainedTextSearch, FindsTheTextInEachFormAFileMayHoldIt) {
  struct Case {
    const char* name;
    std::string bytes;
    const char16_t* text;
    bool ignore_case;
  } cases[] = {
      {"cp1252.txt",
       "Gr\xF6\xDF"
       "e",
       u"Größe", false},
      {"utf8.txt",
       "Gr\xC3\xB6\xC3\x9F"
       "e",
       u"Größe", false},
      {"utf8-upper.txt",
       "GR\xC3\x96\xC3\x9F"
       "E",
       u"größe", true},
      {"cp1252-upper.txt",
       "GR\xD6\xDF"
       "E",
       u"größe", true},
      {"utf16.txt", Utf16Le(u"xxGrößexx"), u"Größe", false},
      {"utf16-bom-upper.txt", "\xFF\xFE" + Utf16Le(u"GRÖßE"), u"größe", true},
      {"utf16-at-end.txt", Utf16Le(u"xGröße").substr(0, 11), u"Größe", false},  // no final NUL
      {"greek-utf8.txt", "\xCE\xA9mega", u"Ωmega", false},  // no Windows-1252 byte for Ω
      {"greek-upper.txt", "\xCE\xA9MEGA", u"ωmega", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempTree own;
    own.Write(c.name, c.bytes);
    own.Write("other.txt", "Gr\xC3\xB6sse Omega");
    window.SetCheck(CheckBox::kTextCaseSensiv, c.ignore_case ? kUnchecked : kChecked);
    Prepare(u"*", c.text);
    engine.SucheDatein(own.Drive(""));
    EXPECT_EQ(window.list3, std::vector<Text>{own.Drive(c.name)});
  }
}

TEST_F(ContainedTextSearch, FindsTextsThatStraddleTwoChunksInBothForms) {
  // The text begins in the last 3 bytes of the first 65526-byte chunk.
  const std::string text = "grenzfall";
  std::string single(65526 - 3, 'x');
  single += text + std::string(100, 'y');
  std::string wide(65526 - 3, 'x');
  wide += Utf16Le(u"grenzfall") + std::string(100, 'y');
  tree.Write("single.bin", single);
  tree.Write("wide.bin", wide);
  tree.Write("none.bin", std::string(200000, 'x'));
  std::vector<Text> found = Search(u"*", u"grenzfall");
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, Ds({"single.bin", "wide.bin"}));
}

TEST_F(ContainedTextSearch, TextExcludeListsOnlyTheFilesWithoutTheText) {
  tree.Write("mit.txt", "hier steht es");
  tree.Write("ohne.txt", "hier nicht");
  window.SetCheck(CheckBox::kTextExclude, kChecked);
  EXPECT_EQ(Search(u"*", u"steht"), Ds({"ohne.txt"}));
}

TEST_F(ContainedTextSearch, FailuresLeaveOneLineAndTheNextFileIsSearchedNormally) {
  std::string big(200000, 'a');
  big += "ziel";
  tree.Write("a-defekt.bin", big);
  tree.Write("b-gesperrt.bin", "ziel");
  tree.Write("c-gut.bin", big);
  faulty.Add({FsOperation::kRead, D("a-defekt.bin"), 57, 70000});
  faulty.Add({FsOperation::kOpen, D("b-gesperrt.bin"), 70});
  for (int exclude : {kUnchecked, kChecked}) {
    window.SetCheck(CheckBox::kTextExclude, exclude);
    std::vector<Text> found = Search(u"*", u"ziel");
    std::vector<Text> lines = window.errlog;
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<Text>{D("a-defekt.bin") + u"\tGerätefehler bei Ein/Ausgabe",
                                        D("b-gesperrt.bin") + u"\tZugriff verweigert"}));
    EXPECT_EQ(found, exclude ? std::vector<Text>{texts::kPlaceholder} : Ds({"c-gut.bin"}));
  }
}

TEST_F(ContainedTextSearch, AFailedCloseIsAFailureToo) {
  tree.Write("a.txt", "ziel");
  faulty.Add({FsOperation::kClose, D("a.txt"), 57});
  EXPECT_EQ(Search(u"*", u"ziel"), std::vector<Text>{texts::kPlaceholder});
  EXPECT_EQ(window.errlog, std::vector<Text>{D("a.txt") + u"\tGerätefehler bei Ein/Ausgabe"});
}

TEST_F(ContainedTextSearch, OneCharacterTextHasAWideFormEqualToItself) {
  tree.Write("a.txt", "q");
  tree.Write("b.txt", "w");
  EXPECT_EQ(Search(u"*", u"q"), Ds({"a.txt"}));
  EXPECT_EQ(engine.SearchTextWide, u"q");
}

TEST_F(ContainedTextSearch, IgnoringCaseEveryCharacterThatLowerCasesAlikeMatchesWhateverItsLength) {
  struct File {
    const char* name;
    const char* utf8;
  } files[] = {
      {"strasse.txt",
       "HAUPTSTRA\xE1\xBA\x9E"
       "E"},                                // ẞ
      {"istanbul.txt", "\xC4\xB0stanbul"},  // İ
      {"dz.txt",
       "\xC7\x85"
       "emal"},                            // ǅ, the title case of ǆ
      {"kelvin.txt", "5 \xE2\x84\xAA"},    // the Kelvin sign
      {"ohm.txt", "10 \xE2\x84\xA6"},      // the Ohm sign
      {"angstrom.txt", "3 \xE2\x84\xAB"},  // the Ångström sign
      {"a-stroke.txt",
       "\xC8\xBA"
       "x"},                      // Ⱥ, whose ⱥ is three bytes long
      {"mu.txt", "x \xCE\x9Cm"},  // Greek capital Μ
  };
  for (const File& f : files) tree.Write(f.name, f.utf8);
  struct Case {
    const char16_t* text;
    std::vector<std::string> found;  // ignoring case; case-sensitive only where it is as typed
    std::vector<std::string> found_as_typed;
  } cases[] = {
      {u"STRAẞE", {"strasse.txt"}, {"strasse.txt"}},
      {u"straße", {"strasse.txt"}, {}},
      {u"İstanbul", {"istanbul.txt"}, {"istanbul.txt"}},
      {u"istanbul", {"istanbul.txt"}, {}},
      {u"ǅemal", {"dz.txt"}, {"dz.txt"}},
      {u"Ǆemal", {"dz.txt"}, {}},
      {u"ǆemal", {"dz.txt"}, {}},
      {u"5 \u212A", {"kelvin.txt"}, {"kelvin.txt"}},
      {u"5 K", {"kelvin.txt"}, {}},
      {u"5 k", {"kelvin.txt"}, {}},
      {u"10 \u2126", {"ohm.txt"}, {"ohm.txt"}},
      {u"10 Ω", {"ohm.txt"}, {}},  // Greek
      {u"10 ω", {"ohm.txt"}, {}},
      {u"3 \u212B", {"angstrom.txt"}, {"angstrom.txt"}},
      {u"3 Å", {"angstrom.txt"}, {}},  // Latin
      {u"3 å", {"angstrom.txt"}, {}},
      {u"Ⱥx", {"a-stroke.txt"}, {"a-stroke.txt"}},
      {u"ⱥx", {"a-stroke.txt"}, {}},
      {u"μm", {"mu.txt"}, {}},  // the lower case of Μ
      {u"µm", {}, {}},          // the micro sign, whose upper case Μ lower-cases to μ
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8Encode(c.text));
    for (bool ignore_case : {true, false}) {
      window.SetCheck(CheckBox::kTextCaseSensiv, ignore_case ? kUnchecked : kChecked);
      std::vector<Text> found = Search(u"*", c.text);
      std::sort(found.begin(), found.end());
      const std::vector<std::string>& expected = ignore_case ? c.found : c.found_as_typed;
      EXPECT_EQ(found, expected.empty() ? std::vector<Text>{texts::kPlaceholder} : Ds(expected))
          << (ignore_case ? "ignoring case" : "case-sensitive");
    }
  }
}

TEST_F(ContainedTextSearch, ASingleByteHitInsideAnotherCharactersUtf8DoesNotCount) {
  // „Zitat“ in UTF-8 holds 0x80, the byte of €; 中文 holds E4, the byte of ä.
  tree.Write("zitat.txt", "Er sagte \xE2\x80\x9EZitat\xE2\x80\x9C");
  tree.Write("chinesisch.txt", "\xE4\xB8\xAD\xE6\x96\x87");
  tree.Write("euro-1252.txt", "Preis: 5 \x80.");
  tree.Write("euro-utf8.txt", "Preis: 5 \xE2\x82\xAC.");
  tree.Write("umlaut-1252.txt", "B\xE4ren");
  tree.Write("umlaut-utf8.txt", "B\xC3\xA4ren");
  for (int case_sensitive : {kChecked, kUnchecked}) {
    window.SetCheck(CheckBox::kTextCaseSensiv, case_sensitive);
    std::vector<Text> found = Search(u"*", u"€");
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, Ds({"euro-1252.txt", "euro-utf8.txt"}));
    found = Search(u"*", u"ä");
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, Ds({"umlaut-1252.txt", "umlaut-utf8.txt"}));
  }
}

TEST_F(ContainedTextSearch, WhetherASingleByteHitIsInsideUtf8IsToldAcrossTheChunkBorder) {
  // "„" (E2 80 9E) or "x€y" (78 80 79) with its 0x80 at each place around the
  // border of the first 65526-byte chunk: only the Windows-1252 one is found.
  const size_t border = 65526;
  std::vector<std::string> expected;
  for (size_t at = border - 4; at <= border + 3; ++at) {
    for (bool utf8 : {true, false}) {
      std::string bytes(at - 1, 'a');
      bytes += utf8 ? "\xE2\x80\x9E" : "x\x80y";
      bytes += std::string(10, 'a');
      const std::string name = (utf8 ? "utf8-" : "cp1252-") + std::to_string(at) + ".bin";
      tree.Write(name, bytes);
      if (!utf8) expected.push_back(name);
    }
  }
  std::sort(expected.begin(), expected.end());
  std::vector<Text> found = Search(u"*", u"€");
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, Ds(expected));
}

// The characters of UTF-8 bytes as names are decoded (a byte that is no
// UTF-8 kept as an escape), or of a text, by code point: an escaped byte
// beyond every code point, a lone surrogate written as U+FFFD; lower-cased
// unless case counts.
std::vector<char32_t> CodePoints(const Text& units, bool case_sensitive) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] < 0xE000) {
      out.push_back(0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00));
    } else if (c >= 0xDC80 && c < 0xDD00) {
      out.push_back(0x110000 + (c - 0xDC00));
    } else if (c >= 0xD800 && c < 0xE000) {
      out.push_back(0xFFFD);
    } else {
      out.push_back(case_sensitive ? c : LowerChar(static_cast<char16_t>(c)));
    }
  }
  return out;
}

// Every form, checked the plain way: the single-byte and two-byte forms byte
// by byte at each position, where a hit does not count when one of its bytes
// beyond ASCII belongs to a well-formed UTF-8 sequence of two bytes or more;
// the UTF-8 form as characters, the file's and the text's lower-cased alike.
bool Reference(const std::string& data, const Text& text, bool case_sensitive) {
  Text t = case_sensitive ? text : LowerText(text);
  if (t.empty()) return false;
  std::vector<bool> in_sequence(data.size());
  for (size_t p = 0; p < data.size(); ++p) {
    char32_t cp;
    size_t length = Utf8SequenceAt(data, p, cp);
    for (size_t k = 0; length >= 2 && k < length; ++k) in_sequence[p + k] = true;
  }
  const auto counts = [&](size_t from, size_t to) {
    for (size_t q = from; q < to; ++q) {
      if (static_cast<uint8_t>(data[q]) >= 0x80 && in_sequence[q]) return false;
    }
    return true;
  };
  auto fold = [&](uint8_t b) { return case_sensitive ? b : LowerCodePageByte(b); };
  std::string single;
  bool representable = true;
  for (char16_t c : t) {
    int b = SystemCodePage().ToByte(c);
    representable = representable && b >= 0;
    single += static_cast<char>(b < 0 ? 0 : b);
  }
  for (size_t p = 0; representable && p < data.size(); ++p) {
    const size_t wide_length = 2 * single.size() - 1;
    bool s = p + single.size() <= data.size(), w = p + wide_length <= data.size();
    for (size_t i = 0; i < single.size(); ++i) {
      auto want = static_cast<uint8_t>(single[i]);
      if (s && fold(static_cast<uint8_t>(data[p + i])) != want) s = false;
      if (w && (fold(static_cast<uint8_t>(data[p + 2 * i])) != want ||
                (i + 1 < single.size() && data[p + 2 * i + 1] != 0))) {
        w = false;
      }
    }
    if ((s && counts(p, p + single.size())) || (w && counts(p, p + wide_length))) return true;
  }
  const std::vector<char32_t> in_file = CodePoints(Utf8Decode(data), case_sensitive);
  const std::vector<char32_t> wanted = CodePoints(t, case_sensitive);
  return std::search(in_file.begin(), in_file.end(), wanted.begin(), wanted.end()) != in_file.end();
}

// Found on the whole; Found on pieces of chunk bytes with the carry in front,
// as the file is read; and the linear matcher alone.
struct Answers {
  bool whole, pieces, linear;
};
Answers Ask(const ContainedText& matcher, const std::string& data, size_t chunk) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
  const auto in_pieces = [&] {
    std::vector<uint8_t> buffer;
    bool dropped = false;
    for (size_t pos = 0;;) {
      const size_t got = std::min(chunk, data.size() - pos);
      const size_t carry = buffer.size();
      buffer.insert(buffer.end(), bytes + pos, bytes + pos + got);
      pos += got;
      const bool last = pos == data.size();
      if ((got > 0 || (last && carry > 0)) &&
          matcher.Found(buffer.data(), buffer.size(), !dropped, last)) {
        return true;
      }
      if (last) return false;
      const size_t keep = std::min(matcher.Carry(), buffer.size());
      dropped = dropped || keep < buffer.size();
      buffer.erase(buffer.begin(), buffer.end() - static_cast<std::ptrdiff_t>(keep));
    }
  };
  return {matcher.Found(bytes, data.size()), in_pieces(), matcher.FoundLinear(bytes, data.size())};
}

TEST(ContainedTextMatcher, AgreesWithAPlainSearchOnRandomBytes) {
  std::mt19937 random(20261222);
  // Case variants of unequal length (İ, the Kelvin sign, ẞ, Ⱥ), bytes that
  // are UTF-8 only together, stray bytes, and an escaped byte in the text.
  const Text alphabet = u"aAbBöÖß€ΩiIİkKKẞȺⱥ\xDC80\xDCC3" + Text(1, u'\0');
  const std::string bytes_pool = std::string(
      "aAbBiIkK\xF6\xD6\xC3\xB6\x96\0\0\xDF\x80\xCE\xA9\xCF\x89\xC4\xB0\xE2\x84\xAA\xE1\xBA\x9E"
      "\xC8\xBA\xE2\xB1\xA5\xC3\x9F",
      35);
  // And words whose rarest byte stands inside a character (the B6 of ö, the
  // 9F of ß), in data cut from them at any byte, a character cut in two
  // included.
  const char* const words[] = {"größe", "Größe", "GRÖSSE", "Straße", "STRAẞE", "über", "Übergröße",
                               "€uro",  "Ωmega", "ẞ",      "İi",     "Kelvin", "ſaß",  "ȺⱥÖ"};
  int found = 0;
  for (int round = 0; round < 40000; ++round) {
    Text text;
    std::string data;
    if (round % 3 == 0) {
      text = Utf8Decode(words[random() % std::size(words)]);
      if (random() % 2) text = LowerText(text);
      const size_t parts = random() % (round % 4 == 0 ? 12 : 5);
      for (size_t n = parts; n > 0; --n) {
        const std::string word = words[random() % std::size(words)];
        const size_t from = random() % 3 == 0 ? random() % word.size() : 0;
        const size_t to =
            random() % 3 == 0 ? from + random() % (word.size() - from + 1) : word.size();
        data += word.substr(from, to - from);
        if (random() % 2) data += bytes_pool[random() % bytes_pool.size()];
      }
    } else if (round % 3 == 1 && round % 2 == 0) {
      // Long data, where the scan tests many bytes at a time: a text of up to
      // 40 characters planted in one of its forms (or one character off) at
      // any place, the edges of the data and of the pieces included, amid
      // bytes that repeat the text's own.
      const size_t length = 1 + random() % 40;
      const size_t letters = random() % 2 ? 4 : 8;  // ASCII only, or with ö, Ö, ß, €
      for (size_t n = length; n > 0; --n) text += alphabet[random() % letters];
      if (random() % 4 == 0) text[random() % length] = alphabet[random() % alphabet.size()];
      std::string filler = Utf8Encode(text) + std::string(bytes_pool);
      for (size_t n = random() % 400; n > 0; --n) data += filler[random() % filler.size()];
      std::string planted;
      for (char16_t c : text) {
        if (random() % 2) c = random() % 2 ? LowerChar(c) : UpperChar(c);
        const int b = SystemCodePage().ToByte(c);
        switch (random() % 4) {
          case 0:
            planted += Utf8Encode(Text(1, c));
            break;
          case 1:
            planted += static_cast<char>(b < 0 ? '?' : b);
            break;
          case 2:
            planted += static_cast<char>(b < 0 ? '?' : b) + std::string(1, '\0');
            break;
          default:
            planted += static_cast<char>(b < 0 ? '?' : b);
            break;
        }
      }
      if (random() % 3 == 0) planted[random() % planted.size()] ^= 1;
      data.insert(random() % 2 ? random() % (data.size() + 1) : data.size(), planted);
    } else {
      for (size_t n = 1 + random() % 3; n > 0; --n) text += alphabet[random() % alphabet.size()];
      const size_t length = random() % (round % 4 == 0 ? 80 : 24);
      for (size_t n = length; n > 0; --n) data += bytes_pool[random() % bytes_pool.size()];
    }
    bool case_sensitive = random() % 2;
    ContainedText matcher(text, case_sensitive);
    bool expected = Reference(data, text, case_sensitive);
    found += expected;
    Answers got = Ask(matcher, data, 1 + random() % (data.size() > 100 ? 200 : 16));
    ASSERT_TRUE(got.whole == expected && got.pieces == expected && got.linear == expected)
        << ::testing::PrintToString(Utf8Encode(text)) << " in " << ::testing::PrintToString(data)
        << (case_sensitive ? " case-sensitive" : " ignoring case") << ": whole " << got.whole
        << ", in pieces " << got.pieces << ", linear " << got.linear << ", expected " << expected;
  }
  EXPECT_GT(found, 2000);  // the random cases do exercise matches
}

TEST(ContainedTextMatcher, EveryWindows1252CharacterIsFoundInWindows1252TextWhereverItStands) {
  const char* const sides[][2] = {
      {"", " rest"},     {"rest ", ""}, {"abc", "def"},
      {"12", "34"},      {" ", " "},    {"Zeile\r\n", "\r\nZeile"},
      {"Zeile\n", "\n"}, {"", ""},
  };
  for (int b = 0x80; b < 0x100; ++b) {
    const Text text(1, Cp1252ToChar(static_cast<uint8_t>(b)));
    for (const auto& side : sides) {
      const std::string data = side[0] + std::string(1, static_cast<char>(b)) + side[1];
      const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
      for (bool case_sensitive : {true, false}) {
        EXPECT_TRUE(ContainedText(text, case_sensitive).Found(bytes, data.size()))
            << "byte " << b << " in " << ::testing::PrintToString(data);
      }
    }
  }
}

// For every character of the case table, a file holding it in one of its
// cases (upper, lower, title and every other character with the same lower
// case), searched for with each: ignoring case it is found exactly where the
// one lower-casing gives the same character for both, with case only where
// they are the same character.
TEST(ContainedTextMatcher, EveryCaseOfEveryCharacterIsFoundAsTheLowerCasingSays) {
  std::vector<std::vector<char16_t>> by_lower(0x10000);
  for (char32_t c = 0; c < 0x10000; ++c) {
    if (c < 0xD800 || c >= 0xE000) by_lower[LowerChar(static_cast<char16_t>(c))].push_back(c);
  }
  size_t characters = 0, matches = 0, misses = 0;
  for (char32_t code = 0x80; code < 0x10000; ++code) {
    const auto c = static_cast<char16_t>(code);
    if ((c >= 0xD800 && c < 0xE000) || (LowerChar(c) == c && UpperChar(c) == c)) continue;
    ++characters;
    std::vector<char16_t> cases = by_lower[LowerChar(c)];
    cases.push_back(c);
    cases.push_back(UpperChar(c));
    std::sort(cases.begin(), cases.end());
    cases.erase(std::unique(cases.begin(), cases.end()), cases.end());
    for (char16_t in_file : cases) {
      const std::string data = "<" + Utf8Encode(Text(1, in_file)) + ">";
      const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
      for (char16_t typed : cases) {
        for (bool case_sensitive : {false, true}) {
          Text search_text, wide;
          PrepareSearchText(Text(1, typed), case_sensitive, search_text, wide);
          const bool expected =
              case_sensitive ? in_file == typed : LowerChar(in_file) == LowerChar(typed);
          (expected ? matches : misses) += 1;
          EXPECT_EQ(ContainedText(search_text, case_sensitive).Found(bytes, data.size()), expected)
              << std::hex << "U+" << static_cast<int>(typed) << " in a file holding U+"
              << static_cast<int>(in_file) << (case_sensitive ? ", case-sensitive" : "");
        }
      }
    }
  }
  EXPECT_GT(characters, 2000u);
  EXPECT_GT(misses, 1000u);  // the table does hold characters that differ
}

// Crafted input, where the checks at each candidate fail late: the linear
// matcher takes over and gives the answers of the plain search.
TEST(ContainedTextMatcher, CraftedInputGetsThePlainSearchsAnswers) {
  const auto repeat = [](const std::string& s, size_t n) {
    std::string out;
    while (n-- > 0) out += s;
    return out;
  };
  struct Case {
    std::string text;  // UTF-8
    std::string data;
    bool case_sensitive;
  } cases[] = {
      {repeat("ab", 64) + "ba", repeat("aB", 20000), false},
      {repeat("ab", 64) + "ba", repeat("aB", 20000) + "Ba", false},
      {repeat("ab", 64) + "ba", repeat("ab", 10000) + "ba" + repeat("ab", 10000), true},
      {repeat("ab", 64) + "ba", repeat("ab", 10000) + "ba" + repeat("ab", 10000), false},
      {repeat("a", 129) + "b", repeat("A", 30000) + "B", false},
      {repeat("a", 129) + "b", repeat("A", 30000) + "C", false},
      {repeat("\xC3\xA4", 129) + "\xC3\xB6", repeat("\xC3\x84", 20000) + "\xC3\x96", false},
      {repeat("\xC3\xA4", 129) + "\xC3\xB6", repeat("\xC3\x84", 20000) + "\xC3\xB6x", true},
      {repeat("\xC3\xA4", 129) + "\xC3\xB6", repeat("\xC4", 20000) + "\xD6", false},
      {repeat("\xC3\xA4", 129) + "\xC3\xB6", repeat("\xC4", 20000) + "\xD6\x80", false},
      {repeat("\xE4", 129) + "\xF6", repeat("\xE4", 20000) + "\xF6", true},  // escaped bytes
      {repeat("i", 129) + "k", repeat("\xC4\xB0", 20000) + "\xE2\x84\xAA", false},
      {repeat("i", 129) + "k", repeat("\xC4\xB0I", 20000) + "K", false},
      {repeat("i", 129) + "k", repeat("\xC4\xB0", 20000) + "j", false},
      {repeat(std::string("a\0", 2), 64) + "a", repeat(std::string("A\0", 2), 10000) + "x", false},
      {repeat(std::string("a\0", 2), 64) + "a", repeat(std::string("A\0", 2), 10000), false},
  };
  for (const Case& c : cases) {
    const Text text = Utf8Decode(c.text);
    const ContainedText matcher(text, c.case_sensitive);
    const auto* bytes = reinterpret_cast<const uint8_t*>(c.data.data());
    const bool expected = Reference(c.data, text, c.case_sensitive);
    SCOPED_TRACE(::testing::PrintToString(c.data.substr(c.data.size() - 8)));
    EXPECT_EQ(matcher.Found(bytes, c.data.size()), expected);
    EXPECT_EQ(matcher.FoundLinear(bytes, c.data.size()), expected);
  }
}

}  // namespace
}  // namespace quorvex::testing
