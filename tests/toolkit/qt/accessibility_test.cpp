// What a screen reader is told about the window, read through Qt's
// accessibility interface: the text boxes are named by their captions, the
// lists by names of their own, and the two "Exkludieren" boxes say what
// they exclude.
#include <QAccessible>

#include "tests/toolkit/qt/window_fixture.h"

namespace quorvex::testing {
namespace {

class AccessibilityTest : public WindowTest {
 protected:
  void SetUp() override { Load(); }

  QAccessibleInterface* Accessible(const char* name) {
    auto* control = form->findChild<QWidget*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control ? QAccessible::queryAccessibleInterface(control) : nullptr;
  }
};

TEST_F(AccessibilityTest, EveryInputAndListHasTheNameAScreenReaderReads) {
  const std::pair<const char*, const char16_t*> cases[] = {
      {"Verz", u"Verzeichnis"},       {"Mask", u"Dateimaske"},
      {"Text", u"Enthaltener Text"},  {"List3", u"Ergebnisse"},
      {"ErrLog", u"Fehler Log"},      {"LWBox", u"Laufwerk"},
      {"DirBox", u"Verzeichnisse"},   {"MaskExclude", u"Exkludieren"},
      {"TextExclude", u"Exkludieren"}};
  for (const auto& [name, expected] : cases) {
    QAccessibleInterface* accessible = Accessible(name);
    ASSERT_NE(accessible, nullptr) << name;
    EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf16(expected)) << name;
  }
}

// The drive list keeps its line as what it holds, as any combo box does.
TEST_F(AccessibilityTest, TheDriveListTellsItsDriveAsItsValue) {
  EXPECT_EQ(Accessible("LWBox")->role(), QAccessible::ComboBox);
  EXPECT_EQ(Accessible("LWBox")->text(QAccessible::Value), ui().LWBox->currentText());
  EXPECT_TRUE(ui().LWBox->currentText().startsWith(QStringLiteral("c: [")));
}

TEST_F(AccessibilityTest, TheCaptionsAreTheBuddiesOfTheirTextBoxes) {
  const std::pair<QLabel*, QWidget*> cases[] = {
      {ui().Label3, ui().Verz}, {ui().Label1, ui().Mask}, {ui().Label2, ui().Text}};
  for (const auto& [label, box] : cases) {
    EXPECT_EQ(label->buddy(), box) << label->objectName().toStdString();
    // The caption has no access key, so it shows as it did.
    EXPECT_FALSE(label->text().contains(u'&'));
  }
}

TEST_F(AccessibilityTest, TheTwoExcludeBoxesSayWhichTestTheyInvert) {
  EXPECT_EQ(Accessible("MaskExclude")->text(QAccessible::Description),
            QStringLiteral("Schließt die Dateien aus, deren Name zur Dateimaske passt"));
  EXPECT_EQ(Accessible("TextExclude")->text(QAccessible::Description),
            QStringLiteral("Schließt die Dateien aus, die den enthaltenen Text enthalten"));
}

}  // namespace
}  // namespace quorvex::testing
