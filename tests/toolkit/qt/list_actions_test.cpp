// The list actions through Qt: the open action's file URL, the copy through
// the focused Zwischenablage to Qt's clipboard, and the bytes the system's
// clipboard receives.
#include <sys/stat.h>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>

#include "tests/toolkit/qt/window_fixture.h"
#include "toolkit/qt/result_actions.h"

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

// The text boxes' own copy writes an escaped name byte back as itself, as
// the lists' copy does: by its keys and by its context menu, and so does
// its cut.
TEST_F(ListActionsTest, TheTextBoxesCopyEscapedNameBytesBackAsThemselves) {
  const QString name = QStringLiteral("c:\\caf") + QChar(0xDC00 + 0xE9) + QStringLiteral("\\grüße");
  const QByteArray bytes(
      "c:\\caf\xE9\\gr\xC3\xBC\xC3\x9F"
      "e");
  const auto clipboard_bytes = [] {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data ? data->data(QStringLiteral("text/plain")) : QByteArray();
  };
  struct Case {
    LimitedLineEdit* box;
    std::function<void(LimitedLineEdit&)> copy;
    bool cuts;
  };
  const auto context_menu_entry = [](QKeySequence::StandardKey entry) {
    return [entry](LimitedLineEdit& box) {
      QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5),
                                box.mapToGlobal(QPoint(5, 5)));
      QCoreApplication::sendEvent(&box, &request);
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(menu, nullptr);
      QAction* chosen = nullptr;
      for (QAction* action : menu->actions()) {
        const QString key = QKeySequence(entry).toString(QKeySequence::NativeText);
        if (action->text().endsWith(u'\t' + key)) chosen = action;
      }
      ASSERT_NE(chosen, nullptr);
      menu->setActiveAction(chosen);
      QTest::keyClick(menu, Qt::Key_Return);
    };
  };
  const Case cases[] = {
      {ui().Verz, [](LimitedLineEdit& b) { QTest::keyClick(&b, Qt::Key_C, Qt::ControlModifier); },
       false},
      {ui().Verz,
       [](LimitedLineEdit& b) { QTest::keyClick(&b, Qt::Key_Insert, Qt::ControlModifier); }, false},
      {ui().Mask, [](LimitedLineEdit& b) { QTest::keyClick(&b, Qt::Key_X, Qt::ControlModifier); },
       true},
      {ui().Text, context_menu_entry(QKeySequence::Copy), false},
      {ui().Text, context_menu_entry(QKeySequence::Cut), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box->objectName().toStdString());
    SetClipboard(QStringLiteral("vorher"));
    c.box->SetText(name);
    c.box->setFocus();
    c.box->selectAll();
    c.copy(*c.box);
    EXPECT_EQ(clipboard_bytes(), bytes);
    EXPECT_EQ(c.box->text(), c.cuts ? QString() : name);
  }
}

// What is selected in a text box is offered to other programs on X11 the
// same way: the middle button pastes the name's bytes. Runs on a real
// display only.
TEST_F(ListActionsTest, TheTextBoxesOfferTheirSelectionWithEscapedNameBytesAsThemselves) {
  if (!QGuiApplication::clipboard()->supportsSelection()) GTEST_SKIP() << "needs X11";
  ui().Verz->SetText(QStringLiteral("c:\\caf") + QChar(0xDC00 + 0xE9));
  ui().Verz->setFocus();
  QTest::keyClick(ui().Verz, Qt::Key_A, Qt::ControlModifier);
  const QMimeData* offered = QGuiApplication::clipboard()->mimeData(QClipboard::Selection);
  ASSERT_NE(offered, nullptr);
  EXPECT_EQ(offered->data(QStringLiteral("text/plain")), QByteArray("c:\\caf\xE9"));
}

// The menu that a request opened, or nullptr.
QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

std::vector<QString> Entries(QMenu& menu) {
  std::vector<QString> entries;
  for (QAction* action : menu.actions()) entries.push_back(action->text());
  return entries;
}

// Chooses the entry of the open menu with the keyboard, through the menu's
// own handling (which closes it).
void Choose(const QString& entry) {
  QMenu* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  for (QAction* action : menu->actions()) {
    if (action->text() != entry) continue;
    menu->setActiveAction(action);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_EQ(OpenMenu(), nullptr);
    return;
  }
  FAIL() << "no entry " << entry.toStdString();
}

class ResultMenuTest : public ListActionsTest {
 protected:
  void SetUp() override {
    ListActionsTest::SetUp();
    tree.Write("daten/brief.txt", "");
    tree.Write("daten/paket.zip", "");
    FillResults(
        {tree.Drive("daten/brief.txt"), tree.Drive("daten/paket.zip") + u"/a/b.txt", u"c:\\c.txt"});
  }
  void TearDown() override {
    while (QMenu* menu = OpenMenu()) menu->close();
  }
  QPoint RowCentre(int row) {
    return ui().List3->visualRect(ui().List3->model()->index(row, 0)).center();
  }
  // The button as the system delivers it, then the menu request that the
  // window makes of it.
  void RightClick(int row) {
    QWidget* viewport = ui().List3->viewport();
    QTest::mouseClick(viewport, Qt::RightButton, {}, RowCentre(row));
    QContextMenuEvent request(QContextMenuEvent::Mouse, RowCentre(row),
                              viewport->mapToGlobal(RowCentre(row)));
    QCoreApplication::sendEvent(viewport, &request);
  }
  QUrl Url(const std::string& relative) {
    return QUrl::fromLocalFile(QString::fromStdString(tree.Posix(relative)));
  }
};

TEST_F(ResultMenuTest, ARightClickOffersTheFourEntriesAndOpensWhatItWasMadeOn) {
  RightClick(1);
  ASSERT_NE(OpenMenu(), nullptr);
  EXPECT_EQ(
      Entries(*OpenMenu()),
      (std::vector<QString>{QStringLiteral("Öffnen"), QStringLiteral("Ordner öffnen"), QString(),
                            QStringLiteral("Kopieren"), QStringLiteral("Alles markieren")}));
  Choose(QStringLiteral("Öffnen"));
  RightClick(0);
  Choose(QStringLiteral("Ordner öffnen"));
  RightClick(1);
  Choose(QStringLiteral("Ordner öffnen"));  // the folder of the archive
  QUrl folder = Url("daten");
  folder.setPath(folder.path() + u'/');
  EXPECT_EQ(OpenedUrls(), (std::vector<QUrl>{Url("daten/paket.zip"), folder, folder}));
}

TEST_F(ResultMenuTest, CopyAndSelectAllDoWhatTheirKeysDo) {
  RightClick(2);
  Choose(QStringLiteral("Alles markieren"));
  EXPECT_EQ(ui().List3->SelectedRows(), (std::vector<int>{0, 1, 2}));
  ui().List3->selectionModel()->clearSelection();
  Select(*ui().List3, {0, 2});
  RightClick(2);  // on a selected item: the selection stays
  EXPECT_EQ(ui().List3->SelectedRows(), (std::vector<int>{0, 2}));
  Choose(QStringLiteral("Kopieren"));
  EXPECT_EQ(Clipboard(), Q(tree.Drive("daten/brief.txt")) + QStringLiteral("\r\nc:\\c.txt\r\n"));
  EXPECT_EQ(StatusText(), u"Dateinamen kopiert.");
  EXPECT_EQ(form->focusWidget(), ui().Zwischenablage);
}

// The keyboard opens the menu below the current item: Shift+F10 here, and
// the Menu key through the request the platform makes of it. No key reaches
// the list's own key handling as a code.
TEST_F(ResultMenuTest, ShiftF10AndTheMenuKeyOpenTheMenuAtTheCurrentItem) {
  ui().List3->setFocus();
  ui().List3->MakeCurrent(1);
  ui().List3->Refresh();
  std::vector<int> codes;
  QObject::connect(ui().List3, &ItemList::KeyPress, [&codes](int code) { codes.push_back(code); });
  QTest::keyClick(ui().List3, Qt::Key_F10, Qt::ShiftModifier);
  ASSERT_NE(OpenMenu(), nullptr);
  const QRect row = ui().List3->visualRect(ui().List3->model()->index(1, 0));
  const QPoint at = ui().List3->viewport()->mapFromGlobal(OpenMenu()->pos());
  EXPECT_TRUE(at.y() >= row.top() && at.y() <= row.bottom() + 1) << at.y();
  Choose(QStringLiteral("Öffnen"));
  EXPECT_EQ(OpenedUrls(), std::vector<QUrl>{Url("daten/paket.zip")});

  QContextMenuEvent menu_key(QContextMenuEvent::Keyboard, QPoint(1, 1),
                             ui().List3->mapToGlobal(QPoint(1, 1)));
  QCoreApplication::sendEvent(ui().List3, &menu_key);
  ASSERT_NE(OpenMenu(), nullptr);
  Choose(QStringLiteral("Alles markieren"));
  EXPECT_EQ(ui().List3->SelectedRows(), (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(codes.empty());
}

TEST_F(ResultMenuTest, TheDisabledListAndTheErrorLogHaveNoMenu) {
  ui().List3->setEnabled(false);
  QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(1, 1), QPoint(1, 1));
  QCoreApplication::sendEvent(ui().List3, &request);
  EXPECT_EQ(OpenMenu(), nullptr);
  QTest::mouseClick(ui().Ansicht[1], Qt::LeftButton);
  ui().ErrLog->Append(QStringLiteral("c:\\x.txt\tZugriff verweigert"));
  ui().ErrLog->Refresh();
  QCoreApplication::sendEvent(ui().ErrLog, &request);
  EXPECT_EQ(OpenMenu(), nullptr);
  EXPECT_TRUE(opener.opened.empty());
}

// A drag offers each file once (an entry as its archive) and the items as
// the copy writes them.
TEST_F(ResultMenuTest, ADragOffersTheSelectedFilesAndTheirLines) {
  ItemList& list = *ui().List3;
  EXPECT_TRUE(list.dragEnabled());
  EXPECT_TRUE(list.model()->flags(list.model()->index(0, 0)) & Qt::ItemIsDragEnabled);
  const QString zip = Q(tree.Drive("daten/paket.zip"));
  const QString odd = Q(tree.Drive("daten")) + QStringLiteral("\\caf") + QChar(0xDC00 + 0xE9);
  const auto file_of = [](const QString& item) -> std::optional<QUrl> {
    if (item.startsWith(QStringLiteral("x:"))) return std::nullopt;
    return QUrl(QStringLiteral("file:///") + item.section(u'/', 0, 0).toHtmlEscaped());
  };
  std::unique_ptr<QMimeData> data(
      ResultsDragData({zip + QStringLiteral("/a.txt"), zip + QStringLiteral("/b.txt"),
                       QStringLiteral("x:\\weg"), odd},
                      file_of));
  EXPECT_EQ(data->urls(), (QList<QUrl>{*file_of(zip), *file_of(odd)}));
  EXPECT_EQ(data->data(QStringLiteral("text/plain")),
            QByteArray::fromStdString(Utf8Encode(T(zip))) + "/a.txt\r\n" +
                QByteArray::fromStdString(Utf8Encode(T(zip))) + "/b.txt\r\nx:\\weg\r\n" +
                QByteArray::fromStdString(Utf8Encode(T(odd))) + "\r\n");
  EXPECT_TRUE(data->data(QStringLiteral("text/plain")).endsWith("caf\xE9\r\n"));
}

// Where the desktop has no open action, a double-click would fail unseen:
// the user is told why. With one, the open is the desktop's and says
// nothing. A PATH without xdg-open is a desktop without it. Runs on a real
// display only (the offscreen platform has no open action at all).
TEST(DesktopOpenTest, WithoutXdgOpenTheUserIsToldThatNothingCanOpenThings) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs X11";
  TempTree tree;
  tree.Write("brief.txt", "Hallo");
  tree.MakeDir("leer");
  tree.Write("mit/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/geoeffnet\"\n");
  ASSERT_EQ(::chmod(tree.Posix("mit/xdg-open").c_str(), 0755), 0);
  const QByteArray path = qgetenv("PATH");
  ScriptedMessages messages;
  QtDesktopOpener opener(&messages);
  const QUrl url = FileUrl(tree.Posix("brief.txt"));

  qputenv("PATH", QByteArray::fromStdString(tree.Posix("leer")));
  opener.Open(tree.Posix("brief.txt"));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text,
            u"Die Datei kann nicht geöffnet werden: Es ist kein Programm zum "
            u"Öffnen eingerichtet (xdg-open fehlt).");
  EXPECT_EQ(messages.shown[0].title, u"Quorvex");
  EXPECT_EQ(messages.shown[0].buttons, MessageButtons::kOk);

  qputenv("PATH", QByteArray::fromStdString(tree.Posix("mit")) + ":" + path);
  opener.Open(tree.Posix("brief.txt"));
  qputenv("PATH", path);
  EXPECT_EQ(messages.shown.size(), 1u);
  QFile opened(QString::fromStdString(tree.Posix("mit/geoeffnet")));
  for (int waited = 0; waited < 100 && !opened.exists(); ++waited) QTest::qWait(50);
  ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
  EXPECT_EQ(opened.readAll(), url.toEncoded());
}

}  // namespace
}  // namespace quorvex::testing
