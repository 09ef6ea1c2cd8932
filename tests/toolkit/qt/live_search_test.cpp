// The Qt window while a real search runs: the view switch, the selection
// and the copy go through Qt's own events between the search's passes, and
// the list's view catches up with the items made current.
#include <QClipboard>

#include "tests/toolkit/qt/window_fixture.h"

namespace quorvex::testing {
namespace {

class LiveSearchTest : public WindowTest {
 protected:
  void SetUp() override { Load(); }
  // Files enough for several passes of pending events (one per 257 entries).
  void MakeManyFiles(int count) {
    for (int i = 0; i < count; ++i) tree.Write("many/f" + std::to_string(i) + ".txt", "");
  }
  Text Many() { return tree.Drive("many"); }
};

// While a search runs the user can switch the view, select and copy; the
// new items become current without touching the selection, and the search
// goes on to its end.
TEST_F(LiveSearchTest, TheViewSwitchSelectionAndCopyWorkWhileTheSearchGoesOn) {
  MakeManyFiles(1200);
  std::vector<Text> copied;
  int rows_at_copy = 0;
  AtEventPass(2, [&] {
    QTest::mouseClick(ui().Ansicht[1], Qt::LeftButton);
    QTest::mouseClick(ui().Ansicht[0], Qt::LeftButton);
    ui().List3->Refresh();  // the user selects among what has been shown
    ui().List3->selectionModel()->select(ui().List3->model()->index(0, 0),
                                         QItemSelectionModel::Select);
    rows_at_copy = ui().List3->Count();
    QTest::keyClick(ui().List3, Qt::Key_C, Qt::ControlModifier);
    const QString text = QGuiApplication::clipboard()->text();
    copied.push_back(T(text));
  });
  Search(Many(), u"*");

  EXPECT_GT(rows_at_copy, 0);
  EXPECT_EQ(copied, std::vector<Text>{T(ui().List3->ItemAt(0)) + u"\r\n"});
  EXPECT_EQ(ui().List3->Count(), 1200);
  EXPECT_EQ(ui().List3->SelectedRows(), std::vector<int>{0});
  EXPECT_EQ(ui().List3->CurrentRow(), ui().List3->Count() - 1);
  EXPECT_TRUE(ui().List3->isVisible());
}

// A run too short for the list to catch up while it runs still ends with
// its last item in view, once the view has caught up.
TEST_F(LiveSearchTest, AutoTrackBringsTheLastItemIntoViewAfterShortAndLongRuns) {
  for (int files : {5, 47, 48, 600}) {
    MakeManyFiles(files);
    Search(Many(), u"*");
    ItemList& list = *ui().List3;
    ASSERT_EQ(list.Count(), files);
    QTest::qWait(3 * ItemList::kRefreshIntervalMs);
    const QRect last = list.visualRect(list.model()->index(files - 1, 0));
    EXPECT_EQ(list.CurrentRow(), files - 1) << files;
    EXPECT_TRUE(list.viewport()->rect().contains(last))
        << files << " files: row at " << last.y() << ", viewport " << list.viewport()->height();
  }
}

}  // namespace
}  // namespace quorvex::testing
