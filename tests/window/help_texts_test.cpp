// The two help boxes: their line structure, fixed lines and boxes.
#include <algorithm>

#include "tests/window/logic_fixture.h"

namespace quorvex::testing {
namespace {

// Presses each of the two help buttons on a loaded window and checks the message box it brings up.
// Both tests cut the box text into lines with Lines and compare them by index, so a line added to
// or taken from a help text shifts every expected position after it. Lines cuts at carriage
// returns only; HasLf therefore makes sure that no line feed hides inside a line.
class HelpTextsTest : public LogicTest {
 protected:
  void SetUp() override { Load(); }
  // Keeps empty lines and returns one line more than there are carriage returns: "a\r\rb" gives
  // "a", "" and "b", an empty text gives one empty line, and a trailing carriage return adds an
  // empty last line.
  static std::vector<Text> Lines(const Text& text) {
    std::vector<Text> lines;
    size_t begin = 0;
    for (;;) {
      const size_t end = text.find(u'\r', begin);
      lines.push_back(text.substr(begin, end == Text::npos ? Text::npos : end - begin));
      if (end == Text::npos) return lines;
      begin = end + 1;
    }
  }
  static bool HasLf(const Text& text) { return text.find(u'\n') != Text::npos; }
};

TEST_F(HelpTextsTest, TheMaskHelpHasElevenLinesWithThePatternTable) {
  ui().HilfeMaske.Press();
  ASSERT_EQ(messages.shown.size(), 1u);
  const ShownMessage& box = messages.shown[0];
  EXPECT_EQ(box.title, u"hä? (1)");
  EXPECT_EQ(box.buttons, MessageButtons::kOk);
  EXPECT_EQ(box.icon, MessageIcon::kNone);
  EXPECT_FALSE(HasLf(box.text));

  const std::vector<Text> lines = Lines(box.text);
  // Must end the test on a mismatch, because the checks below read up to lines[10].
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_FALSE(lines[0].empty());
  EXPECT_EQ(lines[1], Text(70, u'='));
  const std::vector<Text> table{
      u"?\tEin beliebiges Zeichen.", u"*\tKein, ein oder mehrere Zeichen.",
      u"#\tEine beliebige Ziffer (0-9).",
      u"[ZeichenListe]\tEin beliebiges Zeichen in ZeichenListe.",
      u"[!ZeichenListe]\tEin beliebiges Zeichen, das nicht in ZeichenListe "
      u"enthalten ist."};
  for (size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(lines[2 + i], table[i]);
    EXPECT_EQ(std::count(lines[2 + i].begin(), lines[2 + i].end(), u'\t'), 1);
  }
  EXPECT_TRUE(lines[7].empty());
  EXPECT_FALSE(lines[8].empty());
  EXPECT_TRUE(lines[9].empty());
  EXPECT_TRUE(lines[10].starts_with(u"Hinweis: Die "));
  for (const Text& line : lines) EXPECT_FALSE(line.ends_with(u' '));
}

TEST_F(HelpTextsTest, TheInfoBoxHasSixBlocksInSixteenLinesUnderTheApplicationsTitle) {
  ui().Hilfe.Press();
  ASSERT_EQ(messages.shown.size(), 1u);
  const ShownMessage& box = messages.shown[0];
  EXPECT_EQ(box.title, u"Quorvex");
  EXPECT_EQ(box.buttons, MessageButtons::kOk);
  EXPECT_EQ(box.icon, MessageIcon::kNone);
  EXPECT_EQ(std::count(box.text.begin(), box.text.end(), u'\r'), 15);
  EXPECT_FALSE(HasLf(box.text));

  const std::vector<Text> lines = Lines(box.text);
  ASSERT_EQ(lines.size(), 16u);
  const std::vector<std::pair<size_t, Text>> fixed{
      {0,
       u"HINWEIS: Innerhalb von ZIP-Datein wird NUR die Dateimaske angewendet! "
       u"Es wird NICHT nach dem enthaltenen Text gesucht!"},
      {2, u"Wie öffnen ich Datein?"},
      {3, u"Einfach drauf doppelklicken *g*"},
      {5, u"Wie kopier ich Dateiname?"},
      {6,
       u"Die jeweilige Datei markieren (anklicken oder per Pfeiltasten) und "
       u"STRG+C drücken"},
      {8, u"Wie markier ich mehrere Datein?"},
      {9, u"STRG-Taste gedrückt halten und mehrere Datein 1x anklicken"},
      {11,
       u"Sind Fragen offen, fehlen Features, gibt einen Bug oder willst mir "
       u"einfach einen Lobbrief schreiben?"},
  };
  for (const auto& [index, line] : fixed) EXPECT_EQ(lines[index], line);
  // The five empty lines part the six blocks: 0, 2-3, 5-6, 8-9, 11-12 and 14-15.
  for (size_t empty : {1u, 4u, 7u, 10u, 13u}) EXPECT_TRUE(lines[empty].empty());
  // The wording of these three lines is left open; an empty line would fail too, since the search
  // then finds nothing.
  for (size_t own : {12u, 14u, 15u}) {
    EXPECT_NE(lines[own].find_first_not_of(u" \t"), Text::npos);  // not blank
  }
}

}  // namespace
}  // namespace quorvex::testing
