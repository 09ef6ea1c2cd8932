// The view switch, the two check boxes whose clicks belong to the layout, and
// the behaviour of the window's own kinds of control: check-box values and
// typing limits.
#include <QClipboard>
#include <map>

#include "tests/toolkit/qt/window_fixture.h"

namespace quorvex::testing {
namespace {

// Everything a click could change, by control name.
struct Snapshot {
  std::map<std::string, bool> enabled;
  std::map<std::string, bool> shown;
  std::map<std::string, QString> texts;
  std::map<std::string, int> values;
  int16_t stop_flag;

  bool operator==(const Snapshot&) const = default;
};

Snapshot Take(Form1Window& form) {
  Snapshot s;
  for (QWidget* w : form.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    const std::string name = w->objectName().toStdString();
    s.enabled[name] = w->isEnabled();
    s.shown[name] = !w->isHidden();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) s.texts[name] = b->text();
    if (auto* l = qobject_cast<QLineEdit*>(w)) s.texts[name] = l->text();
    if (auto* l = qobject_cast<QLabel*>(w)) s.texts[name] = l->text();
    if (auto* c = qobject_cast<TriStateCheckBox*>(w)) s.values[name] = c->Value();
    if (auto* r = qobject_cast<QRadioButton*>(w)) s.values[name] = r->isChecked();
  }
  s.stop_flag = form.logic().StopFlag;
  return s;
}

std::vector<std::string> Differences(const Snapshot& before, const Snapshot& after) {
  std::vector<std::string> changed;
  for (const auto& [name, enabled] : before.enabled) {
    if (after.enabled.at(name) != enabled) changed.push_back(name);
  }
  return changed;
}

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

TEST_F(ViewsTest, TheErrorLogTakesTheResultsPlaceAndBothComeBackUnchanged) {
  ui().List3->selectionModel()->select(ui().List3->model()->index(1, 0),
                                       QItemSelectionModel::Select);
  ui().List3->MakeCurrent(2);

  Click(ui().Ansicht[1]);
  EXPECT_TRUE(ui().List3->isHidden());
  EXPECT_TRUE(ui().ErrLog->isVisible());
  EXPECT_EQ(ui().ErrLog->geometry(), ui().List3->geometry());
  EXPECT_EQ(Errors(), std::vector<Text>{u"c:\\x.txt\tZugriff verweigert"});

  Click(ui().Ansicht[0]);
  EXPECT_TRUE(ui().List3->isVisible());
  EXPECT_TRUE(ui().ErrLog->isHidden());
  EXPECT_EQ(Results().size(), 3u);
  EXPECT_EQ(ui().List3->SelectedRows(), std::vector<int>{1});
  EXPECT_EQ(ui().List3->CurrentRow(), 2);
  EXPECT_TRUE(ui().List3->isEnabled());
}

TEST_F(ViewsTest, SearchInResultsDisablesExactlyTheStartDirectoryControlsAndGivesThemBack) {
  const Snapshot before = Take(*form);
  Click(ui().SearchInResults);
  EXPECT_EQ(ui().SearchInResults->Value(), 1);
  const Snapshot checked = Take(*form);
  std::vector<std::string> disabled = Differences(before, checked);
  std::sort(disabled.begin(), disabled.end());
  EXPECT_EQ(disabled,
            (std::vector<std::string>{"DirBox", "LWBox", "MaskInZip", "Rekursiv", "Verz"}));

  Click(ui().SearchInResults);
  Snapshot unchecked = Take(*form);
  EXPECT_EQ(unchecked, before);
}

TEST_F(ViewsTest, AClickOnMaskInZipChangesNothingElseAndStartsNothing) {
  Snapshot before = Take(*form);
  Click(ui().MaskInZip);
  Snapshot after = Take(*form);
  EXPECT_EQ(after.values["MaskInZip"], 1);
  after.values["MaskInZip"] = 0;
  EXPECT_EQ(after, before);
  EXPECT_EQ(Results().size(), 3u);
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
