// The two help boxes: their line structure, fixed lines and boxes.
#include "tests/toolkit/qt/window_fixture.h"

namespace quorvex::testing {
namespace {

// Clicks a help button on the loaded window and takes apart the one message that the fixture
// recorded. Lines end in a carriage return alone, so Lines cuts there and both tests also demand
// that no line feed occurs. Some lines are compared word for word, the others only for being empty
// or not.
class HelpTextsTest : public WindowTest {
 protected:
  void SetUp() override { Load(); }
  // split keeps empty parts, so blank lines hold their index and n separators give n + 1 entries:
  // the 15 in the info box make 16 lines.
  static std::vector<QString> Lines(const QString& text) {
    const QStringList lines = text.split(QChar(u'\r'));
    return {lines.begin(), lines.end()};
  }
};

TEST_F(HelpTextsTest, TheMaskHelpHasElevenLinesWithThePatternTable) {
  QTest::mouseClick(ui().HilfeMaske, Qt::LeftButton);
  ASSERT_EQ(messages.shown.size(), 1u);
  const ShownMessage& box = messages.shown[0];
  EXPECT_EQ(box.title, QStringLiteral("hä? (1)"));
  EXPECT_EQ(box.buttons, MessageButtons::kOk);
  EXPECT_EQ(box.icon, MessageIcon::kNone);
  EXPECT_FALSE(box.text.contains(QChar(u'\n')));

  const std::vector<QString> lines = Lines(box.text);
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_FALSE(lines[0].isEmpty());
  EXPECT_EQ(lines[1], QString(70, QChar(u'=')));
  const std::vector<QString> table{
      QStringLiteral("?\tEin beliebiges Zeichen."),
      QStringLiteral("*\tKein, ein oder mehrere Zeichen."),
      QStringLiteral("#\tEine beliebige Ziffer (0-9)."),
      QStringLiteral("[ZeichenListe]\tEin beliebiges Zeichen in ZeichenListe."),
      QStringLiteral("[!ZeichenListe]\tEin beliebiges Zeichen, das nicht in ZeichenListe "
                     "enthalten ist.")};
  for (size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(lines[2 + i], table[i]);
    EXPECT_EQ(lines[2 + i].count(QChar(u'\t')), 1);
  }
  EXPECT_TRUE(lines[7].isEmpty());
  EXPECT_FALSE(lines[8].isEmpty());
  EXPECT_TRUE(lines[9].isEmpty());
  EXPECT_TRUE(lines[10].startsWith(QStringLiteral("Hinweis: Die ")));
  for (const QString& line : lines) EXPECT_FALSE(line.endsWith(QChar(u' ')));
}

TEST_F(HelpTextsTest, TheInfoBoxHasSixBlocksInSixteenLinesUnderTheApplicationsTitle) {
  QTest::mouseClick(ui().Hilfe, Qt::LeftButton);
  ASSERT_EQ(messages.shown.size(), 1u);
  const ShownMessage& box = messages.shown[0];
  EXPECT_EQ(box.title, QStringLiteral("Quorvex"));
  EXPECT_EQ(box.buttons, MessageButtons::kOk);
  EXPECT_EQ(box.icon, MessageIcon::kNone);
  EXPECT_EQ(box.text.count(QChar(u'\r')), 15);
  EXPECT_FALSE(box.text.contains(QChar(u'\n')));

  const std::vector<QString> lines = Lines(box.text);
  ASSERT_EQ(lines.size(), 16u);
  // The number beside each text is its line, counted from 0. These eight lines, the five blank
  // ones and the three in the last loop account for all 16.
  const std::vector<std::pair<size_t, QString>> fixed{
      {0, QStringLiteral("HINWEIS: Innerhalb von ZIP-Datein wird NUR die Dateimaske angewendet! "
                         "Es wird NICHT nach dem enthaltenen Text gesucht!")},
      {2, QStringLiteral("Wie öffnen ich Datein?")},
      {3, QStringLiteral("Einfach drauf doppelklicken *g*")},
      {5, QStringLiteral("Wie kopier ich Dateiname?")},
      {6, QStringLiteral("Die jeweilige Datei markieren (anklicken oder per Pfeiltasten) und "
                         "STRG+C drücken")},
      {8, QStringLiteral("Wie markier ich mehrere Datein?")},
      {9, QStringLiteral("STRG-Taste gedrückt halten und mehrere Datein 1x anklicken")},
      {11, QStringLiteral("Sind Fragen offen, fehlen Features, gibt einen Bug oder willst mir "
                          "einfach einen Lobbrief schreiben?")},
  };
  for (const auto& [index, line] : fixed) EXPECT_EQ(lines[index], line);
  // The blank lines part the six blocks: 0, 2-3, 5-6, 8-9, 11-12 and 14-15.
  for (size_t empty : {1u, 4u, 7u, 10u, 13u}) EXPECT_TRUE(lines[empty].isEmpty());
  // trimmed() makes a line of nothing but spaces count as blank.
  for (size_t own : {12u, 14u, 15u}) EXPECT_FALSE(lines[own].trimmed().isEmpty());
}

}  // namespace
}  // namespace quorvex::testing
