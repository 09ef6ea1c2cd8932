// Opening a result, copying the selected lines through Zwischenablage, and
// selecting all lines, in both lists.
#include "tests/support/platform_skips.h"
#include "tests/window/logic_fixture.h"

namespace quorvex::testing {
namespace {

// Sends double-clicks and control-key codes to List3 and ErrLog and checks what arrives at the
// opener, in Zwischenablage and in the status line. FillResults writes the lines straight into
// List3, so no search runs in these tests. StatusDuringCopy looks at the status twice, once from
// inside the copy and once after it, because the first text is already replaced when the key call
// returns.
constexpr int16_t kCtrlA = 1;
// A control key arrives as its letter's place in the alphabet, so C, the third letter, is 3.
constexpr int16_t kCtrlC = 3;

class ListActionsTest : public LogicTest {
 protected:
  void SetUp() override { Load(); }

  // Enables the list as well as filling it, because a loaded window starts with List3 disabled and
  // a disabled list ignores keys and double-clicks.
  void FillResults(const std::vector<Text>& items) {
    ui().List3.Clear();
    ui().List3.SetEnabled(true);
    for (const Text& item : items) ui().List3.Append(item);
  }
  Text Clipboard() { return ui().Zwischenablage.clipboard; }

  // The status texts seen while the copy lets events run, and at its end.
  std::vector<Text> StatusDuringCopy(MemoryListBox& list) {
    std::vector<Text> seen;
    // Has to be set up before the key is sent: the action runs at the first event pass inside the
    // copy and adds the interim text, and the line after Key adds the final one, so seen holds
    // them in that order.
    AtEventPass(1, [&] { seen.push_back(StatusText()); });
    list.Key(kCtrlC);
    seen.push_back(StatusText());
    return seen;
  }
};

TEST_F(ListActionsTest, ADoubleClickOpensTheFileOrTheArchiveThatHoldsTheEntry) {
  POSIX_ONLY("the opened file named by its POSIX path");
  tree.Write("daten/brief.txt", "");
  tree.Write("daten/paket.zip", "");
  const Text brief = tree.Drive("daten/brief.txt");
  const Text zip = tree.Drive("daten/paket.zip");
  // One plain file, two entries inside the archive, of which the second ends in a slash, and a
  // file on another drive. For the entries the part after the archive's name is dropped, so the
  // archive itself is opened twice.
  FillResults({brief, zip + u"/briefe/info.txt", zip + u"/x/", u"d:\\innen.txt"});

  // The test never creates d/innen.txt; the opener only records the path it is given, and no
  // message may appear for it.
  const std::vector<std::string> expected{tree.Posix("daten/brief.txt"),
                                          tree.Posix("daten/paket.zip"),
                                          tree.Posix("daten/paket.zip"), tree.Posix("d/innen.txt")};
  for (int row = 0; row < 4; ++row) ui().List3.DoubleClick(row);
  EXPECT_EQ(opener.opened, expected);
  EXPECT_TRUE(messages.shown.empty());
}

// Names that are not UTF-8 keep their bytes on the way to the desktop.
TEST_F(ListActionsTest, AnEscapedNameByteReachesTheOpenActionAsItself) {
  POSIX_ONLY("name bytes that are not UTF-8");
  // The byte 0xE9 followed by ".txt" is not valid UTF-8, so the name carries it as the single unit
  // 0xDCE9, which is 0xDC00 + 0xE9. On opening it must turn back into the one byte 0xE9.
  const Text name = tree.Drive("") + u"\\caf" + Text(1, char16_t(0xDC00 + 0xE9)) + u".txt";
  FillResults({name});
  ui().List3.DoubleClick(0);
  EXPECT_EQ(opener.opened, std::vector<std::string>{tree.Posix("") + "/caf\xE9.txt"});
}

TEST_F(ListActionsTest, CtrlCCopiesTheSelectedLinesInListOrderEachEndedByCrLf) {
  FillResults({u"c:\\a.txt", u"c:\\b.txt", u"c:\\c.txt", u"c:\\d.txt", u"c:\\e.zip/f/g.txt"});
  // Selected out of order on purpose of the check: the copy must come out as rows 1, 3, 4 and not
  // as 4, 1, 3.
  ui().List3.Select({4, 1, 3});
  const std::vector<Text> statuses = StatusDuringCopy(ui().List3);
  EXPECT_EQ(Clipboard(), u"c:\\b.txt\r\nc:\\d.txt\r\nc:\\e.zip/f/g.txt\r\n");
  EXPECT_EQ(ui().Zwischenablage.text, Clipboard());
  // All three lines go over in a single copy; one copy per line would leave only the last on the
  // clipboard.
  EXPECT_EQ(ui().Zwischenablage.copies, 1);
  EXPECT_EQ(statuses,
            (std::vector<Text>{u"Bitte warten - Kopiere Dateinamen...", u"Dateinamen kopiert."}));
  EXPECT_EQ(ui().List3.SelectedRows(), (std::vector<int>{1, 3, 4}));
}

TEST_F(ListActionsTest, CtrlAThenCtrlCCopiesEveryLineOfTheErrorLogWithItsTab) {
  ui().Ansicht[1].Choose(ui().AnsichtGroup());
  ui().ErrLog.Append(u"c:\\x.txt\tZugriff verweigert");
  ui().ErrLog.Append(u"c:\\y.txt\tDatei nicht gefunden");
  // Gives the log a known current row, so that the check after Ctrl+A can tell whether selecting
  // all moved it.
  ui().ErrLog.MakeCurrent(0);
  ui().ErrLog.Key(kCtrlA);
  EXPECT_EQ(ui().ErrLog.SelectedRows(), (std::vector<int>{0, 1}));
  EXPECT_EQ(ui().ErrLog.CurrentRow(), 0);  // nothing else changes
  const std::vector<Text> statuses = StatusDuringCopy(ui().ErrLog);
  EXPECT_EQ(Clipboard(), u"c:\\x.txt\tZugriff verweigert\r\nc:\\y.txt\tDatei nicht gefunden\r\n");
  EXPECT_EQ(statuses.back(), u"Dateinamen kopiert.");
}

// With nothing selected the box ends empty; a text box copies nothing from
// an empty selection, so the clipboard keeps what it had.
TEST_F(ListActionsTest, CtrlCWithNothingSelectedEmptiesTheBoxAndShowsBothTexts) {
  FillResults({u"c:\\a.txt"});
  // A known old content tells a clipboard left alone from one that was emptied.
  ui().Zwischenablage.clipboard = u"vorher";
  const std::vector<Text> statuses = StatusDuringCopy(ui().List3);
  EXPECT_EQ(statuses,
            (std::vector<Text>{u"Bitte warten - Kopiere Dateinamen...", u"Dateinamen kopiert."}));
  EXPECT_EQ(ui().Zwischenablage.text, Text());
  EXPECT_EQ(Clipboard(), u"vorher");
}

TEST_F(ListActionsTest, OtherControlKeysAndADisabledListDoNothing) {
  FillResults({u"c:\\a.txt", u"c:\\b.txt"});
  ui().List3.Select({1});
  ui().Zwischenablage.clipboard = u"vorher";
  for (int16_t code : {22, 24, 26}) ui().List3.Key(code);  // Ctrl+V, Ctrl+X, Ctrl+Z
  EXPECT_EQ(Clipboard(), u"vorher");
  // The status a loaded window starts with; a copy would have replaced it.
  EXPECT_EQ(StatusText(), u"Fertig");
  EXPECT_EQ(ui().List3.SelectedRows(), std::vector<int>{1});
  EXPECT_EQ(Results().size(), 2u);

  // The placeholder in the disabled list can be neither opened nor copied.
  FillResults({texts::kPlaceholder});
  ui().List3.SetEnabled(false);
  // Select all comes before the copy, so that a list wrongly taking keys would have the
  // placeholder selected and put it on the clipboard.
  ui().List3.Key(kCtrlA);
  ui().List3.Key(kCtrlC);
  ui().List3.DoubleClick(0);
  EXPECT_EQ(Clipboard(), u"vorher");
  EXPECT_EQ(StatusText(), u"Fertig");
  EXPECT_TRUE(opener.opened.empty());
}

TEST_F(ListActionsTest, ThirtyThousandSelectedLinesCopyWhole) {
  std::vector<Text> items;
  Text expected;
  for (int i = 0; i < 30000; ++i) {
    // Each line has its own number, so a lost, doubled or swapped line changes the result. The
    // whole text comes to roughly 950,000 characters, far more than a 16-bit length can count.
    items.push_back(u"c:\\daten\\ordner\\datei" + DecimalText(i) + u".txt");
    expected += items.back() + u"\r\n";
  }
  FillResults(items);
  ui().List3.Key(kCtrlA);
  ui().List3.Key(kCtrlC);
  EXPECT_EQ(Clipboard(), expected);
}

}  // namespace
}  // namespace quorvex::testing
