// The window's logic under stress: a stop at every pass of events of a run,
// a new start pressed inside the ending search, and closes during a search.
// Each ends with the lists and the controls as a finished search leaves them.
#include <algorithm>

#include "tests/window/logic_fixture.h"

namespace quorvex::testing {
namespace {

// Runs action at every pass of pending events while it lives, as input that
// keeps arriving during a search would. It is queued again only after the
// action, so passes nested inside the action do not see it.
class EachEventPass {
 public:
  EachEventPass(MemoryFrame& frame, std::function<void()> action)
      : frame_(frame), action_(std::move(action)), alive_(std::make_shared<bool>(true)) {
    Post();
  }
  ~EachEventPass() { *alive_ = false; }

 private:
  void Post() {
    frame_.pending.push_back([this, alive = alive_] {
      if (!*alive) return;
      action_();
      Post();
    });
  }
  MemoryFrame& frame_;
  std::function<void()> action_;
  std::shared_ptr<bool> alive_;
};

class StressTest : public LogicTest {
 protected:
  static constexpr int kDirectories = 4;
  static constexpr int kFilesPerDirectory = 800;

  void SetUp() override {
    Load();
    ui().Rekursiv.SetValue(1);
    ui().MaskInZip.SetValue(0);
    ui().SearchInResults.SetValue(0);
  }

  // The start directory holds only directories, so a run stopped at its
  // first entry has found nothing.
  void MakeTree(int directories, int files_per_directory) {
    for (int d = 0; d < directories; ++d) {
      for (int f = 0; f < files_per_directory; ++f) {
        tree.Write("t/d" + std::to_string(d) + "/f" + std::to_string(f) + ".txt", "");
      }
    }
  }
  Text Top() { return tree.Drive("t"); }
  void Press() { ui().Starte.Press(); }

  // What a search leaves, however it ended: an empty queue, the closing
  // status over List3 as it stands, and every input enabled again.
  void ExpectIdleAfterASearch() {
    EXPECT_EQ(form->StopFlag, -1);
    EXPECT_EQ(ui().Starte.caption, u"&Suche starten");
    EXPECT_EQ(ui().List2.items.Count(), 0);
    const std::vector<Text> results = Results();
    if (results == std::vector<Text>{texts::kPlaceholder}) {
      EXPECT_FALSE(ui().List3.enabled);
      EXPECT_EQ(StatusText(), u"Fertig, keine Datein gefunden.");
    } else {
      EXPECT_TRUE(ui().List3.enabled);
      EXPECT_FALSE(results.empty());
      EXPECT_EQ(StatusText(), u"Fertig, " + DecimalText(static_cast<long long>(results.size())) +
                                  u" Datei(n) gefunden.");
    }
    const bool within_results = ui().SearchInResults.Value() != 0;
    MemoryControls& c = ui();
    for (const bool enabled :
         {c.HilfeMaske.enabled, c.Hilfe.enabled, c.defaults.enabled, c.DoSaveSettings.enabled,
          c.Mask.enabled, c.MaskExclude.enabled, c.Text.enabled, c.TextCaseSensiv.enabled,
          c.TextExclude.enabled, c.SearchInResults.enabled}) {
      EXPECT_TRUE(enabled);
    }
    for (const bool enabled : {c.Rekursiv.enabled, c.MaskInZip.enabled, c.Verz.enabled,
                               c.LWBox.enabled, c.DirBox.enabled}) {
      EXPECT_EQ(enabled, !within_results);
    }
  }

  struct Chain {
    int reached = 0;  // the deepest level whose search was stopped and restarted
    int ended = 0;    // restarted searches that returned
    std::vector<Text> innermost_results;
    Text innermost_status;
  };
  // Searches the tree; at the pass-th pass of that search, and of each
  // search started inside it down to depth levels, stops it and starts a
  // new one at once.
  Chain RestartChain(int depth, int pass, const Text& mask) {
    Chain chain;
    std::function<void(int)> restart_at_level = [&](int level) {
      AtEventPass(pass, [&, level] {
        ASSERT_EQ(form->StopFlag, 0);
        chain.reached = level;
        Press();  // stop
        EXPECT_EQ(form->StopFlag, -1);
        if (level < depth) restart_at_level(level + 1);
        Press();  // and start again, inside the ending search
        ++chain.ended;
        if (level == depth) {
          chain.innermost_results = Results();
          chain.innermost_status = ui().Status.text;
        }
        // The inner press has switched the window back already.
        EXPECT_EQ(form->StopFlag, -1);
        EXPECT_EQ(ui().Starte.caption, u"&Suche starten");
      });
    };
    restart_at_level(1);
    Search(Top(), mask);
    return chain;
  }

  std::vector<Text> AllFiles(int directories, int files_per_directory) {
    std::vector<Text> files;
    for (int d = 0; d < directories; ++d) {
      for (int f = 0; f < files_per_directory; ++f) {
        files.push_back(tree.Drive("t/d" + std::to_string(d) + "/f" + std::to_string(f) + ".txt"));
      }
    }
    std::sort(files.begin(), files.end());
    return files;
  }
  static std::vector<Text> Sorted(std::vector<Text> items) {
    std::sort(items.begin(), items.end());
    return items;
  }
};

// A stop at the k-th pass of events, for every k of the run: the run ends
// after the entry at hand, whose path the status shows at that pass. The
// first pass comes at the run's first entry, where nothing has been found.
TEST_F(StressTest, AStopAtEveryPassOfARunEndsItAfterTheEntryAtHand) {
  MakeTree(kDirectories, kFilesPerDirectory);
  struct Way {
    const char* what;
    std::function<void()> stop;
  };
  const Way ways[] = {
      {"Starte pressed", [&] { Press(); }},
      {"close answered Yes",
       [&] {
         messages.answers = {kAnswerYes};
         EXPECT_FALSE(Close());
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    bool stopped = true;
    int last_pass = 0;
    for (int k = 1; stopped; ++k) {
      SCOPED_TRACE(k);
      ASSERT_LE(k, 40) << "more passes than the tree has entries for";
      stopped = false;
      int pass = 0;
      int found_before = 0;
      Text entry_at_hand;
      {
        EachEventPass input(frame, [&] {
          if (form->StopFlag != 0 || ++pass != k) return;
          found_before = ui().List3.Count();
          entry_at_hand = StatusText();
          way.stop();
          stopped = true;
          EXPECT_EQ(form->StopFlag, -1);
          EXPECT_EQ(ui().Starte.caption, u"&anhalten");
        });
        Search(Top(), u"*");
      }
      ExpectIdleAfterASearch();
      if (!stopped) {
        EXPECT_EQ(Sorted(Results()), AllFiles(kDirectories, kFilesPerDirectory));
        last_pass = pass;
        break;
      }
      EXPECT_EQ(pass, k);  // no pass after the stop
      const bool at_a_file = entry_at_hand.ends_with(u".txt");
      const int found = ui().List3.enabled ? ui().List3.Count() : 0;
      EXPECT_EQ(found, found_before + (at_a_file ? 1 : 0)) << Utf8Encode(entry_at_hand);
      if (at_a_file) {
        EXPECT_EQ(Results().back(), entry_at_hand);
      }
      if (k == 1) {
        EXPECT_EQ(Results(), std::vector<Text>{texts::kPlaceholder});
      }
    }
    // 3200 files, 4 directories and their dots: one pass per 257 entries.
    EXPECT_EQ(last_pass, 13);
  }
}

// A second press after the stop, in the same pass, starts a search inside
// the ending one; the ending one then closes over the lists the inner one
// left. Chained, each inner search is stopped and restarted in turn at its
// pass-th pass, and only the innermost runs to its end.
TEST_F(StressTest, ASecondStartAfterTheStopRunsInsideTheEndingSearch) {
  MakeTree(kDirectories, kFilesPerDirectory);
  const std::vector<Text> all = AllFiles(kDirectories, kFilesPerDirectory);
  // At the first pass of a run the entry at hand is a directory of the
  // start directory or one of its dots, which adds nothing to the lists.
  for (int depth : {1, 2, 5}) {
    SCOPED_TRACE(depth);
    const Chain chain = RestartChain(depth, /*pass=*/1, u"*");
    EXPECT_EQ(chain.reached, depth);
    EXPECT_EQ(chain.ended, depth);
    EXPECT_EQ(Sorted(chain.innermost_results), all);
    EXPECT_EQ(Results(), chain.innermost_results);
    EXPECT_EQ(ui().Status.text, chain.innermost_status);
    EXPECT_EQ(StatusText(), u"Fertig, 3200 Datei(n) gefunden.");
    ExpectIdleAfterASearch();
  }
}

// The ending search closes over the lists as the inner one left them: it
// must not handle its entry at hand once more (that file would stand twice
// behind the inner search's complete list), nor count the inner search's
// placeholder as a result ("Fertig, 1 Datei(n) gefunden." over an empty list).
TEST_F(StressTest, TheEndingSearchAddsNothingToTheListsTheInnerOneLeft) {
  MakeTree(kDirectories, kFilesPerDirectory);
  for (int depth : {1, 5}) {
    SCOPED_TRACE(depth);
    const Chain chain = RestartChain(depth, /*pass=*/2, u"*");
    EXPECT_EQ(chain.reached, depth);
    EXPECT_EQ(Results(), chain.innermost_results);
    EXPECT_EQ(StatusText(), u"Fertig, 3200 Datei(n) gefunden.");
    ExpectIdleAfterASearch();
  }

  const Chain nothing = RestartChain(1, /*pass=*/1, u"*.doc");
  EXPECT_EQ(nothing.reached, 1);
  EXPECT_EQ(Results(), std::vector<Text>{texts::kPlaceholder});
  ExpectIdleAfterASearch();  // status "Fertig, keine Datein gefunden."
}

// A close at every pass, each answered No: each is refused with its question
// and saves the settings, and the search goes on to its end.
TEST_F(StressTest, ACloseAtEveryPassAnsweredNoLeavesTheSearchGoingOn) {
  MakeTree(kDirectories, kFilesPerDirectory);
  int saves = 0;
  Form1Hooks hooks;
  hooks.SaveSettings = [&saves] { ++saves; };
  form->SetHooks(hooks);
  ui().DoSaveSettings.SetValue(1);

  int passes = 0;
  int refused = 0;
  {
    EachEventPass input(frame, [&] {
      if (form->StopFlag != 0) return;
      ++passes;
      messages.answers = {kAnswerNo};
      if (!Close()) ++refused;
    });
    Search(Top(), u"*");
  }
  EXPECT_EQ(passes, 13);
  EXPECT_EQ(refused, passes);
  EXPECT_EQ(saves, passes);
  ASSERT_EQ(messages.shown.size(), static_cast<size_t>(passes));
  for (const ShownMessage& m : messages.shown) {
    EXPECT_EQ(m.text, u"Suche abbrechen?");
    EXPECT_EQ(m.buttons, MessageButtons::kYesNo);
  }
  EXPECT_EQ(Sorted(Results()), AllFiles(kDirectories, kFilesPerDirectory));
  ExpectIdleAfterASearch();
}

}  // namespace
}  // namespace quorvex::testing
