// What quorvex-find shows on a terminal: escaped control characters, and a
// progress line that fits the width in columns, not in bytes or characters.
#include "app/find/terminal_text.h"

#include <gtest/gtest.h>

namespace quorvex {
namespace {

TEST(TerminalText, ControlCharactersAndStrayBytesAreEscaped) {
  const struct {
    std::string bytes, shown;
  } cases[] = {
      {"brief.txt", "brief.txt"},
      {"a\x1b[31mb", "a\\e[31mb"},
      {"zeile\rneu\n", "zeile\\rneu\\n"},
      {"tab\tbel\a", "tab\\x09bel\\x07"},
      {"del\x7f", "del\\x7f"},
      {"c1 \xC2\x9B", "c1 \\x9b"},                       // CSI as a character
      {"caf\xE9", "caf\\xe9"},                           // not UTF-8
      {"\xC3\xA4\xE2\x82\xAC", "\xC3\xA4\xE2\x82\xAC"},  // ä €
      {"\xEF\x81\x9C", "\xEF\x81\x9C"},                  // U+F05C, the escaped backslash
      {"\xED\xB3\xA9", "\\xed\\xb3\\xa9"},               // an encoded surrogate is no UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeControls(c.bytes), c.shown) << c.bytes;
}

TEST(TerminalText, TextIsCutToItsColumnsKeepingTheEnd) {
  const struct {
    std::string text;
    int columns;
    std::string shown;
  } cases[] = {
      {"c:\\usr\\include", 20, "c:\\usr\\include"},
      {"c:\\usr\\include", 14, "c:\\usr\\include"},
      {"c:\\usr\\include", 10, "\xE2\x80\xA6r\\include"},
      {"c:\\\xC3\xA4\xC3\xB6\xC3\xBC", 5,
       "\xE2\x80\xA6\\\xC3\xA4\xC3\xB6\xC3\xBC"},                       // äöü: one each
      {"c:\\\xE6\x96\x87\xE6\x9B\xB8", 4, "\xE2\x80\xA6\xE6\x9B\xB8"},  // 文書: two each
      {"c:\\\xE6\x96\x87\xE6\x9B\xB8", 2, "\xE2\x80\xA6"},
      {"c:\\e\xCC\x81"
       "e\xCC\x81",
       3,
       "\xE2\x80\xA6"
       "e\xCC\x81"
       "e\xCC\x81"},  // a combining accent: none
      {"abc", 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FitColumns(c.text, c.columns), c.shown) << c.text;
}

}  // namespace
}  // namespace quorvex
