// The view switch through Qt's clicks, and the behaviour of the window's own
// kinds of Qt control: check-box values and typing limits.
#include <QClipboard>
#include <QHelpEvent>
#include <QToolTip>
#include <map>

#include "tests/toolkit/qt/window_fixture.h"

namespace quorvex::testing {
namespace {

class ViewsTest : public WindowTest {
 protected:
  void SetUp() override {
    Load();
    ui().List3->Clear();
    ui().List3->setEnabled(true);
    for (const char* item : {"c:\\a.txt", "c:\\b.txt", "c:\\c.txt"}) {
      ui().List3->Append(QString::fromLatin1(item));
    }
    ui().ErrLog->Append(QStringLiteral("c:\\x.txt\tZugriff verweigert"));
    ui().List3->Refresh();
    ui().ErrLog->Refresh();
  }
  void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
};

// The option buttons switch the lists through Qt's own clicks; the error
// log stands in the result list's place.
TEST_F(ViewsTest, TheErrorLogTakesTheResultsPlaceAndBothComeBackUnchanged) {
  ui().List3->selectionModel()->select(ui().List3->model()->index(1, 0),
                                       QItemSelectionModel::Select);
  ui().List3->MakeCurrent(2);

  Click(ui().Ansicht[1]);
  EXPECT_TRUE(ui().List3->isHidden());
  EXPECT_TRUE(ui().ErrLog->isVisible());
  EXPECT_EQ(ui().ErrLog->geometry(), ui().List3->geometry());

  Click(ui().Ansicht[0]);
  EXPECT_TRUE(ui().List3->isVisible());
  EXPECT_TRUE(ui().ErrLog->isHidden());
  EXPECT_EQ(ui().List3->SelectedRows(), std::vector<int>{1});
  EXPECT_EQ(ui().List3->CurrentRow(), 2);
}

TEST(CheckBoxValues, AClickTogglesCheckedAndUncheckedOnlyGreyedComesFromCode) {
  TriStateCheckBox box(QStringLiteral("x"));
  int clicks = 0;
  QObject::connect(&box, &TriStateCheckBox::Click, [&clicks] { ++clicks; });

  box.click();
  EXPECT_EQ(box.Value(), 1);
  box.click();
  EXPECT_EQ(box.Value(), 0);

  ASSERT_TRUE(box.SetValue(2));
  EXPECT_EQ(box.Value(), 2);
  EXPECT_EQ(box.checkState(), Qt::PartiallyChecked);
  box.click();  // greyed counts as checked
  EXPECT_EQ(box.Value(), 0);
  box.click();
  box.click();
  EXPECT_EQ(box.Value(), 0);  // never greyed by a click
  EXPECT_EQ(clicks, 6);       // every change, by the user or by code

  EXPECT_FALSE(box.SetValue(3));
  EXPECT_FALSE(box.SetValue(-1));
  EXPECT_EQ(box.Value(), 0);
  ASSERT_TRUE(box.SetValue(0));
  EXPECT_EQ(clicks, 6);  // no event for the value it shows
}

// A result too long for the list's width shows whole as the row's tooltip;
// one that fits shows none, so the list looks as before.
TEST_F(ViewsTest, ALongResultShowsWholeAsItsRowsTooltip) {
  const QString long_item = QStringLiteral("c:\\<b>tief</b>") + QString(400, QChar(u'x'));
  ui().List3->Append(long_item);
  ui().List3->Refresh();
  const auto tooltip_at = [this](int row) {
    ItemList& list = *ui().List3;
    const QPoint at = list.visualRect(list.model()->index(row, 0)).center();
    QHelpEvent help(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list.viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  EXPECT_EQ(tooltip_at(0), QString());
  const QString shown = tooltip_at(3);
  EXPECT_TRUE(shown.contains(long_item.toHtmlEscaped())) << shown.toStdString();
  EXPECT_FALSE(shown.contains(QStringLiteral("<b>")));  // the item's text is no markup
  QToolTip::hideText();
}

// The limits of Verz, Mask and Text hold back what the user types or pastes,
// never what code sets.
TEST_F(ViewsTest, TypingStopsAtTheLimitButTextFromCodeIsKeptWhole) {
  struct Case {
    LimitedLineEdit* box;
    int limit;
  };
  for (const Case& c : {Case{ui().Mask, 260}, Case{ui().Text, 130}}) {
    SCOPED_TRACE(c.box->objectName().toStdString());
    c.box->SetText(QString());
    QTest::keyClicks(c.box, QString(c.limit + 5, QChar(u'a')));
    EXPECT_EQ(c.box->text().size(), c.limit);

    const QString long_text(c.limit + 40, QChar(u'b'));
    c.box->SetText(long_text);
    EXPECT_EQ(c.box->text(), long_text);
    QTest::keyClick(c.box, Qt::Key_End);
    QTest::keyClicks(c.box, QStringLiteral("cc"));
    EXPECT_EQ(c.box->text(), long_text);  // no longer by typing
    QTest::keyClick(c.box, Qt::Key_Backspace);
    EXPECT_EQ(c.box->text().size(), long_text.size() - 1);  // shorter is fine

    c.box->SetText(QString(c.limit - 3, QChar(u'd')));
    QGuiApplication::clipboard()->setText(QStringLiteral("0123456789"));
    c.box->setCursorPosition(0);
    c.box->paste();
    EXPECT_EQ(c.box->text(), QStringLiteral("012") + QString(c.limit - 3, QChar(u'd')));
  }
  EXPECT_EQ(ui().Verz->TypingLimit(), 260);
}

}  // namespace
}  // namespace quorvex::testing
