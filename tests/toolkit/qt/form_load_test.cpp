// The load with its command-line argument and its two hooks.
#include "tests/toolkit/qt/window_fixture.h"

namespace quorvex::testing {
namespace {

// Checks what a load leaves behind: the path in Verz, the path of DirBox, the messages shown and
// what the hooks saw. SetUp loads nothing here, so each test first prepares its directories, and
// its hooks where it has them, and only then loads. Hooks have to be set before the load, because
// the load is what runs them.
class FormLoadTest : public WindowTest {
 protected:
  Text start_directory() { return ui().DirBox->Path(); }  // before the load
};

TEST_F(FormLoadTest, AnArgumentNamingADirectoryIsTakenAsTheDirectoryListRendersIt) {
  tree.MakeDir("briefe/alt");
  Load(tree.Drive("briefe") + u"\\.\\alt\\");
  EXPECT_EQ(Verz(), tree.Drive("briefe/alt"));
  EXPECT_EQ(ui().DirBox->Path(), tree.Drive("briefe/alt"));
  EXPECT_EQ(form->logic().CommandLineArgument(), tree.Drive("briefe") + u"\\.\\alt\\");
}

TEST_F(FormLoadTest, AnArgumentThatNamesNoDirectoryLeavesTheStartDirectoryWithoutAMessage) {
  tree.MakeDir("briefe");
  const Text start = start_directory();
  for (const Text& argument :
       {Text(u"\"") + tree.Drive("briefe") + u"\"", Text(u"   "), Text(u"x"), tree.Drive("gone")}) {
    SCOPED_TRACE(Utf8Encode(argument));
    // A fresh window for each argument, so that no earlier load decides the result. All four share
    // messages, which lets the one check after the loop cover them.
    WindowTest::form = std::make_unique<Form1Window>(fs, messages, opener);
    Load(argument);
    EXPECT_EQ(Verz(), start);
    EXPECT_EQ(Results(), std::vector<Text>{texts::kPlaceholder});
  }
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(FormLoadTest, ADirectoryOnAnotherDriveEndsAsThatDrivesCurrentDirectory) {
  tree.MakeDir("d/x/y");
  // With d:\x made current first, the argument d:\x\y ends one level higher, at d:\x.
  ASSERT_TRUE(fs.MakeCurrent(u"d:\\x"));
  Load(u"d:\\x\\y");
  EXPECT_EQ(Verz(), u"d:\\x");
  EXPECT_EQ(form->logic().LastDrive, u"d:");
}

TEST_F(FormLoadTest, TheSettingsHookRunsLastOnAnIdleWindowAndTheCheckCanEndTheProgram) {
  bool idle_when_loading_settings = false;
  Form1Hooks hooks;
  hooks.LoadSettings = [&] {
    idle_when_loading_settings = form->logic().StopFlag == -1 && StatusText() == u"Fertig" &&
                                 form->isVisible() && Results().size() == 1;
  };
  form->logic().SetHooks(hooks);
  Load();
  EXPECT_TRUE(idle_when_loading_settings);

  Form1Window refused(fs, messages, opener);
  Form1Hooks check;
  check.IntegrityCheck = [] { return false; };
  check.LoadSettings = [] { ADD_FAILURE() << "settings read after a failed check"; };
  refused.logic().SetHooks(check);
  EXPECT_FALSE(refused.logic().Form_Load(u""));
  EXPECT_FALSE(refused.isVisible());
  EXPECT_EQ(refused.logic().Loaded, 0);
}

}  // namespace
}  // namespace quorvex::testing
