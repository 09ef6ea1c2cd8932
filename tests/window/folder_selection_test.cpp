// Verz, the drive list and the directory list kept in agreement, on a file
// system with three drives (c: "/", d: and e: in the test's tree), and
// PathExists.
#include <unistd.h>

#include "tests/window/logic_fixture.h"

namespace quorvex::testing {
namespace {

class FolderSelectionTest : public LogicTest {
 protected:
  void SetUp() override {
    tree.MakeDir("d/x/y");
    tree.MakeDir("sub/deeper");
    tree.Write("file.txt", "");
    Load();
  }
  Text CurrentOf(char16_t drive) {
    Result<Text> current = fs.CurrentDirectory(drive);
    return current ? *current : u"(unreadable)";
  }
  Text DriveShown() { return ui().LWBox.Value().substr(0, 2); }
  void Paste(const Text& text) { ui().Verz.PasteOver(text); }
  // The user picks a line of the drive list: c: d: e: in this order.
  void PickDrive(int row) { ui().LWBox.Pick(row); }
};

TEST_F(FolderSelectionTest, PathExistsAcceptsEnterableDirectoriesAndLeavesTheCurrentOnesAlone) {
  ASSERT_TRUE(fs.MakeCurrent(u"d:\\x"));
  const Text c_before = CurrentOf(u'c');
  struct Case {
    Text path;
    int16_t expected;
  };
  const Case cases[] = {
      {tree.Drive(""), -1},
      {tree.Drive("sub") + u"\\", -1},
      {u"d:\\x\\y", -1},
      {u"D:\\X", 0},  // names are compared exactly
      {u"D:\\x", -1},
      {u"d:y", -1},  // relative to the drive's current directory
      {u"d:", -1},
      {tree.Drive("file.txt"), 0},
      {tree.Drive("gone"), 0},
      {u"\\\\server\\share", 0},
      {u"q:\\", 0},
      {u"1:\\", 0},
      {u"c:/tmp", 0},
      {Utf8Decode(tree.Posix("sub")), 0},  // POSIX form is Verz's business, not this test's
      {u"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8Encode(c.path));
    EXPECT_EQ(form->PathExists(c.path), c.expected);
    EXPECT_EQ(CurrentOf(u'c'), c_before);
    EXPECT_EQ(CurrentOf(u'd'), u"d:\\x");
  }
  EXPECT_TRUE(messages.shown.empty());
}

// Another drive: the lists move there and Verz ends on that drive's current
// directory; the same path again, now on the same drive, is taken as it is.
TEST_F(FolderSelectionTest, APathOnAnotherDriveMovesTheListsToThatDrivesCurrentDirectory) {
  ASSERT_TRUE(fs.MakeCurrent(u"d:\\x"));
  ASSERT_EQ(DriveShown(), u"c:");

  Paste(u"d:\\x\\y");
  EXPECT_EQ(DriveShown(), u"d:");
  EXPECT_EQ(ui().DirBox.Path(), u"d:\\x");
  EXPECT_EQ(Verz(), u"d:\\x");
  EXPECT_EQ(form->LastDrive, u"d:");

  Paste(u"d:\\x\\y");
  EXPECT_EQ(ui().DirBox.Path(), u"d:\\x\\y");
  EXPECT_EQ(Verz(), u"d:\\x\\y");
  EXPECT_EQ(CurrentOf(u'd'), u"d:\\x");
  EXPECT_TRUE(messages.shown.empty());
}

// The same drive: the typed text stands until it names a directory, which
// the directory list then shows and writes back as it renders it.
TEST_F(FolderSelectionTest, TypingOnTheSameDriveMovesTheDirectoryListOnceThePathExists) {
  SetVerz(tree.Drive(""));
  ASSERT_EQ(ui().DirBox.Path(), tree.Drive(""));
  ui().Verz.PressKeyWithoutText();  // End
  ui().Verz.Type(u"\\su");
  EXPECT_EQ(ui().DirBox.Path(), tree.Drive(""));
  EXPECT_EQ(Verz(), tree.Drive("") + u"\\su");
  ui().Verz.Type(u"b");
  EXPECT_EQ(ui().DirBox.Path(), tree.Drive("sub"));
  EXPECT_EQ(Verz(), tree.Drive("sub"));

  Text upper = tree.Drive("sub/deeper");
  upper[0] = u'C';
  SetVerz(upper);
  EXPECT_EQ(ui().DirBox.Path(), tree.Drive("sub/deeper"));
  EXPECT_EQ(Verz(), tree.Drive("sub/deeper"));  // rendered with a lower-case drive
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(FolderSelectionTest, OpeningAnEntryOfTheDirectoryListWritesItsPathIntoVerz) {
  SetVerz(tree.Drive("sub"));
  ui().DirBox.Open(tree.Drive("sub/deeper"));
  EXPECT_EQ(ui().DirBox.Path(), tree.Drive("sub/deeper"));
  EXPECT_EQ(Verz(), tree.Drive("sub/deeper"));

  ui().DirBox.Open(tree.Drive("sub"));  // up again by the ancestor entry
  EXPECT_EQ(Verz(), tree.Drive("sub"));
  EXPECT_EQ(DriveShown(), u"c:");
}

TEST_F(FolderSelectionTest, PickingADriveOpensItsCurrentDirectory) {
  ASSERT_TRUE(fs.MakeCurrent(u"e:\\"));
  PickDrive(2);  // e:
  EXPECT_EQ(ui().LWBox.Value(), u"e: [" + Utf8Decode(tree.Posix("e")) + u"]");
  EXPECT_EQ(ui().DirBox.Path(), u"e:\\");
  EXPECT_EQ(Verz(), u"e:\\");
  EXPECT_EQ(form->LastDrive, u"e:");
  EXPECT_TRUE(messages.shown.empty());
}

// A drive whose root has gone cannot be read: one message, and the list goes
// back to the last drive that worked.
TEST_F(FolderSelectionTest, AnUnreadableDriveIsRefusedWithAMessageAndTheListGoesBack) {
  tree.Remove("d");
  PickDrive(1);  // d:
  EXPECT_EQ(messages.Texts(),
            std::vector<Text>{u"BÄH! - Das Laufwerk mag ich nicht! ...oder es mag mich nicht :)"});
  EXPECT_EQ(messages.shown[0].buttons, MessageButtons::kOk);
  EXPECT_EQ(DriveShown(), u"c:");
  EXPECT_EQ(form->LastDrive, u"c:");
  EXPECT_EQ(ui().DirBox.Path(), CurrentOf(u'c'));
  EXPECT_EQ(Verz(), CurrentOf(u'c'));
}

// The same through the file-system layer's fault, for a drive that is there
// but cannot be read; and when LastDrive has become unreadable as well, the
// list goes to c:.
TEST_F(FolderSelectionTest, WhenTheFallbackFailsTooTheDriveListGoesToC) {
  PickDrive(2);  // e:, which works
  ASSERT_EQ(form->LastDrive, u"e:");
  fs.Add({FsOperation::kCurrentDirectory, u"d:", 71});
  fs.Add({FsOperation::kCurrentDirectory, u"e:", 71});

  PickDrive(1);                          // d:
  EXPECT_EQ(messages.shown.size(), 2u);  // d:, then e: on the way back
  EXPECT_EQ(DriveShown(), u"c:");
  EXPECT_EQ(form->LastDrive, u"c:");
  EXPECT_EQ(ui().DirBox.Path(), CurrentOf(u'c'));
  EXPECT_EQ(Verz(), CurrentOf(u'c'));
}

TEST_F(FolderSelectionTest, AnAbsolutePosixPathBecomesItsDriveForm) {
  SetVerz(Utf8Decode(tree.Posix("sub/deeper")));
  EXPECT_EQ(Verz(), tree.Drive("sub/deeper"));
  EXPECT_EQ(ui().DirBox.Path(), tree.Drive("sub/deeper"));

  const Text missing = Utf8Decode(tree.Posix("gone"));
  SetVerz(missing);
  EXPECT_EQ(Verz(), missing);
  EXPECT_EQ(ui().DirBox.Path(), tree.Drive("sub/deeper"));
  EXPECT_TRUE(messages.shown.empty());
}

// A click into Verz and every key-down in it synchronise too: here the
// directory Verz names comes into being only after it was typed.
TEST_F(FolderSelectionTest, AClickOrAKeyInVerzSynchronisesAndChangesNothingWhenInAgreement) {
  SetVerz(tree.Drive("later"));
  EXPECT_EQ(ui().DirBox.Path(), CurrentOf(u'c'));
  tree.MakeDir("later");
  ui().Verz.ClickIn();
  EXPECT_EQ(ui().DirBox.Path(), tree.Drive("later"));

  SetVerz(tree.Drive("later2"));
  tree.MakeDir("later2");
  ui().Verz.PressKeyWithoutText();  // Left
  EXPECT_EQ(ui().DirBox.Path(), tree.Drive("later2"));

  int changes = 0;
  for (std::function<void()>* event :
       {&ui().DirBox.Change, &ui().LWBox.Change, &ui().Verz.Change}) {
    *event = [&changes, previous = *event] {
      ++changes;
      if (previous) previous();
    };
  }
  ui().Verz.ClickIn();
  ui().Verz.PressKeyWithoutText();  // Right
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(Verz(), tree.Drive("later2"));
}

// Until a drive change has worked, LastDrive is c:, wherever the window
// started.
TEST(FolderSelectionStart, AFailedFirstDriveChangeReturnsToCWhateverDriveTheWindowStartedOn) {
  TempTree tree;
  tree.MakeDir("d/x");
  tree.MakeDir("e");
  char before[4096];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  ASSERT_EQ(chdir(tree.Posix("d/x").c_str()), 0);
  PosixFileSystem fs({{u'c', "/"}, {u'd', tree.Posix("d")}, {u'e', tree.Posix("e")}});
  ScriptedMessages messages;
  RecordingOpener opener;
  MemoryFrame frame;
  MemoryControls ui(fs);
  Form1 form(fs, ui.Controls(), frame, messages, opener);
  ASSERT_EQ(chdir(before), 0);

  ASSERT_TRUE(form.Form_Load(u""));
  EXPECT_EQ(ui.LWBox.Value().substr(0, 2), u"d:");
  EXPECT_EQ(ui.DirBox.Path(), u"d:\\x");
  EXPECT_EQ(ui.Verz.text, u"d:\\x");
  EXPECT_EQ(form.LastDrive, u"c:");

  tree.Remove("e");
  ui.LWBox.Pick(2);  // e:
  EXPECT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(ui.LWBox.Value().substr(0, 2), u"c:");
}

}  // namespace
}  // namespace quorvex::testing
