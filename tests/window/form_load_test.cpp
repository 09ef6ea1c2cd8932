// The load with its command-line argument and its two hooks.
#include "tests/support/platform_skips.h"
#include "tests/window/logic_fixture.h"

namespace quorvex::testing {
namespace {

// The form exists before the load, so a test can prepare the tree, the hooks or the screen first
// and then call Load itself.
class FormLoadTest : public LogicTest {
 protected:
  Text start_directory() { return ui().DirBox.Path(); }  // before the load
};

TEST_F(FormLoadTest, AnArgumentNamingADirectoryIsTakenAsTheDirectoryListRendersIt) {
  tree.MakeDir("briefe/alt");
  // The dot step and the closing backslash vanish from Verz, while CommandLineArgument keeps the
  // argument exactly as given.
  Load(tree.Drive("briefe") + u"\\.\\alt\\");
  EXPECT_EQ(Verz(), tree.Drive("briefe/alt"));
  EXPECT_EQ(ui().DirBox.Path(), tree.Drive("briefe/alt"));
  EXPECT_EQ(form->CommandLineArgument(), tree.Drive("briefe") + u"\\.\\alt\\");
}

TEST_F(FormLoadTest, AnArgumentThatNamesNoDirectoryLeavesTheStartDirectoryWithoutAMessage) {
  tree.MakeDir("briefe");
  const Text start = start_directory();
  // Quotation marks are not stripped, so even an existing directory inside them counts as none.
  for (const Text& argument :
       {Text(u"\"") + tree.Drive("briefe") + u"\"", Text(u"   "), Text(u"x"), tree.Drive("gone")}) {
    SCOPED_TRACE(Utf8Encode(argument));
    // Each argument gets a fresh form, so no load sees what the one before it left.
    NewForm();
    Load(argument);
    EXPECT_EQ(Verz(), start);
    EXPECT_EQ(Results(), std::vector<Text>{texts::kPlaceholder});
  }
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(FormLoadTest, ADirectoryOnAnotherDriveEndsAsThatDrivesCurrentDirectory) {
  POSIX_ONLY(
      "a second drive whose current directory the test sets (subst drives of wine keep none)");
  tree.MakeDir("d/x/y");
  ASSERT_TRUE(fs.MakeCurrent(u"d:\\x"));
  Load(u"d:\\x\\y");
  // The argument names d:\x\y, but changing the drive ends on the current directory of d:, which
  // was set to d:\x above.
  EXPECT_EQ(Verz(), u"d:\\x");
  EXPECT_EQ(form->LastDrive, u"d:");
}

TEST_F(FormLoadTest, TheSettingsHookRunsLastOnAnIdleWindowAndTheCheckCanEndTheProgram) {
  bool idle_when_loading_settings = false;
  Form1Hooks hooks;
  // The state is taken inside the hook, since the point is what the window looks like at that
  // moment. If the hook never ran, the flag would stay false and the test fail.
  hooks.LoadSettings = [&] {
    idle_when_loading_settings =
        form->StopFlag == -1 && StatusText() == u"Fertig" && frame.shown && Results().size() == 1;
  };
  form->SetHooks(hooks);
  Load();
  EXPECT_TRUE(idle_when_loading_settings);

  // The frame outlives the form and is still marked as shown by the first load.
  frame.shown = false;
  NewForm();
  Form1Hooks check;
  // A failed check ends the load before the settings are read and before the window is shown.
  check.IntegrityCheck = [] { return false; };
  check.LoadSettings = [] { ADD_FAILURE() << "settings read after a failed check"; };
  form->SetHooks(check);
  EXPECT_FALSE(form->Form_Load(u""));
  EXPECT_FALSE(frame.shown);
  EXPECT_EQ(form->Loaded, 0);
}

// Top first, then left: half the screen less half the window's outer size,
// from the screen's own corner; without a screen the window stays where it is.
TEST_F(FormLoadTest, TheLoadCentresTheWindowOnItsScreen) {
  // The screen's corner is not at 0, 0, so a load that forgot to add it would give 362 instead of
  // 462.
  frame.screen = {100, 50, 1025, 769};
  frame.width = 300;
  frame.height = 201;
  Load();
  EXPECT_EQ(frame.left, 100 + 362);  // 512.5 - 150, cut towards zero
  EXPECT_EQ(frame.top, 50 + 284);    // 384.5 - 100.5

  NewForm();
  frame.has_screen = false;
  // Set anew because the first load has moved the frame.
  frame.left = 7;
  frame.top = 9;
  Load();
  EXPECT_EQ(frame.left, 7);
  EXPECT_EQ(frame.top, 9);
}

}  // namespace
}  // namespace quorvex::testing
