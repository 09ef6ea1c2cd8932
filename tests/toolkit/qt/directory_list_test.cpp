// The directory list's own entries, opened as the user opens them in Qt:
// a double-click, or Enter on the current entry.
#include "tests/toolkit/qt/window_fixture.h"

namespace quorvex::testing {
namespace {

class DirectoryListWidgetTest : public WindowTest {
 protected:
  void SetUp() override {
    tree.MakeDir("sub/deeper");
    Load();
  }
  Text DriveShown() { return ui().LWBox->Value().substr(0, 2); }
};

TEST_F(DirectoryListWidgetTest, OpeningAnEntryOfTheDirectoryListWritesItsPathIntoVerz) {
  SetVerz(tree.Drive("sub"));
  QListWidgetItem* deeper = ui().DirBox->findItems(QStringLiteral("deeper"), Qt::MatchExactly)[0];
  DoubleClick(*ui().DirBox, ui().DirBox->visualItemRect(deeper).center());
  EXPECT_EQ(ui().DirBox->Path(), tree.Drive("sub/deeper"));
  EXPECT_EQ(Verz(), tree.Drive("sub/deeper"));

  // Up again by the ancestor entry, with the keyboard.
  const QList<QListWidgetItem*> up =
      ui().DirBox->findItems(QStringLiteral("sub"), Qt::MatchExactly);
  ui().DirBox->setCurrentItem(up[0]);
  QTest::keyClick(ui().DirBox, Qt::Key_Return);
  EXPECT_EQ(Verz(), tree.Drive("sub"));
  EXPECT_EQ(DriveShown(), u"c:");
}

}  // namespace
}  // namespace quorvex::testing
