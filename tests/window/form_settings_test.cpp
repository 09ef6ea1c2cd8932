// The settings file through the window's logic: what a save writes, what a
// load applies, the defaults, the start directory against the command
// line, and the close request with the settings behind it. Each test keeps
// its settings file beside an executable path of its own temporary tree.
#include "window/form_settings.h"

#include <array>
#include <filesystem>
#include <ostream>

#include "settings/settings_file.h"
#include "tests/support/platform_skips.h"
#include "tests/window/logic_fixture.h"

namespace quorvex::testing {
namespace {

std::string FileOf(const std::vector<std::string>& lines) {
  std::string file;
  for (const std::string& line : lines) file += line + "\r\n";
  return file;
}

// The seven check boxes in the order of their lines.
struct Box {
  const char* name;
  size_t line;  // 1-based
  MemoryCheckBox MemoryControls::*box;
};
const Box kBoxes[] = {
    {"Rekursiv", 2, &MemoryControls::Rekursiv},
    {"MaskExclude", 4, &MemoryControls::MaskExclude},
    {"MaskInZip", 5, &MemoryControls::MaskInZip},
    {"TextExclude", 7, &MemoryControls::TextExclude},
    {"TextCaseSensiv", 8, &MemoryControls::TextCaseSensiv},
    {"AutoTrack", 9, &MemoryControls::AutoTrack},
    {"DoSaveSettings", 10, &MemoryControls::DoSaveSettings},
};

// The ten settings as the window shows them.
struct Shown {
  Text verz, mask, text;
  std::array<int, 7> boxes;  // in the order of kBoxes
  bool operator==(const Shown&) const = default;
};
void PrintTo(const Shown& s, std::ostream* os) {
  *os << "{" << Utf8Encode(s.verz) << " | " << Utf8Encode(s.mask) << " | " << Utf8Encode(s.text)
      << " |";
  for (int value : s.boxes) *os << " " << value;
  *os << "}";
}

class SettingsWindowTest : public LogicTest {
 protected:
  SettingsWindowTest() {
    tree.MakeDir("bin");
    tree.MakeDir("stored");
  }

  // A start as the program's entry makes it, with the settings of an
  // executable at bin/quorvex in the test's tree.
  void Start(const Text& argument = u"") {
    settings.reset();
    NewForm();
    settings = std::make_unique<FormSettings>(*form, tree.Drive("bin/quorvex"));
    form->SetHooks(settings->Hooks([] { return true; }));
    start_directory = ui().DirBox.Path();
    ASSERT_TRUE(form->Form_Load(argument));
  }

  void WriteCfg(const std::vector<std::string>& lines) {
    tree.Write("bin/quorvex.cfg", FileOf(lines));
  }
  std::string Cfg() { return ReadFileBytes(tree.Posix("bin/quorvex.cfg")); }
  bool CfgExists() { return std::filesystem::exists(tree.Posix("bin/quorvex.cfg")); }
  void PressSaveNow() { ui().SaveNow.Press(); }
  // A close request; whether it went ahead.
  bool Close() {
    int16_t cancel = 0;
    form->Form_QueryUnload(cancel, 0);
    return cancel == 0;
  }

  Text DriveC() { return *fs.CurrentDirectory(u'c'); }

  Shown Now() {
    Shown s{Verz(), ui().Mask.text, ui().Text.text, {}};
    for (size_t i = 0; i < std::size(kBoxes); ++i) s.boxes[i] = (ui().*kBoxes[i].box).Value();
    return s;
  }
  Shown Defaults() { return {DriveC(), u"*", u"", {0, 0, 0, 0, 1, 1, 1}}; }

  // A file in which every setting differs from its default, and what the
  // window shows after reading it.
  std::vector<std::string> StoredLines() {
    return {Utf8Encode(tree.Drive("stored")),
            "1",
            " *.txt ",
            "1",
            "2",
            "  Gru\xDF ",
            "1",
            "0",
            "2",
            "2"};
  }
  Shown Stored() { return {tree.Drive("stored"), u"*.txt", u"Gruß", {1, 1, 2, 1, 0, 2, 2}}; }

  std::unique_ptr<FormSettings> settings;
  Text start_directory;  // what the directory list showed before the load
};

TEST_F(SettingsWindowTest, TheFirstStartWithoutArgumentOrFileShowsTheIdleWindowWithTheDefaults) {
  Start();
  EXPECT_EQ(settings->CfgPath, tree.Drive("bin/quorvex.cfg"));
  EXPECT_EQ(Now(), Defaults());
  EXPECT_EQ(Verz(), DriveC());
  EXPECT_EQ(ui().DirBox.Path(), DriveC());
  EXPECT_FALSE(ui().List3.enabled);
  EXPECT_EQ(Results(), std::vector<Text>{texts::kPlaceholder});
  EXPECT_EQ(StatusText(), u"Fertig");
  EXPECT_TRUE(frame.shown);
  EXPECT_NEAR(frame.left + frame.width / 2, frame.screen.width / 2, 2);
  EXPECT_NEAR(frame.top + frame.height / 2, frame.screen.height / 2, 2);
  EXPECT_FALSE(CfgExists());  // reading writes nothing
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SettingsWindowTest, TheRunningProgramsSettingsLieBesideItsExecutable) {
  POSIX_ONLY("the test program's own name");
  FormSettings own(*form);
  own.BuildCfgPath();
  EXPECT_EQ(own.CfgPath, CfgPathFor(fs.ExecutablePath()));
  EXPECT_EQ(own.CfgPath.substr(own.CfgPath.rfind(u'\\')), u"\\window_logic_tests.cfg");
}

TEST_F(SettingsWindowTest, ASaveWritesTheWindowsTenValuesAndTwiceTheSameBytes) {
  Start();
  PressSaveNow();
  EXPECT_EQ(Cfg(), FileOf({Utf8Encode(DriveC()), "0", "*", "0", "0", "", "0", "1", "1", "1"}));

  // Texts as the user left them: the ends of the directory and the mask
  // are trimmed, the contained text is written as it stands.
  SetVerz(u"  " + tree.Drive("stored") + u"  ");
  ui().Mask.SetText(u" *.TXT ");
  ui().Text.SetText(u" Grüße ");
  PressSaveNow();
  const std::string saved = Cfg();
  EXPECT_EQ(saved, FileOf({Utf8Encode(tree.Drive("stored")), "0", "*.TXT", "0", "0",
                           " Gr\xFC\xDF"
                           "e ",
                           "0", "1", "1", "1"}));
  PressSaveNow();
  EXPECT_EQ(Cfg(), saved);

  Start();  // the blanks of the contained text do not come back
  EXPECT_EQ(ui().Text.text, u"Grüße");
  EXPECT_EQ(Verz(), tree.Drive("stored"));
}

TEST_F(SettingsWindowTest, EveryBoxInEachStateIsSavedAsItsDigitAndLoadedBack) {
  for (const Box& box : kBoxes) {
    for (int state : {0, 1, 2}) {
      SCOPED_TRACE(std::string(box.name) + " " + std::to_string(state));
      if (CfgExists()) tree.Remove("bin/quorvex.cfg");
      Start();  // the defaults
      ASSERT_TRUE((ui().*box.box).SetValue(state));
      PressSaveNow();
      std::vector<std::string> lines{
          Utf8Encode(DriveC()), "0", "*", "0", "0", "", "0", "1", "1", "1"};
      lines[box.line - 1] = std::to_string(state);
      EXPECT_EQ(Cfg(), FileOf(lines));

      Start();
      Shown expected = Defaults();
      expected.boxes[&box - kBoxes] = state;
      EXPECT_EQ(Now(), expected);
    }
  }
}

TEST_F(SettingsWindowTest, TheLoadAppliesTheTenLinesAndAStoredDirectoryThatIsGoneIsPassedOver) {
  POSIX_ONLY("a directory name that ends in a blank (Windows drops the blank)");
  WriteCfg(StoredLines());
  Start();
  EXPECT_EQ(Now(), Stored());
  EXPECT_EQ(ui().DirBox.Path(), tree.Drive("stored"));

  // The test is on the line exactly as it stands: blanks around an
  // existing directory make it one that does not exist.
  for (const Text& line_1 : {tree.Drive("gone"), tree.Drive("stored") + u"  "}) {
    SCOPED_TRACE(Utf8Encode(line_1));
    std::vector<std::string> lines = StoredLines();
    lines[0] = Utf8Encode(line_1);
    WriteCfg(lines);
    Start();
    Shown expected = Stored();
    expected.verz = start_directory;
    EXPECT_EQ(Now(), expected);
  }
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SettingsWindowTest, ANumberLineIsRoundedAndAValueNoBoxTakesResetsEverything) {
  struct Case {
    const char* line;
    int value;  // -1: not taken, every setting takes its default
  };
  const Case cases[] = {
      {"1", 1},   {" 1 ", 1}, {"", 0},    {"2", 2},   {"3", -1},
      {"-1", -1}, {"1.5", 2}, {"0.5", 0}, {"2.5", 2}, {"Text", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.line + "\"");
    std::vector<std::string> lines = StoredLines();
    lines[1] = c.line;  // Rekursiv
    WriteCfg(lines);
    Start();
    Shown expected = Stored();
    expected.boxes[0] = c.value;
    EXPECT_EQ(Now(), c.value < 0 ? Defaults() : expected);
  }
}

TEST_F(SettingsWindowTest, AFileWithALineMissingOrNoFileGivesTheDefaultsEvenForWhatWasRead) {
  std::vector<std::string> nine = StoredLines();
  nine.pop_back();
  WriteCfg(nine);
  Start();
  EXPECT_EQ(Now(), Defaults());

  tree.Remove("bin/quorvex.cfg");
  tree.MakeDir("argument");
  Start(tree.Drive("argument"));  // the reset replaces the argument's directory too
  EXPECT_EQ(Now(), Defaults());
  EXPECT_NE(DriveC(), tree.Drive("argument"));
}

TEST_F(SettingsWindowTest, TheStoredDirectoryIsTakenOnlyWhenTheArgumentIsBlank) {
  tree.MakeDir("argument");
  struct Case {
    const char* what;
    Text argument;
    Text verz;  // empty: the directory the list showed at start
  };
  const Case cases[] = {
      {"none", u"", tree.Drive("stored")},
      {"blanks only", u"   ", tree.Drive("stored")},
      {"an existing directory", tree.Drive("argument"), tree.Drive("argument")},
      {"one character", u"x", u""},
      {"a directory that does not exist", tree.Drive("gone"), u""},
      {"in quotation marks", u"\"" + tree.Drive("stored") + u"\"", u""},
  };
  WriteCfg(StoredLines());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(c.argument);
    Shown expected = Stored();  // the other nine come from the file in any case
    expected.verz = c.verz.empty() ? start_directory : c.verz;
    EXPECT_EQ(Now(), expected);
  }
  EXPECT_NE(start_directory, tree.Drive("stored"));
}

TEST_F(SettingsWindowTest, AFailedWriteKeepsTheOldFileAndSaysNothing) {
  WriteCfg(StoredLines());
  Start();
  fs.Add({FsOperation::kReplaceFile, tree.Drive("bin/quorvex.cfg"), 70});
  ui().Rekursiv.SetValue(0);
  PressSaveNow();
  EXPECT_TRUE(Close());  // DoSaveSettings is greyed, which counts as checked
  EXPECT_EQ(Cfg(), FileOf(StoredLines()));
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SettingsWindowTest, ALinkAtTheSettingsPathIsNotReadAndNothingIsSavedThroughIt) {
  POSIX_ONLY("symbolic links");
  // A settings file of another program, reached by a link beside this one.
  tree.Write("other/quorvex.cfg", FileOf(StoredLines()));
  tree.Symlink(tree.Posix("other/quorvex.cfg"), "bin/quorvex.cfg");
  Start();
  EXPECT_EQ(Now(), Defaults());
  PressSaveNow();
  EXPECT_TRUE(Close());
  EXPECT_EQ(ReadFileBytes(tree.Posix("other/quorvex.cfg")), FileOf(StoredLines()));
  EXPECT_TRUE(std::filesystem::is_symlink(tree.Posix("bin/quorvex.cfg")));
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SettingsWindowTest, DefaultsSetsTheTenInItsOrderAndLeavesTheFileAlone) {
  WriteCfg(StoredLines());
  Start();
  std::vector<std::string> changed;
  // Each change recorded after the window's own handler has run.
  const auto record = [&changed](std::function<void()>& event, std::string name) {
    event = [&changed, previous = event, name] {
      if (previous) previous();
      changed.push_back(name);
    };
  };
  record(ui().Verz.Change, "Verz");
  record(ui().Mask.Change, "Mask");
  record(ui().Text.Change, "Text");
  for (const Box& b : kBoxes) record((ui().*b.box).Click, b.name);
  ui().defaults.Press();
  EXPECT_EQ(Now(), Defaults());
  // Verz first, and each of the others once; the list's echo of the new
  // directory changes nothing more.
  const std::vector<std::string> order{
      "Verz", "Rekursiv",       "Mask",        "MaskExclude", "MaskInZip",
      "Text", "TextCaseSensiv", "TextExclude", "AutoTrack",   "DoSaveSettings"};
  EXPECT_EQ(changed, order);
  EXPECT_EQ(Cfg(), FileOf(StoredLines()));
}

TEST_F(SettingsWindowTest, WithoutACurrentDirectoryOfDriveCTheStartDirectoryStays) {
  WriteCfg(StoredLines());
  Start();
  fs.Add({FsOperation::kCurrentDirectory, u"c:"});
  ui().defaults.Press();
  fs.Clear();
  Shown expected = Defaults();
  expected.verz = tree.Drive("stored");
  EXPECT_EQ(Now(), expected);
}

// The close request with the real settings behind it.
class SettingsCloseTest : public SettingsWindowTest {
 protected:
  void MakeManyFiles(int count) {
    for (int i = 0; i < count; ++i) tree.Write("many/f" + std::to_string(i) + ".txt", "");
  }
  Text Many() { return tree.Drive("many"); }
};

TEST_F(SettingsCloseTest, AnIdleCloseSavesWhenDoSaveSettingsIsCheckedOrGreyed) {
  for (int state : {0, 1, 2}) {
    SCOPED_TRACE(state);
    if (CfgExists()) tree.Remove("bin/quorvex.cfg");
    Start();
    ui().Rekursiv.SetValue(1);
    ui().DoSaveSettings.SetValue(state);
    EXPECT_TRUE(Close());
    if (state == 0) {
      EXPECT_FALSE(CfgExists());
    } else {
      EXPECT_EQ(Cfg(), FileOf({Utf8Encode(DriveC()), "1", "*", "0", "0", "", "0", "1", "1",
                               std::to_string(state)}));
    }
  }
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SettingsCloseTest, DuringASearchNoSavesAndGoesOnYesStopsWithoutSavingAndASecondCloseEnds) {
  MakeManyFiles(1500);
  Start();

  messages.answers = {kAnswerNo};
  bool accepted = true;
  std::string saved_during_search;
  AtEventPass(2, [&] {
    accepted = Close();
    saved_during_search = Cfg();
  });
  Search(Many(), u"*.TXT");
  EXPECT_FALSE(accepted);
  EXPECT_EQ(Results().size(), 1500u);  // went on
  // Saved at the moment of the answer, the mask lower-cased by the start.
  EXPECT_EQ(saved_during_search,
            FileOf({Utf8Encode(Many()), "0", "*.txt", "0", "0", "", "0", "1", "1", "1"}));

  tree.Remove("bin/quorvex.cfg");
  messages.answers = {kAnswerYes};
  AtEventPass(2, [&] { accepted = Close(); });
  Search(Many(), u"*");
  EXPECT_FALSE(accepted);
  EXPECT_LT(Results().size(), 1500u);  // stopped
  EXPECT_FALSE(CfgExists());           // nothing saved on Yes
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[1].text, u"Suche abbrechen?");

  EXPECT_TRUE(Close());  // the search has ended: this one goes ahead
  EXPECT_EQ(Cfg(), FileOf({Utf8Encode(Many()), "0", "*", "0", "0", "", "0", "1", "1", "1"}));
  EXPECT_EQ(messages.shown.size(), 2u);
}

}  // namespace
}  // namespace quorvex::testing
