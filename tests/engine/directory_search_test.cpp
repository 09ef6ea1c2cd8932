/*
 * Runs the engine's directory search over temporary trees and checks what it leaves in the window:
 * results, error log, status text and beeps. A test writes files, sets check boxes and calls
 * Search, which returns the items, or the lone placeholder when there are none. Entries in faulty
 * make one operation on one path fail, and the on_status and on_events hooks watch or stop a run
 * from inside. The tests at the end call StripNull and PrepareSearchText directly, without a tree.
 */
#include <algorithm>

#include "tests/support/engine_fixture.h"
#include "tests/support/platform_skips.h"

namespace quorvex::testing {
namespace {

using DirectorySearch = EngineTest;

// Used where one directory can give several items, since its listing order is the system's and
// must not decide a test.
std::vector<Text> Sorted(std::vector<Text> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST_F(DirectorySearch, ListsFilesWhoseLowerCasedNameMatchesAsFound) {
  tree.Write("notiz.txt", "x");
  tree.Write("BRIEF.TXT", "x");
  tree.Write("bild.png", "x");
  tree.Write("sub/tief.txt", "x");
  EXPECT_EQ(Sorted(Search(u"*.TXT")), Ds({"BRIEF.TXT", "notiz.txt"}));
  EXPECT_EQ(window.status, u"Fertig, 2 Datei(n) gefunden.");
  EXPECT_TRUE(window.results_enabled);
  EXPECT_EQ(window.ItemCount(ListBox::kList2), 0);
}

// The second Prepare keeps the first run's items out of the second list, and the last check rules
// out that both runs agree without finding the file.
TEST_F(DirectorySearch, StartDirectoryWithOrWithoutFinalBackslashGivesTheSameItems) {
  tree.Write("brief.txt", "x");
  Prepare(u"*");
  engine.SucheDatein(tree.Drive(""));
  std::vector<Text> without = window.list3;
  Prepare(u"*");
  engine.SucheDatein(tree.Drive("") + u"\\");
  EXPECT_EQ(window.list3, without);
  EXPECT_EQ(without, Ds({"brief.txt"}));
}

TEST_F(DirectorySearch, RecursionFollowsTheSortedQueueAndNeverListsDirectories) {
  tree.Write("z.txt", "x");
  tree.Write("B/b.txt", "x");
  tree.Write("a/a.txt", "x");
  tree.Write("a/c/ac.txt", "x");
  tree.Write("a-b/ab.txt", "x");
  EXPECT_EQ(Search(u"*"), Ds({"z.txt"}));  // not recursive: nothing below is entered

  window.SetCheck(CheckBox::kRekursiv, kChecked);
  // Queue order ignores case: a\ < a\c\ < a-b\ < B\ ("\" sorts after "-").
  EXPECT_EQ(Search(u"*"), Ds({"z.txt", "a-b/ab.txt", "a/a.txt", "a/c/ac.txt", "B/b.txt"}));
}

// d.doc fails the mask too, so it would show up if directories were tested like files.
TEST_F(DirectorySearch, ExcludedMaskListsEveryOtherFileButNoDirectory) {
  tree.Write("a.txt", "x");
  tree.Write("b.doc", "x");
  tree.Write("c", "x");
  tree.MakeDir("d.doc");
  window.SetCheck(CheckBox::kMaskExclude, kChecked);
  EXPECT_EQ(Sorted(Search(u"*.txt")), Ds({"b.doc", "c"}));
  EXPECT_EQ(Search(u"*"), std::vector<Text>{texts::kPlaceholder});
}

TEST_F(DirectorySearch, NothingFoundLeavesThePlaceholderInADisabledList) {
  tree.Write("a.txt", "x");
  Search(u"*.doc");
  EXPECT_EQ(window.list3, std::vector<Text>{texts::kPlaceholder});
  EXPECT_FALSE(window.results_enabled);
  EXPECT_EQ(window.status, u"Fertig, keine Datein gefunden.");
  EXPECT_EQ(window.current_result, -1);  // the placeholder never becomes current
}

// Progress appears at entries 1, 1 + 257 = 258 and 515. A count restarted in sub would report
// entries 1 and 258 of both directories, five texts in all instead of four.
TEST_F(DirectorySearch, StatusShowsTheFirstAndEvery257thEntryAcrossDirectories) {
  // 2 + 298 entries in the root ("." and ".." count), 2 + 298 in sub: 600 in all.
  for (int i = 0; i < 297; ++i) tree.Write("f" + std::to_string(i), "");
  for (int i = 0; i < 298; ++i) tree.Write("sub/g" + std::to_string(i), "");
  window.SetCheck(CheckBox::kRekursiv, kChecked);
  std::vector<Text> shown;
  window.on_status = [&](const Text& s) { shown.push_back(s); };
  Search(u"*");
  ASSERT_EQ(shown.size(), 4u);  // entries 1, 258, 515, then the closing text
  EXPECT_EQ(shown[0].substr(0, tree.Drive("").size() + 1), tree.Drive("") + u"\\");
  EXPECT_EQ(window.event_passes, 3);
  EXPECT_EQ(shown[3], u"Fertig, 595 Datei(n) gefunden.");
}

TEST_F(DirectorySearch, StopRequestEndsAfterTheEntryAtHandAndKeepsWhatWasFound) {
  for (int i = 0; i < 600; ++i) tree.Write("f" + std::to_string(i) + ".txt", "");
  window.on_events = [&] {
    if (window.event_passes == 2) engine.StopFlag = -1;  // the user presses Starte
  };
  Search(u"*");
  const int found = static_cast<int>(window.list3.size());
  // The second event pass falls on entry 258, which bounds the files found. The range is loose
  // because "." and ".." count as entries too.
  EXPECT_GT(found, 200);
  EXPECT_LE(found, 258);
  EXPECT_EQ(window.status, u"Fertig, " + DecimalText(found) + u" Datei(n) gefunden.");
  EXPECT_EQ(window.ItemCount(ListBox::kList2), 0);
}

TEST_F(DirectorySearch, StopBeforeAnyResultEndsWithThePlaceholder) {
  for (int i = 0; i < 10; ++i) tree.Write("f" + std::to_string(i), "");
  window.on_events = [&] { engine.StopFlag = -1; };
  Search(u"*.none");
  EXPECT_EQ(window.status, u"Fertig, keine Datein gefunden.");
  EXPECT_EQ(window.list3, std::vector<Text>{texts::kPlaceholder});
}

// The result that exceeds the limit stays in the list: 32765 + 1 = 32766.
TEST_F(DirectorySearch, TheCapStopsARunAfterThe32766thResult) {
  SLOW_UNDER_WINE("32800 files in one directory");
  for (int i = 0; i < 32800; ++i) tree.Write("f" + std::to_string(i), "");
  Search(u"*");
  EXPECT_EQ(window.list3.size(), 32766u);
  EXPECT_EQ(window.beeps, 1);
  EXPECT_EQ(window.status, u"Abgebrochen, weil mehr als 32765 Datein gefunden wurden!");
}

// Error lines count against the cap like results: every length query here fails and logs one line,
// so the fourth of ten files exceeds 3 and ends the run.
TEST_F(DirectorySearch, AFullErrorLogStopsTheRunTheSameWay) {
  engine.cap = 3;  // the same rule with a smaller limit
  for (int i = 0; i < 10; ++i) {
    tree.Write("f" + std::to_string(i), "content");
    faulty.Add({FsOperation::kLength, D("f" + std::to_string(i)), 70});
  }
  Search(u"*", u"content");
  EXPECT_EQ(window.errlog.size(), 4u);
  EXPECT_EQ(window.beeps, 1);
  EXPECT_EQ(window.status, u"Abgebrochen, weil mehr als 3 Datein gefunden wurden!");
}

TEST_F(DirectorySearch, AutoTrackMovesTheCurrentItemOnlyWhileChecked) {
  tree.Write("a", "");
  tree.Write("b", "");
  window.SetCheck(CheckBox::kAutoTrack, kUnchecked);
  Search(u"*");
  EXPECT_EQ(window.current_result, -1);
  window.SetCheck(CheckBox::kAutoTrack, kGreyed);  // any non-zero value counts as checked
  Search(u"*");
  EXPECT_EQ(window.current_result, 1);
}

TEST_F(DirectorySearch, SearchTextLengthDecidesWhetherAFileIsOpened) {
  tree.Write("exact.txt", "abcde");  // exactly the text: searched and found
  tree.Write("longer.txt", "xabcde");
  tree.Write("short.txt", "abcd");  // shorter than the text: never opened
  tree.Write("other.txt", "zzzzzz");
  faulty.Add({FsOperation::kOpen, D("short.txt"), 57});  // would leave a line if opened
  EXPECT_EQ(Sorted(Search(u"*", u"abcde")), Ds({"exact.txt", "longer.txt"}));
  // Length alone settles short.txt: 4 characters cannot hold 5, so it counts as lacking the text
  // and is now listed.
  window.SetCheck(CheckBox::kTextExclude, kChecked);
  EXPECT_EQ(Sorted(Search(u"*", u"abcde")), Ds({"other.txt", "short.txt"}));
  EXPECT_TRUE(window.errlog.empty());
}

TEST_F(DirectorySearch, AFailedLengthQueryLeavesOneErrorLineAndNoResult) {
  tree.Write("gesperrt.dat", "inhalt");
  tree.Write("offen.dat", "inhalt");
  faulty.Add({FsOperation::kLength, D("gesperrt.dat"), 70});
  // With TextExclude a file lacking the text is a result, but one whose length is unknown counts
  // as neither holding nor lacking it, so gesperrt.dat stays out.
  window.SetCheck(CheckBox::kTextExclude, kChecked);
  EXPECT_TRUE(Search(u"*", u"nicht").size() == 1);
  EXPECT_EQ(window.list3, Ds({"offen.dat"}));
  EXPECT_EQ(window.errlog, std::vector<Text>{D("gesperrt.dat") + u"\tZugriff verweigert"});
}

TEST_F(DirectorySearch, UnlistableDirectoryIsSkippedSilently) {
  tree.Write("a/x.txt", "");
  tree.Write("b/y.txt", "");
  faulty.Add({FsOperation::kList, D("a") + u"\\"});
  window.SetCheck(CheckBox::kRekursiv, kChecked);
  EXPECT_EQ(Search(u"*"), Ds({"b/y.txt"}));
  EXPECT_TRUE(window.errlog.empty());
}

TEST(StripNullOf, CutsAtTheFirstNul) {
  // The explicit length 7 keeps the inner NUL; built from the bare literal, the Text would already
  // end after abc.
  EXPECT_EQ(StripNull(Text(u"abc\0def", 7)), u"abc");
  EXPECT_EQ(StripNull(u"abc"), u"abc");
  EXPECT_EQ(StripNull(Text(u"\0", 1)), u"");
}

// The wide form of n characters has 2n - 1, so abc gives 5. For ASCII these are the bytes of
// UTF-16LE text without its final zero. Passing false lowercases both forms.
TEST(SearchTextForms, WideFormHasANulAfterEveryCharacterButTheLast) {
  Text text, wide = u"old";
  PrepareSearchText(u"AbC", false, text, wide);
  EXPECT_EQ(text, u"abc");
  EXPECT_EQ(wide, Text(u"a\0b\0c", 5));
  PrepareSearchText(u"AbC", true, text, wide);
  EXPECT_EQ(wide, Text(u"A\0b\0C", 5));
  PrepareSearchText(u"x", true, text, wide);
  EXPECT_EQ(wide, u"x");
  PrepareSearchText(u"", true, text, wide);
  EXPECT_EQ(text, u"");
  EXPECT_EQ(wide, u"x");  // an empty text leaves the wide form as it was
}

}  // namespace
}  // namespace quorvex::testing
