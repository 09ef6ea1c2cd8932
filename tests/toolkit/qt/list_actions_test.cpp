// The list actions through Qt: the open action's file URL, the copy through
// the focused Zwischenablage to Qt's clipboard, and the bytes the system's
// clipboard receives.
#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>

#include "tests/toolkit/qt/window_fixture.h"

namespace quorvex::testing {
namespace {

class ListActionsTest : public WindowTest {
 protected:
  void SetUp() override { Load(); }

  void FillResults(const std::vector<Text>& items) {
    ui().List3->Clear();
    ui().List3->setEnabled(true);
    for (const Text& item : items) ui().List3->Append(Q(item));
    ui().List3->Refresh();
  }
  void Select(ItemList& list, std::initializer_list<int> rows) {
    for (int row : rows) {
      list.selectionModel()->select(list.model()->index(row, 0), QItemSelectionModel::Select);
    }
  }
  void Key(ItemList& list, Qt::Key key) { QTest::keyClick(&list, key, Qt::ControlModifier); }
  static QString Clipboard() { return QGuiApplication::clipboard()->text(); }
  static void SetClipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }

  // The status texts seen while the copy lets events run, and at its end.
  std::vector<Text> StatusDuringCopy(ItemList& list) {
    std::vector<Text> seen;
    AtEventPass(1, [&] { seen.push_back(StatusText()); });
    Key(list, Qt::Key_C);
    seen.push_back(StatusText());
    return seen;
  }
};

// Names that are not UTF-8 keep their bytes in the file URL for the desktop.
TEST_F(ListActionsTest, AnEscapedNameByteReachesTheOpenActionAsItself) {
  const Text name = tree.Drive("") + u"\\caf" + Text(1, char16_t(0xDC00 + 0xE9)) + u".txt";
  FillResults({name});
  DoubleClick(*ui().List3, ui().List3->visualRect(ui().List3->model()->index(0, 0)).center());
  ASSERT_EQ(opener.opened.size(), 1u);
  EXPECT_EQ(FileUrl(opener.opened[0]).toEncoded(),
            QByteArray("file://") +
                QByteArray::fromStdString(tree.Posix("")).toPercentEncoding("/") + "/caf%E9.txt");
}

TEST_F(ListActionsTest, CtrlCCopiesTheSelectedLinesInListOrderEachEndedByCrLf) {
  FillResults({u"c:\\a.txt", u"c:\\b.txt", u"c:\\c.txt", u"c:\\d.txt", u"c:\\e.zip/f/g.txt"});
  Select(*ui().List3, {4, 1, 3});
  ui().List3->setFocus();
  const std::vector<Text> statuses = StatusDuringCopy(*ui().List3);
  EXPECT_EQ(Clipboard(), QStringLiteral("c:\\b.txt\r\nc:\\d.txt\r\nc:\\e.zip/f/g.txt\r\n"));
  EXPECT_EQ(statuses,
            (std::vector<Text>{u"Bitte warten - Kopiere Dateinamen...", u"Dateinamen kopiert."}));
  EXPECT_EQ(form->focusWidget(), ui().Zwischenablage);
  EXPECT_EQ(ui().List3->SelectedRows(), (std::vector<int>{1, 3, 4}));
}

// A list box has no copy of its own: Ctrl+Insert, and the control keys the
// program does not use, leave the clipboard and the list alone.
TEST_F(ListActionsTest, OtherControlKeysDoNothingAndTheListHasNoCopyOfItsOwn) {
  FillResults({u"c:\\a.txt", u"c:\\b.txt"});
  Select(*ui().List3, {1});
  SetClipboard(QStringLiteral("vorher"));
  for (Qt::Key key : {Qt::Key_V, Qt::Key_X, Qt::Key_Z}) Key(*ui().List3, key);
  QTest::keyClick(ui().List3, Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(Clipboard(), QStringLiteral("vorher"));
  EXPECT_EQ(StatusText(), u"Fertig");
  EXPECT_EQ(ui().List3->SelectedRows(), std::vector<int>{1});
}

// The text reaches the clipboard as bytes: an escaped name byte as itself.
TEST_F(ListActionsTest, TheClipboardGetsEscapedNameBytesBackAsThemselves) {
  FillResults({u"c:\\caf" + Text(1, char16_t(0xDC00 + 0xE9)) + u".txt", u"c:\\grüße.txt"});
  Key(*ui().List3, Qt::Key_A);
  Key(*ui().List3, Qt::Key_C);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->data(QStringLiteral("text/plain")),
            QByteArray("c:\\caf\xE9.txt\r\nc:\\gr\xC3\xBC\xC3\x9F"
                       "e.txt\r\n"));
}

// Another program reads what the copy left on the X clipboard. Runs on a
// real display only: QT_QPA_PLATFORM=xcb, for example under xvfb-run.
TEST_F(ListActionsTest, AnotherProgramReadsTheCopiedLinesFromTheSystemClipboard) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs X11";
  const QString xclip = QStandardPaths::findExecutable(QStringLiteral("xclip"));
  if (xclip.isEmpty()) GTEST_SKIP() << "needs xclip";
  FillResults({u"c:\\caf" + Text(1, char16_t(0xDC00 + 0xE9)) + u".txt", u"c:\\grüße.txt"});
  Key(*ui().List3, Qt::Key_A);
  Key(*ui().List3, Qt::Key_C);

  QProcess reader;
  reader.start(xclip,
               {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
  QElapsedTimer waited;
  waited.start();
  while (reader.state() != QProcess::NotRunning && waited.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);  // we serve the clipboard
  }
  ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
  EXPECT_EQ(reader.readAllStandardOutput(), QByteArray("c:\\caf\xE9.txt\r\nc:\\gr\xC3\xBC\xC3\x9F"
                                                       "e.txt\r\n"));
}

}  // namespace
}  // namespace quorvex::testing
