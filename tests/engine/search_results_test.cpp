/*
 * Narrows an existing result list with a new mask and an optional text, and checks what is left in
 * the window. Results puts the items into window.list3; Narrow sets mask and text and runs
 * engine.SearchResults, which takes list3 as its input and leaves the survivors there. A second
 * Narrow therefore works on what the first one left, unless Results fills the list again. The
 * later tests hook window.on_events to stop a run, or to start another search inside it, at a
 * chosen event pass.
 */
#include "tests/support/engine_fixture.h"

namespace quorvex::testing {
namespace {

class SearchWithinResults : public EngineTest {
 protected:
  // The result list of an earlier run, as it stood in List3.
  void Results(const std::vector<Text>& items) {
    window.list3 = items;
    // A leftover line from the earlier run, so that an empty log afterwards proves the new run
    // cleared it.
    window.errlog = {u"c:\\alt\tZugriff verweigert"};
  }
  std::vector<Text> Narrow(const Text& mask, const Text& text = u"") {
    Prepare(mask, text);
    engine.SearchResults();
    return window.list3;
  }
};

TEST_F(SearchWithinResults, SurvivorsComeBackInTheQueueOrderAndTheOldLogIsDropped) {
  Results({u"c:\\b\\Zwei.txt", u"c:\\a\\eins.txt", u"c:\\B\\drei.doc", u"c:\\a\\eins.txt"});
  std::vector<Text> statuses;
  window.on_status = [&](const Text& s) { statuses.push_back(s); };
  // The order ignores case: by plain character codes "B" sorts before "a", which would put
  // drei.doc first. Duplicates are kept, so eins.txt comes back twice.
  EXPECT_EQ(Narrow(u"*"), (std::vector<Text>{u"c:\\a\\eins.txt", u"c:\\a\\eins.txt",
                                             u"c:\\B\\drei.doc", u"c:\\b\\Zwei.txt"}));
  EXPECT_TRUE(window.errlog.empty());
  EXPECT_EQ(statuses.front(), u"Vorbereiten...");
  EXPECT_EQ(window.status, u"Fertig, 4 Datei(n) gefunden.");
  // Starts from the four survivors above, not from the original list; drei.doc falls out and three
  // remain.
  EXPECT_EQ(Narrow(u"*.TXT"),
            (std::vector<Text>{u"c:\\a\\eins.txt", u"c:\\a\\eins.txt", u"c:\\b\\Zwei.txt"}));
  // What is left matches *.txt throughout, so excluding that mask leaves nothing, which shows as
  // the placeholder in a disabled list.
  window.SetCheck(CheckBox::kMaskExclude, kChecked);
  EXPECT_EQ(Narrow(u"*.txt"), std::vector<Text>{texts::kPlaceholder});
  EXPECT_FALSE(window.results_enabled);
}

TEST_F(SearchWithinResults, ArchiveEntriesAreJudgedByTheirNameAloneAndLeaveNoErrorLine) {
  // No paket.zip is written to the tree, so the entry can pass with a text set only if its
  // contents are not looked at.
  const Text entry = D("paket.zip") + u"/briefe/info.txt";
  const Text folder = D("paket.zip") + u"/briefe/";
  Results({entry, folder});
  EXPECT_EQ(Narrow(u"info.txt", u"irgendwas"), std::vector<Text>{entry});
  EXPECT_TRUE(window.errlog.empty());
  Results({entry, folder});
  EXPECT_EQ(Narrow(u"*"), (std::vector<Text>{folder, entry}));
  Results({entry, folder});
  EXPECT_EQ(Narrow(u"?*"), std::vector<Text>{entry});  // the folder's name part is empty
}

TEST_F(SearchWithinResults, FilesOnDiskAreSearchedAgainWhenATextIsSet) {
  tree.Write("mit.txt", "hier ist der text");
  tree.Write("ohne.txt", "hier nicht");
  tree.Write("genau.txt", "text");  // exactly as long as the text: searched
  tree.Write("kurz.txt", "tex");    // shorter: dropped without being opened
  // weg.txt is listed but never written; it plays the vanished file.
  const std::vector<Text> before = Ds({"mit.txt", "ohne.txt", "genau.txt", "kurz.txt", "weg.txt"});
  Results(before);
  EXPECT_EQ(Narrow(u"*", u"text"), Ds({"genau.txt", "mit.txt"}));
  // The vanished file leaves its line and is dropped.
  EXPECT_EQ(window.errlog, std::vector<Text>{D("weg.txt") + u"\tDatei nicht gefunden"});

  // Inverted, kurz.txt passes, since three bytes cannot hold a text of four, but the vanished file
  // is still dropped rather than counted as lacking the text.
  window.SetCheck(CheckBox::kTextExclude, kChecked);
  Results(before);
  EXPECT_EQ(Narrow(u"*", u"text"), Ds({"kurz.txt", "ohne.txt"}));

  // Without a text nothing is checked on disk: the vanished file stays.
  Results(before);
  EXPECT_EQ(Narrow(u"*"), Ds({"genau.txt", "kurz.txt", "mit.txt", "ohne.txt", "weg.txt"}));
  EXPECT_TRUE(window.errlog.empty());
}

TEST_F(SearchWithinResults, AStopKeepsOnlyTheItemsThatPassedSoFar) {
  std::vector<Text> items;
  // Four-digit names sort as text just as they do as numbers, so the last survivor tells where the
  // run ended: 1257 is index 257, the 258th item.
  for (int i = 0; i < 600; ++i) items.push_back(u"c:\\r\\" + DecimalText(1000 + i));
  Results(items);
  window.on_events = [&] {
    if (window.event_passes == 3) engine.StopFlag = -1;  // the second progress tick
  };
  Narrow(u"*");
  EXPECT_EQ(window.list3.size(), 258u);  // the item at hand is still tested
  EXPECT_EQ(window.list3.back(), u"c:\\r\\1257");
  EXPECT_EQ(window.status, u"Fertig, 258 Datei(n) gefunden.");
  EXPECT_EQ(window.ItemCount(ListBox::kList2), 0);
}

TEST_F(SearchWithinResults, ARunStartedWhilePreparingKeepsItsResults) {
  tree.Write("neu.txt", "");
  Results({u"c:\\alt\\eins.txt"});
  bool restarted = false;
  window.on_events = [&] {
    if (restarted) return;
    // Set before the inner search, so that event passes during that search return at once instead
    // of starting yet another.
    restarted = true;  // a stop, then a second start within the same pass
    engine.StopFlag = 0;
    engine.SucheDatein(tree.Drive(""));
    engine.StopFlag = -1;
  };
  Narrow(u"*");
  EXPECT_EQ(window.list3, Ds({"neu.txt"}));  // not dropped by the ending run
  EXPECT_EQ(window.status, u"Fertig, 1 Datei(n) gefunden.");
}

TEST_F(SearchWithinResults, AnInnerRunThatFoundNothingLeavesOnePlaceholder) {
  Results({u"c:\\alt\\eins.txt"});
  window.on_events = [&] {
    if (window.event_passes != 2) return;  // the first tick of the items
    engine.StopFlag = 0;
    // Set directly on the window, since the inner search does not go through Prepare; no file in
    // the tree matches it.
    window.mask = u"*.none";
    engine.SucheDatein(tree.Drive(""));
    engine.StopFlag = -1;
  };
  Narrow(u"*");
  EXPECT_EQ(window.list3, std::vector<Text>{texts::kPlaceholder});
  EXPECT_FALSE(window.results_enabled);
  EXPECT_EQ(window.status, u"Fertig, keine Datein gefunden.");
}

TEST_F(SearchWithinResults, TheCapStopsTheRun) {
  engine.cap = 5;
  std::vector<Text> items;
  for (int i = 0; i < 20; ++i) items.push_back(u"c:\\r\\" + DecimalText(10 + i));
  Results(items);
  Narrow(u"*");
  // The sixth match is the one that exceeds the cap of 5: it stays in the list, and the other 14
  // items are not added.
  EXPECT_EQ(window.list3.size(), 6u);
  EXPECT_EQ(window.beeps, 1);
  EXPECT_EQ(window.status, u"Abgebrochen, weil mehr als 5 Datein gefunden wurden!");
}

}  // namespace
}  // namespace quorvex::testing
