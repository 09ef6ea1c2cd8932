// The press of Starte: its refusals, the preparation of the search, the two
// kinds of search, Buttons step by step, and the stop, the view switch and
// the copy while a real search runs.
#include <map>

#include "tests/window/logic_fixture.h"

namespace quorvex::testing {
namespace {

// Presses Starte on a window over a temporary tree and follows the search through StopFlag, the
// button's caption, the status text and List3. StopFlag is 0 while a search runs and -1 when the
// window is idle or a stop was asked for. Presses and close requests during a search are placed
// with AtEventPass: they run nested inside the Search call, at a point where the search lets
// events through. CountingSaves swaps the saving of settings for a counter, which the hook holds
// by reference, so the counter must live as long as the hook can be called.
Form1Hooks CountingSaves(int& saves) {
  Form1Hooks hooks;
  hooks.SaveSettings = [&saves] { ++saves; };
  return hooks;
}

class SearchStartTest : public LogicTest {
 protected:
  void SetUp() override { Load(); }

  // Files enough for several passes of pending events (one per 257 entries).
  void MakeManyFiles(int count) {
    // The files are empty, so only their names matter. The directory's own "." and ".." count as
    // entries too: 1500 files make 1502 entries.
    for (int i = 0; i < count; ++i) tree.Write("many/f" + std::to_string(i) + ".txt", "");
  }
  Text Many() { return tree.Drive("many"); }

  // What a refused start must leave alone. The defaulted comparison covers every member, so a
  // value added here is checked without further code; whether controls are enabled is not part of
  // it.
  struct State {
    Text verz, mask, text, status;
    std::vector<Text> results;
    int16_t stop_flag;
    Text search_text, search_text_wide;
    bool operator==(const State&) const = default;
  };
  // The values are matched to the members by position, so both lists must keep the same order.
  State Now() {
    return {ui().Verz.text,
            ui().Mask.text,
            ui().Text.text,
            ui().Status.text,
            Results(),
            form->StopFlag,
            form->engine().SearchText,
            form->engine().SearchTextWide};
  }
  void Press() { ui().Starte.Press(); }
};

// Each refusal shows only its message, and comes before anything changes.
TEST_F(SearchStartTest, ARefusedStartShowsItsMessageAndChangesNothing) {
  tree.Write("a.txt", "");
  struct Case {
    const char* what;
    Text mask;
    Text verz;
    const char16_t* message;
  };
  // The rows with two faults fix the order of the tests: an empty or bad mask is reported before a
  // missing directory. "[Z-a]" is a valid range as typed, 90 to 97, but lower-cased it runs from
  // 122 down to 97, so the mask is tested in its lower-cased form. The box must still show what
  // was typed, in this row and in "*.TXT".
  const Case cases[] = {
      {"empty mask, missing directory", u"", tree.Drive("gone"), texts::kNoMask},
      {"empty mask", u"", tree.Drive(""), texts::kNoMask},
      {"range backwards", u"[z-a]*", tree.Drive("gone"), texts::kBadMask},
      {"range backwards once lower-cased", u"[Z-a]", tree.Drive(""), texts::kBadMask},
      {"bracket left open", u"[ab", tree.Drive(""), texts::kBadMask},
      {"missing directory", u"*.TXT", tree.Drive("gone"), texts::kNoDirectory},
      {"network form", u"*", u"\\\\server\\share", texts::kNoDirectory},
      {"no such drive", u"*", u"q:\\", texts::kNoDirectory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The messages pile up over the loop; without this the count of one would hold for the first
    // case only.
    messages.shown.clear();
    // With case ignored, a start that prepared the text too early would leave "probe" in the
    // engine, and the comparison of states would show it.
    ui().Text.SetText(u"Probe");
    ui().TextCaseSensiv.SetValue(0);
    SetVerz(c.verz);
    ui().Mask.SetText(c.mask);
    // Taken after the boxes are filled, so that only the press itself can make a difference.
    const State before = Now();
    Press();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, Text(c.message));
    EXPECT_EQ(messages.shown[0].title, u"Quorvex");
    EXPECT_EQ(messages.shown[0].buttons, MessageButtons::kOk);
    EXPECT_EQ(Now(), before);
    EXPECT_EQ(ui().Starte.caption, u"&Suche starten");
  }
}

TEST_F(SearchStartTest, AStartLowerCasesTheMaskPreparesTheTextAndListsTheFiles) {
  tree.Write("Brief.TXT", "Liebe AbC Grüße");
  tree.Write("notiz.txt", "nichts");
  tree.Write("bild.png", "AbC");
  ui().Text.SetText(u"AbC");
  ui().TextCaseSensiv.SetValue(0);
  // Only Brief.TXT passes both tests: notiz.txt fits the mask but lacks the text, and bild.png
  // holds the text but does not fit the mask.
  Search(tree.Drive(""), u"*.TXT");
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(ui().Mask.text, u"*.txt");
  EXPECT_EQ(form->engine().SearchText, u"abc");
  // The wide form has a zero between the characters and none after the last, so three characters
  // become five units and the single "x" further down stays one.
  EXPECT_EQ(form->engine().SearchTextWide, (Text{u'a', 0, u'b', 0, u'c'}));
  EXPECT_EQ(Results(), std::vector<Text>{tree.Drive("Brief.TXT")});
  EXPECT_EQ(StatusText(), u"Fertig, 1 Datei(n) gefunden.");
  EXPECT_TRUE(ui().List3.enabled);
  EXPECT_EQ(form->StopFlag, -1);
  EXPECT_EQ(ui().Starte.caption, u"&Suche starten");

  ui().TextCaseSensiv.SetValue(1);
  // Unlike Search, a bare press keeps Verz and Mask as they are, so the mask is still the "*.txt"
  // written back by the first start.
  Press();
  EXPECT_EQ(form->engine().SearchText, u"AbC");
  EXPECT_EQ(form->engine().SearchTextWide, (Text{u'A', 0, u'b', 0, u'C'}));

  ui().Text.SetText(u"x");
  Press();
  EXPECT_EQ(form->engine().SearchTextWide, u"x");

  ui().Text.SetText(Text());  // the wide form keeps its last value
  Press();
  EXPECT_EQ(form->engine().SearchText, u"");
  EXPECT_EQ(form->engine().SearchTextWide, u"x");
  // Without a text to look for the mask decides alone, so notiz.txt joins Brief.TXT.
  EXPECT_EQ(Results().size(), 2u);
}

TEST_F(SearchStartTest, ASearchThatFindsNothingLeavesThePlaceholderInADisabledList) {
  tree.Write("a.txt", "");
  Search(tree.Drive(""), u"*.doc");
  // The list has one line although nothing was found, so its line count alone does not tell the
  // number of hits.
  EXPECT_EQ(Results(), std::vector<Text>{texts::kPlaceholder});
  EXPECT_FALSE(ui().List3.enabled);
  EXPECT_EQ(StatusText(), u"Fertig, keine Datein gefunden.");
}

// Buttons changes the controls one after the other in the order of its
// tables; the order shows in the enabled-change events.
TEST_F(SearchStartTest, ButtonsSwitchesTheControlsStepByStep) {
  // The order of the changes, by control name.
  std::vector<std::string> order;
  // All handlers write to the one vector, which gives a single sequence across the controls. Each
  // keeps its own copy of the name, because it is called long after follow has returned.
  const auto follow = [&order](auto& control, std::string name) {
    control.EnabledChanged = [&order, name] { order.push_back(name); };
  };
  MemoryControls& c = ui();
  follow(c.Verz, "Verz");
  follow(c.Rekursiv, "Rekursiv");
  follow(c.Mask, "Mask");
  follow(c.MaskExclude, "MaskExclude");
  follow(c.MaskInZip, "MaskInZip");
  follow(c.Text, "Text");
  follow(c.TextExclude, "TextExclude");
  follow(c.TextCaseSensiv, "TextCaseSensiv");
  follow(c.Starte, "Starte");
  follow(c.SearchInResults, "SearchInResults");
  follow(c.DoSaveSettings, "DoSaveSettings");
  follow(c.defaults, "defaults");
  follow(c.SaveNow, "SaveNow");
  follow(c.HilfeMaske, "HilfeMaske");
  follow(c.Hilfe, "Hilfe");
  follow(c.Ansicht[0], "Ansicht(0)");
  follow(c.Ansicht[1], "Ansicht(1)");
  follow(c.AutoTrack, "AutoTrack");
  follow(c.List3, "List3");
  follow(c.ErrLog, "ErrLog");
  follow(c.LWBox, "LWBox");
  follow(c.DirBox, "DirBox");
  follow(c.Label1, "Label1");
  follow(c.Label2, "Label2");
  follow(c.Label3, "Label3");
  follow(c.Status, "Status");

  // Zero switches to the searching state. Fifteen controls change; one that is followed but not
  // listed raised no event at all.
  form->Buttons(0);
  EXPECT_EQ(order, (std::vector<std::string>{"SearchInResults", "HilfeMaske", "Hilfe", "defaults",
                                             "DoSaveSettings", "LWBox", "DirBox", "Verz",
                                             "Rekursiv", "Mask", "MaskExclude", "MaskInZip", "Text",
                                             "TextExclude", "TextCaseSensiv"}));
  EXPECT_EQ(form->StopFlag, 0);
  EXPECT_EQ(ui().Starte.caption, u"&anhalten");
  // Starte has to stay enabled, because during a search the same button is the one that stops it.
  for (const bool untouched :
       {c.Starte.enabled, c.SaveNow.enabled, c.AutoTrack.enabled, c.Ansicht[0].enabled,
        c.Ansicht[1].enabled, c.ErrLog.enabled, c.Status.enabled}) {
    EXPECT_TRUE(untouched);
  }
  EXPECT_FALSE(ui().List3.enabled);  // as the load left it

  order.clear();
  const int16_t idle = 1;
  // The same fifteen controls come back, but in an order of their own and not in the first one
  // reversed.
  form->Buttons(idle);
  EXPECT_EQ(order, (std::vector<std::string>{"HilfeMaske", "Hilfe", "defaults", "DoSaveSettings",
                                             "Mask", "MaskExclude", "Text", "TextCaseSensiv",
                                             "TextExclude", "SearchInResults", "Rekursiv",
                                             "MaskInZip", "Verz", "LWBox", "DirBox"}));
  EXPECT_EQ(form->StopFlag, -1);
  EXPECT_EQ(ui().Starte.caption, u"&Suche starten");

  // With SearchInResults checked the five stay disabled.
  ui().SearchInResults.SetValue(1);
  form->Buttons(0);
  // Also drops the changes caused by checking SearchInResults and by the call just made, so that
  // only the next call is seen.
  order.clear();
  // Any value tried here other than zero means idle, a negative one as well. Ten controls return;
  // the five that choose where to search are left out while SearchInResults is checked.
  form->Buttons(-7);
  EXPECT_EQ(order, (std::vector<std::string>{"HilfeMaske", "Hilfe", "defaults", "DoSaveSettings",
                                             "Mask", "MaskExclude", "Text", "TextCaseSensiv",
                                             "TextExclude", "SearchInResults"}));
  for (const bool five : {c.Rekursiv.enabled, c.MaskInZip.enabled, c.Verz.enabled, c.LWBox.enabled,
                          c.DirBox.enabled}) {
    EXPECT_FALSE(five);
  }
}

TEST_F(SearchStartTest, SearchingWithinTheResultsNarrowsThemAndNeedsRealResults) {
  tree.Write("a.txt", "");
  tree.Write("b.log", "");
  tree.Write("c.txt", "");

  // Only the placeholder: nothing is searched, the status stays.
  ui().SearchInResults.SetValue(1);
  SetVerz(tree.Drive(""));
  Press();
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(Results(), std::vector<Text>{texts::kPlaceholder});
  EXPECT_FALSE(ui().List3.enabled);
  EXPECT_EQ(StatusText(), u"Fertig");
  EXPECT_EQ(form->StopFlag, -1);
  // Verz is disabled because SearchInResults is still checked, while Mask is back, which shows
  // that the idle state was restored even though nothing was searched.
  EXPECT_FALSE(ui().Verz.enabled);
  EXPECT_TRUE(ui().Mask.enabled);

  // Has to be unchecked first: only an ordinary search can replace the placeholder with the three
  // real results that the next step narrows.
  ui().SearchInResults.SetValue(0);
  Search(tree.Drive(""), u"*");
  ASSERT_EQ(Results().size(), 3u);

  ui().SearchInResults.SetValue(1);
  ui().Mask.SetText(u"*.TXT");
  Press();
  EXPECT_EQ(Results(), (std::vector<Text>{tree.Drive("a.txt"), tree.Drive("c.txt")}));
  EXPECT_EQ(StatusText(), u"Fertig, 2 Datei(n) gefunden.");

  // The directory test is made all the same.
  tree.Remove("");
  // The whole tree is gone, and the press is refused although the names to search are in List3.
  // The two earlier results stay.
  Press();
  ASSERT_EQ(messages.Texts(), std::vector<Text>{texts::kNoDirectory});
  EXPECT_EQ(Results().size(), 2u);
}

TEST_F(SearchStartTest, APressDuringASearchStopsItAfterTheEntryAtHand) {
  MakeManyFiles(1500);
  Text caption_while_stopping;
  int16_t flag_while_stopping = 0;
  // Passes are counted from this call, so the third one belongs to the search started below. They
  // lie 257 entries apart, at entries 1, 258 and 515.
  AtEventPass(3, [&] {
    Press();
    caption_while_stopping = ui().Starte.caption;
    flag_while_stopping = form->StopFlag;
  });
  Search(Many(), u"*");

  // The press only sets the flag. The caption and the controls change back later, when the running
  // search sees the flag and ends, which is why the old caption goes with a flag of -1 here.
  EXPECT_EQ(caption_while_stopping, u"&anhalten");
  EXPECT_EQ(flag_while_stopping, -1);
  const size_t found = Results().size();
  // The third pass comes at entry 515, which is still handled; "." and ".."
  // are among the entries.
  EXPECT_GE(found, 513u);
  // Of the 515 entries handled, two are not files if "." and ".." came among them, which gives
  // 513; if neither came yet, all 515 are files.
  EXPECT_LE(found, 515u);
  EXPECT_EQ(StatusText(),
            u"Fertig, " + DecimalText(static_cast<long long>(found)) + u" Datei(n) gefunden.");
  EXPECT_EQ(ui().Starte.caption, u"&Suche starten");
  EXPECT_EQ(form->StopFlag, -1);
  EXPECT_TRUE(ui().Verz.enabled);
  EXPECT_TRUE(ui().Hilfe.enabled);
  EXPECT_EQ(ui().List2.items.Count(), 0);
}

// A second press in the same pass of events as the stop starts a search
// inside the ending one; the outer one then closes over its lists.
TEST_F(SearchStartTest, ASecondPressAfterTheStopRunsAWholeSearchInsideTheEndingOne) {
  MakeManyFiles(1000);
  int inner_passes = 0;
  AtEventPass(1, [&] {
    Press();  // stop
    Press();  // and start again, inside
    // Reached only after the inner search has returned. It is a mark that the action ran to its
    // end, not a count of passes.
    inner_passes = 1;
  });
  Search(Many(), u"*");
  EXPECT_EQ(inner_passes, 1);
  // Each file is listed once: the inner search found all 1000, and the outer one adds nothing of
  // its own after it.
  EXPECT_EQ(Results().size(), 1000u);
  EXPECT_EQ(StatusText(), u"Fertig, 1000 Datei(n) gefunden.");
  EXPECT_EQ(form->StopFlag, -1);
  EXPECT_EQ(ui().Starte.caption, u"&Suche starten");
}

TEST_F(SearchStartTest, AutoTrackOffLeavesTheCurrentItemAlone) {
  MakeManyFiles(20);
  ui().AutoTrack.SetValue(0);
  Search(Many(), u"*");
  EXPECT_EQ(ui().List3.Count(), 20);
  // A current row of -1 means that none is set, although the list holds 20 lines.
  EXPECT_EQ(ui().List3.CurrentRow(), -1);
}

// The close request during a search asks, and leaves the window open.
TEST_F(SearchStartTest, ClosingDuringASearchAsksAndStopsOnlyOnYes) {
  MakeManyFiles(1500);
  int saves = 0;
  form->SetHooks(CountingSaves(saves));

  messages.answers = {kAnswerNo};
  // Starts as true, so that the check below fails if the close request is never made.
  bool close_accepted = true;
  AtEventPass(2, [&] { close_accepted = Close(); });
  Search(Many(), u"*");
  EXPECT_FALSE(close_accepted);
  EXPECT_EQ(Results().size(), 1500u);  // went on
  EXPECT_EQ(saves, 1);                 // No, with DoSaveSettings checked
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, u"Suche abbrechen?");
  EXPECT_EQ(messages.shown[0].buttons, MessageButtons::kYesNo);
  EXPECT_EQ(messages.shown[0].icon, MessageIcon::kQuestion);

  messages.answers = {kAnswerYes};
  AtEventPass(2, [&] { close_accepted = Close(); });
  Search(Many(), u"*");
  EXPECT_FALSE(close_accepted);
  // Only an upper bound, since the exact number depends on where "." and ".." come in the listing.
  // It also shows that the second request really took place during the search.
  EXPECT_LT(Results().size(), 1500u);  // stopped
  EXPECT_EQ(saves, 1);                 // nothing saved on Yes

  ui().DoSaveSettings.SetValue(0);
  EXPECT_TRUE(Close());  // idle: closes, and saves only when asked to
  EXPECT_EQ(saves, 1);
  // Still the two questions from the searches: closing an idle window asks nothing.
  EXPECT_EQ(messages.shown.size(), 2u);
}

TEST_F(SearchStartTest, ClosingWhileIdleSavesWhenAskedAndBeforeTheLoadPassesUntouched) {
  int saves = 0;
  form->SetHooks(CountingSaves(saves));
  // DoSaveSettings is checked after a load, so this close saves without any change to the
  // controls.
  EXPECT_TRUE(Close());
  EXPECT_EQ(saves, 1);

  NewForm();  // not loaded
  // The new window starts without the hook, so it must be set again. The counter goes on from 1,
  // and a save by the window not yet loaded would raise it to 2.
  form->SetHooks(CountingSaves(saves));
  EXPECT_TRUE(Close());
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace quorvex::testing
