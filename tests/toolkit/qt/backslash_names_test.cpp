// Names holding a backslash: the program carries it as U+F05C, which no font
// draws, so every list and the path box show a reverse solidus mark in its
// place, while the items, the clipboard and the open action keep what they
// always had.
#include <QClipboard>
#include <QFontMetrics>
#include <QMimeData>

#include "platform/paths.h"
#include "tests/toolkit/qt/window_fixture.h"
#include "toolkit/qt/shown_text.h"

namespace quorvex::testing {
namespace {

constexpr char16_t kEscaped = kEscapedBackslash;

class BackslashNamesTest : public WindowTest {
 protected:
  void SetUp() override {
    tree.Write("mit\\strich/a\\b.txt", "Hallo");
    Load();
  }
  // The drive form of a path of the tree, a backslash of a name escaped.
  Text Escaped(const std::string& relative) {
    return DriveFormOf(tree.Posix(relative), fs.Drives());
  }
  static QString Shown(Text text) {
    for (char16_t& c : text) {
      if (c == kEscaped) c = BackslashMark().unicode();
    }
    return Q(text);
  }
};

TEST_F(BackslashNamesTest, TheMarkIsAReverseSolidusTheWindowsFontDraws) {
  const char16_t mark = BackslashMark().unicode();
  EXPECT_TRUE(mark == 0x29F5 || mark == 0x2216) << int(mark);
  EXPECT_TRUE(QFontMetrics(ui().List3->font()).inFontUcs4(mark));
  EXPECT_TRUE(QFontMetrics(ui().Verz->font()).inFontUcs4(mark));
}

TEST_F(BackslashNamesTest, TheResultShowsTheMarkAndKeepsItsTextForCopyAndOpen) {
  const Text file = Escaped("mit\\strich/a\\b.txt");
  ASSERT_EQ(std::count(file.begin(), file.end(), kEscaped), 2);
  QString status_during;  // the walk shows where it is on the status line
  AtEventPass(1, [&] { status_during = ui().Status->text(); });
  Search(Escaped("mit\\strich"), u"*");
  EXPECT_TRUE(status_during.contains(BackslashMark())) << status_during.toStdString();
  EXPECT_FALSE(status_during.contains(QChar(kEscaped)));
  ASSERT_EQ(Results(), std::vector<Text>{file});  // the item as it was
  ItemList& list = *ui().List3;
  list.Refresh();
  EXPECT_EQ(list.model()->index(0, 0).data(Qt::DisplayRole).toString(), Shown(file));

  list.setFocus();
  QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain")),
            QByteArray::fromStdString(Utf8Encode(file) + "\r\n"));

  DoubleClick(list, list.visualRect(list.model()->index(0, 0)).center());
  ASSERT_EQ(opener.opened.size(), 1u);
  EXPECT_EQ(OpenedUrls()[0],
            QUrl::fromLocalFile(QString::fromStdString(tree.Posix("mit\\strich/a\\b.txt"))));
}

TEST_F(BackslashNamesTest, VerzAndTheDirectoryListShowTheMarkAndTheProgramReadsTheName) {
  const Text directory = Escaped("mit\\strich");
  SetVerz(directory);
  EXPECT_EQ(Verz(), directory);
  EXPECT_EQ(ui().DirBox->Path(), directory);
  EXPECT_EQ(ui().Verz->QLineEdit::text(), Shown(directory));
  bool found = false;
  for (int row = 0; row < ui().DirBox->count(); ++row) {
    const QString text = ui().DirBox->item(row)->text();
    EXPECT_FALSE(text.contains(QChar(kEscaped))) << text.toStdString();
    found = found || text == Shown(Text(u"mit") + kEscaped + u"strich");
  }
  EXPECT_TRUE(found);

  // Typed, the mark stands for the escaped backslash.
  SetVerz(tree.Drive(""));
  ui().Verz->setFocus();
  ui().Verz->end(false);
  QTest::keyClicks(ui().Verz, QStringLiteral("\\mit"));
  QKeyEvent mark(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(BackslashMark()));
  QCoreApplication::sendEvent(ui().Verz, &mark);
  QTest::keyClicks(ui().Verz, QStringLiteral("strich"));
  EXPECT_EQ(Verz(), directory);
  EXPECT_EQ(ui().DirBox->Path(), directory);

  // Copied from the box, it is the program's text again.
  ui().Verz->selectAll();
  QTest::keyClick(ui().Verz, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain")),
            QByteArray::fromStdString(Utf8Encode(directory)));
}

}  // namespace
}  // namespace quorvex::testing
