// The press of Starte: its refusals, the preparation of the search, the two
// kinds of search, Buttons step by step, and the stop, the view switch and
// the copy while a real search runs.
#include <QClipboard>
#include <QMimeData>

#include "tests/toolkit/qt/window_fixture.h"

namespace quorvex::testing {
namespace {

// The hook holds a reference to the caller's counter, so the counter must stay alive for as long
// as the form may still call it.
Form1Hooks CountingSaves(int& saves) {
  Form1Hooks hooks;
  hooks.SaveSettings = [&saves] { ++saves; };
  return hooks;
}

// The tests drive a loaded form through real clicks and read the outcome from its controls and
// from form->logic(). A search runs to its end inside the click that starts it, so whatever must
// happen during one is registered with AtEventPass beforehand.
class SearchStartTest : public WindowTest {
 protected:
  void SetUp() override { Load(); }

  // Files enough for several passes of pending events (one per 257 entries).
  void MakeManyFiles(int count) {
    for (int i = 0; i < count; ++i) tree.Write("many/f" + std::to_string(i) + ".txt", "");
  }
  Text Many() { return tree.Drive("many"); }

  // What a refused start must leave alone. The defaulted comparison takes in each field, so a new
  // field is checked as soon as Now() fills it.
  struct State {
    QString verz, mask, text, status;
    std::vector<Text> results;
    int16_t stop_flag;
    Text search_text, search_text_wide;
    bool operator==(const State&) const = default;
  };
  // The initializers follow the order in which State declares its fields. The values are copies,
  // so a snapshot taken before a press is not changed by it.
  State Now() {
    return {ui().Verz->text(),
            ui().Mask->text(),
            ui().Text->text(),
            ui().Status->text(),
            Results(),
            form->logic().StopFlag,
            form->logic().engine().SearchText,
            form->logic().engine().SearchTextWide};
  }
  // The same click starts a search when the form is idle and stops one that is running; which of
  // the two it does depends on the state at that moment.
  void Press() { QTest::mouseClick(ui().Starte, Qt::LeftButton); }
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
  // The cases also fix the order of the checks: an empty or malformed mask is reported even when
  // the directory is missing too. "[Z-a]" runs forwards as typed (0x5A to 0x61) but backwards as
  // "[z-a]" (0x7A to 0x61), so the mask has to be judged in its lower-cased form.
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
    messages.shown.clear();
    // With case ignored, a start that got as far as preparing the text would leave "probe" in
    // SearchText, and the comparison below would show it. In the same way the mask "*.TXT" would
    // show up as "*.txt".
    ui().Text->SetText(QStringLiteral("Probe"));
    ui().TextCaseSensiv->SetValue(0);
    SetVerz(c.verz);
    ui().Mask->SetText(Q(c.mask));
    const State before = Now();
    Press();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QString::fromUtf16(c.message));
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Quorvex"));
    EXPECT_EQ(messages.shown[0].buttons, MessageButtons::kOk);
    EXPECT_EQ(Now(), before);
    // The caption is not part of State, so it is checked separately.
    EXPECT_EQ(ui().Starte->text(), QStringLiteral("&Suche starten"));
  }
}

// One file passes both tests: notiz.txt fits the mask but lacks the text, and bild.png has the
// text but not the name. The later presses reuse the directory and the mask left in the form and
// change the text or its case setting.
TEST_F(SearchStartTest, AStartLowerCasesTheMaskPreparesTheTextAndListsTheFiles) {
  tree.Write("Brief.TXT", "Liebe AbC Grüße");
  tree.Write("notiz.txt", "nichts");
  tree.Write("bild.png", "AbC");
  ui().Text->SetText(QStringLiteral("AbC"));
  ui().TextCaseSensiv->SetValue(0);
  Search(tree.Drive(""), u"*.TXT");
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(ui().Mask->text(), QStringLiteral("*.txt"));
  EXPECT_EQ(form->logic().engine().SearchText, u"abc");
  // The wide form puts a zero between the characters and none after the last, so three characters
  // give five units. A text of one character therefore has no zero at all, as "x" shows below.
  EXPECT_EQ(form->logic().engine().SearchTextWide, (Text{u'a', 0, u'b', 0, u'c'}));
  EXPECT_EQ(Results(), std::vector<Text>{tree.Drive("Brief.TXT")});
  EXPECT_EQ(StatusText(), u"Fertig, 1 Datei(n) gefunden.");
  EXPECT_TRUE(ui().List3->isEnabled());
  EXPECT_EQ(form->logic().StopFlag, -1);
  EXPECT_EQ(ui().Starte->text(), QStringLiteral("&Suche starten"));

  ui().TextCaseSensiv->SetValue(1);
  Press();
  EXPECT_EQ(form->logic().engine().SearchText, u"AbC");
  EXPECT_EQ(form->logic().engine().SearchTextWide, (Text{u'A', 0, u'b', 0, u'C'}));

  ui().Text->SetText(QStringLiteral("x"));
  Press();
  EXPECT_EQ(form->logic().engine().SearchTextWide, u"x");

  ui().Text->SetText(QString());  // the wide form keeps its last value
  Press();
  EXPECT_EQ(form->logic().engine().SearchText, u"");
  EXPECT_EQ(form->logic().engine().SearchTextWide, u"x");
  // With no text to look for, the mask alone decides: Brief.TXT and notiz.txt are both listed,
  // whatever they contain.
  EXPECT_EQ(Results().size(), 2u);
}

// A search without a hit leaves one row, not none, so the row count cannot tell it from a single
// hit; the disabled list does.
TEST_F(SearchStartTest, ASearchThatFindsNothingLeavesThePlaceholderInADisabledList) {
  tree.Write("a.txt", "");
  Search(tree.Drive(""), u"*.doc");
  EXPECT_EQ(Results(), std::vector<Text>{texts::kPlaceholder});
  EXPECT_FALSE(ui().List3->isEnabled());
  EXPECT_EQ(StatusText(), u"Fertig, keine Datein gefunden.");
}

// Buttons changes the controls one after the other in the order of its
// tables; the order shows in the enabled-change events.
TEST_F(SearchStartTest, ButtonsSwitchesTheControlsStepByStep) {
  // Qt sends EnabledChange from within setEnabled, and only when the state really changes, so the
  // list holds the actual switches in call order. Returning false lets the event go on to its
  // widget.
  struct Recorder : QObject {
    std::vector<std::string> order;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::EnabledChange)
        order.push_back(watched->objectName().toStdString());
      return false;
    }
  } recorder;
  // Direct children are enough: the inner widgets of a list or box get their own EnabledChange
  // when their parent is switched, and those would clutter the order.
  for (QWidget* w : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    w->installEventFilter(&recorder);
  }

  // Zero means a search is running: the controls are disabled and StopFlag becomes 0. A nonzero
  // argument, 1 and -7 here, means idle and sets StopFlag to -1 rather than to the argument.
  form->logic().Buttons(0);
  EXPECT_EQ(recorder.order,
            (std::vector<std::string>{"SearchInResults", "HilfeMaske", "Hilfe", "defaults",
                                      "DoSaveSettings", "LWBox", "DirBox", "Verz", "Rekursiv",
                                      "Mask", "MaskExclude", "MaskInZip", "Text", "TextExclude",
                                      "TextCaseSensiv"}));
  EXPECT_EQ(form->logic().StopFlag, 0);
  EXPECT_EQ(ui().Starte->text(), QStringLiteral("&anhalten"));
  for (QWidget* untouched : std::initializer_list<QWidget*>{
           ui().Starte, ui().SaveNow, ui().AutoTrack, ui().Ansicht[0], ui().Ansicht[1], ui().ErrLog,
           ui().Status, ui().List2, ui().Zwischenablage}) {
    EXPECT_TRUE(untouched->isEnabled()) << untouched->objectName().toStdString();
  }
  EXPECT_FALSE(ui().List3->isEnabled());  // as the load left it

  recorder.order.clear();
  const int16_t idle = 1;
  form->logic().Buttons(idle);
  EXPECT_EQ(recorder.order,
            (std::vector<std::string>{"HilfeMaske", "Hilfe", "defaults", "DoSaveSettings", "Mask",
                                      "MaskExclude", "Text", "TextCaseSensiv", "TextExclude",
                                      "SearchInResults", "Rekursiv", "MaskInZip", "Verz", "LWBox",
                                      "DirBox"}));
  EXPECT_EQ(form->logic().StopFlag, -1);
  EXPECT_EQ(ui().Starte->text(), QStringLiteral("&Suche starten"));

  // With SearchInResults checked the five stay disabled.
  ui().SearchInResults->SetValue(1);
  // The controls must be disabled again first, since enabling an enabled one sends no event. Of
  // the fifteen names in the idle order above, the last five then drop out and ten remain.
  form->logic().Buttons(0);
  recorder.order.clear();
  form->logic().Buttons(-7);
  EXPECT_EQ(recorder.order,
            (std::vector<std::string>{"HilfeMaske", "Hilfe", "defaults", "DoSaveSettings", "Mask",
                                      "MaskExclude", "Text", "TextCaseSensiv", "TextExclude",
                                      "SearchInResults"}));
  for (QWidget* w : std::initializer_list<QWidget*>{ui().Rekursiv, ui().MaskInZip, ui().Verz,
                                                    ui().LWBox, ui().DirBox}) {
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  }
}

// The placeholder does not count as a result to search in, so a real search has to fill the list
// before it can be narrowed.
TEST_F(SearchStartTest, SearchingWithinTheResultsNarrowsThemAndNeedsRealResults) {
  tree.Write("a.txt", "");
  tree.Write("b.log", "");
  tree.Write("c.txt", "");

  // Only the placeholder: nothing is searched, the status stays.
  ui().SearchInResults->SetValue(1);
  SetVerz(tree.Drive(""));
  Press();
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(Results(), std::vector<Text>{texts::kPlaceholder});
  EXPECT_FALSE(ui().List3->isEnabled());
  EXPECT_EQ(StatusText(), u"Fertig");
  EXPECT_EQ(form->logic().StopFlag, -1);
  // The form is idle again, yet Verz stays disabled because SearchInResults is still checked; Mask
  // does not depend on it.
  EXPECT_FALSE(ui().Verz->isEnabled());
  EXPECT_TRUE(ui().Mask->isEnabled());

  ui().SearchInResults->SetValue(0);
  Search(tree.Drive(""), u"*");
  ASSERT_EQ(Results().size(), 3u);

  ui().SearchInResults->SetValue(1);
  // The upper-case mask is lower-cased here as in a directory search, and b.log drops out of the
  // three results.
  ui().Mask->SetText(QStringLiteral("*.TXT"));
  Press();
  EXPECT_EQ(Results(), (std::vector<Text>{tree.Drive("a.txt"), tree.Drive("c.txt")}));
  EXPECT_EQ(StatusText(), u"Fertig, 2 Datei(n) gefunden.");

  // The directory test is made all the same.
  tree.Remove("");
  Press();
  ASSERT_EQ(messages.Texts(), std::vector<QString>{QString::fromUtf16(texts::kNoDirectory)});
  // The refusal leaves the narrowed list as it was.
  EXPECT_EQ(Results().size(), 2u);
}

TEST_F(SearchStartTest, APressDuringASearchStopsItAfterTheEntryAtHand) {
  MakeManyFiles(1500);
  QString caption_while_stopping;
  int16_t flag_while_stopping = 0;
  // The press only sets the flag; the caption and the controls go back to idle when the search
  // itself ends. That is why the callback sees the flag at -1 while the button still reads
  // "&anhalten".
  AtEventPass(3, [&] {
    Press();
    caption_while_stopping = ui().Starte->text();
    flag_while_stopping = form->logic().StopFlag;
  });
  Search(Many(), u"*");

  EXPECT_EQ(caption_while_stopping, QStringLiteral("&anhalten"));
  EXPECT_EQ(flag_while_stopping, -1);
  const size_t found = Results().size();
  // The third pass comes at entry 515, which is still handled; "." and ".."
  // are among the entries.
  EXPECT_GE(found, 513u);
  // Passes come at entries 1, 258 and 515 (1 + 2 * 257). If both dot entries were read by then,
  // 513 files are found; if neither was, 515.
  EXPECT_LE(found, 515u);
  EXPECT_EQ(StatusText(),
            u"Fertig, " + DecimalText(static_cast<long long>(found)) + u" Datei(n) gefunden.");
  EXPECT_EQ(ui().Starte->text(), QStringLiteral("&Suche starten"));
  EXPECT_EQ(form->logic().StopFlag, -1);
  EXPECT_TRUE(ui().Verz->isEnabled());
  EXPECT_TRUE(ui().Hilfe->isEnabled());
  EXPECT_EQ(ui().List2->Items().Count(), 0);
}

// A second press in the same pass of events as the stop starts a search
// inside the ending one; the outer one then closes over its lists.
TEST_F(SearchStartTest, ASecondPressAfterTheStopRunsAWholeSearchInsideTheEndingOne) {
  MakeManyFiles(1000);
  int inner_passes = 0;
  AtEventPass(1, [&] {
    Press();  // stop
    // The first press has set StopFlag to -1, so this one counts as a start. It returns when the
    // inner search is done, and only then does the outer one go on to its end.
    Press();  // and start again, inside
    inner_passes = 1;
  });
  Search(Many(), u"*");
  EXPECT_EQ(inner_passes, 1);
  // Exactly 1000: the outer search, stopped at its first pass, neither adds a second copy of a
  // file nor clears what the inner one found.
  EXPECT_EQ(Results().size(), 1000u);
  EXPECT_EQ(StatusText(), u"Fertig, 1000 Datei(n) gefunden.");
  EXPECT_EQ(form->logic().StopFlag, -1);
  EXPECT_EQ(ui().Starte->text(), QStringLiteral("&Suche starten"));
}

// While a search runs the user can switch the view, select and copy; the
// new items become current without touching the selection, and the search
// goes on to its end.
TEST_F(SearchStartTest, TheViewSwitchSelectionAndCopyWorkWhileTheSearchGoesOn) {
  MakeManyFiles(1200);
  std::vector<Text> copied;
  int rows_at_copy = 0;
  AtEventPass(2, [&] {
    QTest::mouseClick(ui().Ansicht[1], Qt::LeftButton);
    QTest::mouseClick(ui().Ansicht[0], Qt::LeftButton);
    // The view lags behind the items added, so without this the model might not yet have a row 0
    // to select.
    ui().List3->Refresh();  // the user selects among what has been shown
    ui().List3->selectionModel()->select(ui().List3->model()->index(0, 0),
                                         QItemSelectionModel::Select);
    rows_at_copy = ui().List3->Count();
    QTest::keyClick(ui().List3, Qt::Key_C, Qt::ControlModifier);
    // Read inside the callback, while the search is still under way, to show that the copy does
    // not wait for its end.
    const QString text = QGuiApplication::clipboard()->text();
    copied.push_back(T(text));
  });
  Search(Many(), u"*");

  EXPECT_GT(rows_at_copy, 0);
  EXPECT_EQ(copied, std::vector<Text>{T(ui().List3->ItemAt(0)) + u"\r\n"});
  EXPECT_EQ(ui().List3->Count(), 1200);
  // Tracking has moved the current row to 1199 by now, but the selection made at the second pass
  // is still row 0 alone.
  EXPECT_EQ(ui().List3->SelectedRows(), std::vector<int>{0});
  EXPECT_EQ(ui().List3->CurrentRow(), ui().List3->Count() - 1);
  EXPECT_TRUE(ui().List3->isVisible());
}

// With AutoTrack on the current row would end at 19; -1 means that no row was ever made current.
TEST_F(SearchStartTest, AutoTrackOffLeavesTheCurrentItemAlone) {
  MakeManyFiles(20);
  ui().AutoTrack->SetValue(0);
  Search(Many(), u"*");
  EXPECT_EQ(ui().List3->Count(), 20);
  EXPECT_EQ(ui().List3->CurrentRow(), -1);
}

// The close request during a search asks, and leaves the window open.
TEST_F(SearchStartTest, ClosingDuringASearchAsksAndStopsOnlyOnYes) {
  MakeManyFiles(1500);
  int saves = 0;
  form->logic().SetHooks(CountingSaves(saves));

  messages.answers = {kAnswerNo};
  // Starts as true so that the false expected below can only come from the close call in the
  // callback.
  bool close_accepted = true;
  AtEventPass(2, [&] { close_accepted = form->close(); });
  Search(Many(), u"*");
  EXPECT_FALSE(close_accepted);
  EXPECT_EQ(Results().size(), 1500u);  // went on
  EXPECT_EQ(saves, 1);                 // No, with DoSaveSettings checked
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, QStringLiteral("Suche abbrechen?"));
  EXPECT_EQ(messages.shown[0].buttons, MessageButtons::kYesNo);
  EXPECT_EQ(messages.shown[0].icon, MessageIcon::kQuestion);

  messages.answers = {kAnswerYes};
  AtEventPass(2, [&] { close_accepted = form->close(); });
  Search(Many(), u"*");
  // Yes stops the search but does not close the window: the close is refused as it is on No, and
  // the user has to ask again once the form is idle.
  EXPECT_FALSE(close_accepted);
  EXPECT_LT(Results().size(), 1500u);  // stopped
  EXPECT_EQ(saves, 1);                 // nothing saved on Yes
  EXPECT_TRUE(form->isVisible());

  ui().DoSaveSettings->SetValue(0);
  EXPECT_TRUE(form->close());  // idle: closes, and saves only when asked to
  EXPECT_EQ(saves, 1);
  // One question for each of the two closes during a search, and none for the idle one.
  EXPECT_EQ(messages.shown.size(), 2u);
}

// DoSaveSettings is checked after the load, so the idle close saves once without asking.
TEST_F(SearchStartTest, ClosingWhileIdleSavesWhenAskedAndBeforeTheLoadPassesUntouched) {
  int saves = 0;
  form->logic().SetHooks(CountingSaves(saves));
  EXPECT_TRUE(form->close());
  EXPECT_EQ(saves, 1);

  // A second window on the same doubles that never gets its load. Its close is accepted, but the
  // save count stays at 1, so settings that were never loaded are not written.
  Form1Window unloaded(fs, messages, opener);
  unloaded.logic().SetHooks(CountingSaves(saves));
  EXPECT_TRUE(unloaded.close());
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace quorvex::testing
