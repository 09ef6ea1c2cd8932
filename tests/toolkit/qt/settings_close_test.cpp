// The close box under Qt's event loop, with the real settings behind it.
#include <filesystem>

#include "settings/settings_file.h"
#include "tests/toolkit/qt/window_fixture.h"
#include "window/form_settings.h"

namespace quorvex::testing {
namespace {

std::string FileOf(const std::vector<std::string>& lines) {
  std::string file;
  for (const std::string& line : lines) file += line + "\r\n";
  return file;
}

class SettingsCloseTest : public WindowTest {
 protected:
  SettingsCloseTest() { tree.MakeDir("bin"); }

  // A start as the program's entry makes it, with the settings of an
  // executable at bin/quorvex in the test's tree.
  void Start() {
    settings.reset();
    form = std::make_unique<Form1Window>(fs, messages, opener);
    settings = std::make_unique<FormSettings>(form->logic(), tree.Drive("bin/quorvex"));
    form->logic().SetHooks(settings->Hooks([] { return true; }));
    ASSERT_TRUE(form->logic().Form_Load(u""));
  }
  std::string Cfg() { return ReadFileBytes(tree.Posix("bin/quorvex.cfg")); }
  void MakeManyFiles(int count) {
    for (int i = 0; i < count; ++i) tree.Write("many/f" + std::to_string(i) + ".txt", "");
  }
  Text Many() { return tree.Drive("many"); }

  std::unique_ptr<FormSettings> settings;
};

// Under the event loop as the program runs it: the close comes after the
// stop was requested and before the search has returned.
TEST_F(SettingsCloseTest, AClosedWhileTheStoppedSearchEndsHidesTheWindowSavesOnceAndEndsTheLoop) {
  MakeManyFiles(1500);
  Start();
  int saves = 0;
  Form1Hooks hooks = settings->Hooks({});
  hooks.SaveSettings = [&] {
    ++saves;
    settings->SaveSettings();
  };
  form->logic().SetHooks(hooks);

  bool accepted = false;
  bool hidden_while_ending = false;
  bool search_returned = false;
  QTimer::singleShot(0, [&] {
    AtEventPass(2, [&] {
      QTest::mouseClick(ui().Starte, Qt::LeftButton);  // stop
      accepted = form->close();
      hidden_while_ending = !form->isVisible() && form->logic().StopFlag == -1;
    });
    Search(Many(), u"*");
    search_returned = true;
  });
  // Only against a hang: the loop ends long before.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  guard.start(120'000);
  const int status = QApplication::exec();

  EXPECT_EQ(status, 0);
  EXPECT_TRUE(accepted);
  EXPECT_TRUE(hidden_while_ending);
  EXPECT_TRUE(search_returned);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(Cfg(), FileOf({Utf8Encode(Many()), "0", "*", "0", "0", "", "0", "1", "1", "1"}));
  EXPECT_LT(Results().size(), 1500u);
  EXPECT_EQ(form->logic().StopFlag, -1);
  EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace quorvex::testing
