// The view switch and the two check boxes whose clicks belong to the layout.
#include <algorithm>
#include <map>

#include "tests/window/logic_fixture.h"

namespace quorvex::testing {
namespace {

// Everything a click could change, by control name.
struct Snapshot {
  // Each map is keyed by control name, so a difference names its control. A group holds just what
  // its control has: texts has no entry for a check box, values none for a button.
  std::map<std::string, bool> enabled;
  std::map<std::string, bool> shown;
  std::map<std::string, Text> texts;
  std::map<std::string, int> values;
  // In the Form1 logic 0 marks a running search and -1 none, so a click that left a search running
  // would show here.
  int16_t stop_flag;

  // The defaulted comparison takes in each member, so a field added to the struct is compared
  // without further work.
  bool operator==(const Snapshot&) const = default;
};

// The rows and selections of List3 and ErrLog are not recorded. A test that cares about them has
// to check them beside the snapshot, as the ones below do with Results().
Snapshot Take(MemoryControls& c, const Form1& form) {
  Snapshot s;
  // Generic over the control type, since it needs no more than the enabled and visible members.
  const auto control = [&s](const std::string& name, const auto& box) {
    s.enabled[name] = box.enabled;
    s.shown[name] = box.visible;
  };
  const std::pair<const char*, MemoryTextBox*> text_boxes[] = {
      {"Verz", &c.Verz}, {"Mask", &c.Mask}, {"Text", &c.Text}};
  for (const auto& [name, box] : text_boxes) {
    control(name, *box);
    s.texts[name] = box->text;
  }
  const std::pair<const char*, MemoryCheckBox*> check_boxes[] = {
      {"Rekursiv", &c.Rekursiv},
      {"MaskExclude", &c.MaskExclude},
      {"MaskInZip", &c.MaskInZip},
      {"TextExclude", &c.TextExclude},
      {"TextCaseSensiv", &c.TextCaseSensiv},
      {"SearchInResults", &c.SearchInResults},
      {"DoSaveSettings", &c.DoSaveSettings},
      {"AutoTrack", &c.AutoTrack}};
  for (const auto& [name, box] : check_boxes) {
    control(name, *box);
    s.values[name] = box->value;
  }
  const std::pair<const char*, MemoryButton*> buttons[] = {{"Starte", &c.Starte},
                                                           {"defaults", &c.defaults},
                                                           {"SaveNow", &c.SaveNow},
                                                           {"HilfeMaske", &c.HilfeMaske},
                                                           {"Hilfe", &c.Hilfe}};
  for (const auto& [name, button] : buttons) {
    control(name, *button);
    s.texts[name] = button->caption;
  }
  for (int i = 0; i < 2; ++i) {
    const std::string name = "Ansicht(" + std::to_string(i) + ")";
    control(name, c.Ansicht[i]);
    s.values[name] = c.Ansicht[i].selected;
  }
  const std::pair<const char*, MemoryLabel*> labels[] = {
      {"Label1", &c.Label1}, {"Label2", &c.Label2}, {"Label3", &c.Label3}, {"Status", &c.Status}};
  for (const auto& [name, label] : labels) {
    control(name, *label);
    s.texts[name] = label->text;
  }
  control("List3", c.List3);
  control("ErrLog", c.ErrLog);
  control("LWBox", c.LWBox);
  control("DirBox", c.DirBox);
  s.texts["LWBox"] = c.LWBox.Value();
  s.texts["DirBox"] = c.DirBox.Path();
  s.stop_flag = form.StopFlag;
  return s;
}

// Compares the enabled states alone; a changed text, value or visibility is not reported. Take
// records the same names each time, so at() finds every name of before in after.
std::vector<std::string> Differences(const Snapshot& before, const Snapshot& after) {
  std::vector<std::string> changed;
  for (const auto& [name, enabled] : before.enabled) {
    if (after.enabled.at(name) != enabled) changed.push_back(name);
  }
  return changed;
}

class ViewsTest : public LogicTest {
 protected:
  // List3 is emptied and enabled first, so the three rows are its whole content and the tests can
  // count on Results() having 3 entries.
  void SetUp() override {
    Load();
    ui().List3.Clear();
    ui().List3.SetEnabled(true);
    for (const char16_t* item : {u"c:\\a.txt", u"c:\\b.txt", u"c:\\c.txt"}) ui().List3.Append(item);
    ui().ErrLog.Append(u"c:\\x.txt\tZugriff verweigert");
  }
  Snapshot Now() { return Take(ui(), *form); }
};

TEST_F(ViewsTest, TheErrorLogTakesTheResultsPlaceAndBothComeBackUnchanged) {
  // Selected row 1 and current row 2 differ on purpose: a view switch that confused the two, or
  // reset either, would fail the checks at the end.
  ui().List3.Select({1});
  ui().List3.MakeCurrent(2);

  ui().Ansicht[1].Choose(ui().AnsichtGroup());
  EXPECT_FALSE(ui().List3.visible);
  EXPECT_TRUE(ui().ErrLog.visible);
  EXPECT_EQ(Errors(), std::vector<Text>{u"c:\\x.txt\tZugriff verweigert"});

  ui().Ansicht[0].Choose(ui().AnsichtGroup());
  EXPECT_TRUE(ui().List3.visible);
  EXPECT_FALSE(ui().ErrLog.visible);
  EXPECT_EQ(Results().size(), 3u);
  EXPECT_EQ(ui().List3.SelectedRows(), std::vector<int>{1});
  EXPECT_EQ(ui().List3.CurrentRow(), 2);
  EXPECT_TRUE(ui().List3.enabled);
}

TEST_F(ViewsTest, SearchInResultsDisablesExactlyTheStartDirectoryControlsAndGivesThemBack) {
  const Snapshot before = Now();
  // UserClick toggles the box, and the check for 1 after it shows that the test starts from 0. The
  // second click must therefore bring back the full snapshot, this box's own value included.
  ui().SearchInResults.UserClick();
  EXPECT_EQ(ui().SearchInResults.Value(), 1);
  const Snapshot checked = Now();
  std::vector<std::string> disabled = Differences(before, checked);
  // Sorted to match the alphabetical list below, whatever order Differences reports.
  std::sort(disabled.begin(), disabled.end());
  EXPECT_EQ(disabled,
            (std::vector<std::string>{"DirBox", "LWBox", "MaskInZip", "Rekursiv", "Verz"}));

  ui().SearchInResults.UserClick();
  EXPECT_EQ(Now(), before);
}

TEST_F(ViewsTest, AClickOnMaskInZipChangesNothingElseAndStartsNothing) {
  const Snapshot before = Now();
  ui().MaskInZip.UserClick();
  Snapshot after = Now();
  EXPECT_EQ(after.values["MaskInZip"], 1);
  // Takes the one expected change back out of the copy, so that the comparison covers everything
  // else, the stop flag included.
  after.values["MaskInZip"] = 0;
  EXPECT_EQ(after, before);
  EXPECT_EQ(Results().size(), 3u);
}

}  // namespace
}  // namespace quorvex::testing
