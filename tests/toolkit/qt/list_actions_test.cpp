// Opening a result, copying the selected lines through Zwischenablage to the
// clipboard, and selecting all lines, in both lists.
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

TEST_F(ListActionsTest, ADoubleClickOpensTheFileOrTheArchiveThatHoldsTheEntry) {
  tree.Write("daten/brief.txt", "");
  tree.Write("daten/paket.zip", "");
  const Text brief = tree.Drive("daten/brief.txt");
  const Text zip = tree.Drive("daten/paket.zip");
  FillResults({brief, zip + u"/briefe/info.txt", zip + u"/x/", u"d:\\innen.txt"});

  std::vector<QUrl> expected{
      QUrl::fromLocalFile(QString::fromStdString(tree.Posix("daten/brief.txt"))),
      QUrl::fromLocalFile(QString::fromStdString(tree.Posix("daten/paket.zip"))),
      QUrl::fromLocalFile(QString::fromStdString(tree.Posix("daten/paket.zip"))),
      QUrl::fromLocalFile(QString::fromStdString(tree.Posix("d/innen.txt")))};
  for (int row = 0; row < 4; ++row) {
    DoubleClick(*ui().List3, ui().List3->visualRect(ui().List3->model()->index(row, 0)).center());
  }
  EXPECT_EQ(opener.opened, expected);
  EXPECT_TRUE(messages.shown.empty());
}

// Names that are not UTF-8 keep their bytes on the way to the desktop.
TEST_F(ListActionsTest, AnEscapedNameByteReachesTheOpenActionAsItself) {
  const Text name = tree.Drive("") + u"\\caf" + Text(1, char16_t(0xDC00 + 0xE9)) + u".txt";
  FillResults({name});
  DoubleClick(*ui().List3, ui().List3->visualRect(ui().List3->model()->index(0, 0)).center());
  ASSERT_EQ(opener.opened.size(), 1u);
  EXPECT_EQ(opener.opened[0].toEncoded(),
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

TEST_F(ListActionsTest, CtrlAThenCtrlCCopiesEveryLineOfTheErrorLogWithItsTab) {
  QTest::mouseClick(ui().Ansicht[1], Qt::LeftButton);
  ui().ErrLog->Append(QStringLiteral("c:\\x.txt\tZugriff verweigert"));
  ui().ErrLog->Append(QStringLiteral("c:\\y.txt\tDatei nicht gefunden"));
  ui().ErrLog->Refresh();
  ui().ErrLog->MakeCurrent(0);
  Key(*ui().ErrLog, Qt::Key_A);
  EXPECT_EQ(ui().ErrLog->SelectedRows(), (std::vector<int>{0, 1}));
  EXPECT_EQ(ui().ErrLog->CurrentRow(), 0);  // nothing else changes
  const std::vector<Text> statuses = StatusDuringCopy(*ui().ErrLog);
  EXPECT_EQ(Clipboard(),
            QStringLiteral("c:\\x.txt\tZugriff verweigert\r\nc:\\y.txt\tDatei nicht gefunden\r\n"));
  EXPECT_EQ(statuses.back(), u"Dateinamen kopiert.");
}

// With nothing selected the box ends empty; a text box copies nothing from
// an empty selection, so the clipboard keeps what it had.
TEST_F(ListActionsTest, CtrlCWithNothingSelectedEmptiesTheBoxAndShowsBothTexts) {
  FillResults({u"c:\\a.txt"});
  SetClipboard(QStringLiteral("vorher"));
  const std::vector<Text> statuses = StatusDuringCopy(*ui().List3);
  EXPECT_EQ(statuses,
            (std::vector<Text>{u"Bitte warten - Kopiere Dateinamen...", u"Dateinamen kopiert."}));
  EXPECT_EQ(ui().Zwischenablage->Text(), QString());
  EXPECT_EQ(Clipboard(), QStringLiteral("vorher"));
}

TEST_F(ListActionsTest, OtherControlKeysAndADisabledListDoNothing) {
  FillResults({u"c:\\a.txt", u"c:\\b.txt"});
  Select(*ui().List3, {1});
  SetClipboard(QStringLiteral("vorher"));
  for (Qt::Key key : {Qt::Key_V, Qt::Key_X, Qt::Key_Z}) Key(*ui().List3, key);
  QTest::keyClick(ui().List3, Qt::Key_Insert, Qt::ControlModifier);  // no copy of its own
  EXPECT_EQ(Clipboard(), QStringLiteral("vorher"));
  EXPECT_EQ(StatusText(), u"Fertig");
  EXPECT_EQ(ui().List3->SelectedRows(), std::vector<int>{1});
  EXPECT_EQ(Results().size(), 2u);

  // The placeholder in the disabled list can be neither opened nor copied.
  FillResults({texts::kPlaceholder});
  ui().List3->setEnabled(false);
  Key(*ui().List3, Qt::Key_A);
  Key(*ui().List3, Qt::Key_C);
  DoubleClick(*ui().List3, ui().List3->visualRect(ui().List3->model()->index(0, 0)).center());
  EXPECT_EQ(Clipboard(), QStringLiteral("vorher"));
  EXPECT_EQ(StatusText(), u"Fertig");
  EXPECT_TRUE(opener.opened.empty());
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

TEST_F(ListActionsTest, ThirtyThousandSelectedLinesCopyWhole) {
  std::vector<Text> items;
  QString expected;
  for (int i = 0; i < 30000; ++i) {
    items.push_back(u"c:\\daten\\ordner\\datei" + DecimalText(i) + u".txt");
    expected += Q(items.back()) + QStringLiteral("\r\n");
  }
  FillResults(items);
  Key(*ui().List3, Qt::Key_A);
  Key(*ui().List3, Qt::Key_C);
  EXPECT_EQ(Clipboard(), expected);
}

}  // namespace
}  // namespace quorvex::testing
