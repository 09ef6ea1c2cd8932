#include "engine/contained_text.h"

#include <random>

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
      {"cp1252.txt", "Gr\xF6\xDF" "e", u"Größe", false},
      {"utf8.txt", "Gr\xC3\xB6\xC3\x9F" "e", u"Größe", false},
      {"utf8-upper.txt", "GR\xC3\x96\xC3\x9F" "E", u"größe", true},
      {"cp1252-upper.txt", "GR\xD6\xDF" "E", u"größe", true},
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

// Every form, checked the plain way: each candidate position compared byte
// by byte.
bool Reference(const std::string& data, const Text& text, bool case_sensitive) {
  Text t = case_sensitive ? text : LowerText(text);
  auto fold = [&](uint8_t b) { return case_sensitive ? b : LowerCodePageByte(b); };
  std::string single;
  bool representable = true;
  for (char16_t c : t) {
    int b = SystemCodePage().ToByte(c);
    representable = representable && b >= 0;
    single += static_cast<char>(b < 0 ? 0 : b);
  }
  for (size_t p = 0; representable && p < data.size(); ++p) {
    bool s = p + single.size() <= data.size(), w = p + 2 * single.size() - 1 <= data.size();
    for (size_t i = 0; i < single.size(); ++i) {
      auto want = static_cast<uint8_t>(single[i]);
      if (s && fold(static_cast<uint8_t>(data[p + i])) != want) s = false;
      if (w && (fold(static_cast<uint8_t>(data[p + 2 * i])) != want ||
                (i + 1 < single.size() && data[p + 2 * i + 1] != 0))) {
        w = false;
      }
    }
    if (s || w) return true;
  }
  bool ascii = std::all_of(t.begin(), t.end(), [](char16_t c) { return c < 0x80; });
  if (ascii) return false;
  for (size_t p = 0; p < data.size(); ++p) {
    size_t q = p;
    bool ok = true;
    for (char16_t c : t) {
      std::string lower = Utf8Encode(Text(1, c));
      std::string upper = Utf8Encode(Text(1, UpperChar(c)));
      auto at = [&](const std::string& form) { return data.compare(q, form.size(), form) == 0; };
      if (at(lower)) {
        q += lower.size();
      } else if (!case_sensitive && upper.size() == lower.size() && at(upper)) {
        q += upper.size();
      } else {
        ok = false;
        break;
      }
    }
    if (ok) return true;
  }
  return false;
}

TEST(ContainedTextMatcher, AgreesWithAPlainSearchOnRandomBytes) {
  std::mt19937 random(20261222);
  const Text alphabet = u"aAbBöÖ\0ß€Ω";
  const std::string bytes_pool = std::string("aAbB\xF6\xD6\xC3\xB6\x96\0\0\xDF\x80\xCE\xA9\xCF\x89", 18);
  int found = 0;
  for (int round = 0; round < 20000; ++round) {
    Text text;
    for (size_t n = 1 + random() % 3; n > 0; --n) text += alphabet[random() % alphabet.size()];
    std::string data;
    for (size_t n = random() % 24; n > 0; --n) data += bytes_pool[random() % bytes_pool.size()];
    bool case_sensitive = random() % 2;
    ContainedText matcher(text, case_sensitive);
    bool expected = Reference(data, text, case_sensitive);
    found += expected;
    ASSERT_EQ(matcher.Found(reinterpret_cast<const uint8_t*>(data.data()), data.size()), expected)
        << ::testing::PrintToString(text) << " in " << ::testing::PrintToString(data)
        << (case_sensitive ? " case-sensitive" : " ignoring case");
  }
  EXPECT_GT(found, 1000);  // the random cases do exercise matches
}

}  // namespace
}  // namespace quorvex::testing
