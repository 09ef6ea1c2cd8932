// The Qt window while a real search runs: the view switch, the selection
// and the copy go through Qt's own events between the search's passes, and
// the list's view catches up with the items made current.
#include <QClipboard>
#include <algorithm>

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

// The status line as drawn: its text at each paint.
class PaintedTexts : public QObject {
 public:
  explicit PaintedTexts(QLabel& label) : label_(label) { label.installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &label_ && event->type() == QEvent::Paint) texts.push_back(T(label_.text()));
    return false;
  }
  std::vector<Text> texts;

 private:
  QLabel& label_;
};

// Passes of pending events a frame or more apart draw what they show there;
// passes close together may leave the drawing to a later one. Once the run
// is over, the event loop draws the final status.
TEST_F(LiveSearchTest, TheStatusLineIsDrawnAtSlowPassesAndWithTheFinalStatus) {
  MakeManyFiles(1200);
  for (const int pause_ms : {0, 20}) {
    PaintedTexts painted(*ui().Status);
    std::vector<Text> at_passes;
    {
      EachEventPass pass([&] {
        at_passes.push_back(StatusText());
        QTest::qSleep(pause_ms);
      });
      Search(Many(), u"*");
    }
    const std::vector<Text> during = painted.texts;
    QCoreApplication::processEvents();
    ASSERT_EQ(ui().List3->Count(), 1200) << pause_ms;
    ASSERT_FALSE(painted.texts.empty()) << pause_ms;
    EXPECT_EQ(painted.texts.back(), StatusText()) << pause_ms;
    if (pause_ms == 0) continue;
    for (const Text& shown : at_passes) {
      EXPECT_NE(std::find(during.begin(), during.end(), shown), during.end())
          << Q(shown).toStdString() << " not drawn at its pass";
    }
  }
}

}  // namespace
}  // namespace quorvex::testing
