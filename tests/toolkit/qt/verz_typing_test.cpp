// Verz as the Qt text box takes what the user types and pastes: a "/" typed
// into a path in drive form is a backslash there.
#include <QClipboard>

#include "tests/toolkit/qt/window_fixture.h"

namespace quorvex::testing {
namespace {

class VerzTypingTest : public WindowTest {
 protected:
  void SetUp() override {
    tree.MakeDir("sub/deeper");
    Load();
  }
  void Paste(const Text& text) {
    QGuiApplication::clipboard()->setText(Q(text));
    ui().Verz->selectAll();
    QTest::keyClick(ui().Verz, Qt::Key_V, Qt::ControlModifier);
  }
};

// Typed key by key, a POSIX path turns into drive form at its first
// existing directory, and every "/" typed after that is a backslash; so the
// typing ends on the directory, and the lists with it.
TEST_F(VerzTypingTest, ASlashTypedIntoVerzInDriveFormIsABackslash) {
  const QString posix = QString::fromStdString(tree.Posix("sub"));
  struct Case {
    QString before;  // all of it selected when select_all, else the cursor at its end
    bool select_all;
    QString typed;
    QString expected;
  };
  const QString sub = Q(tree.Drive("sub"));
  const Case cases[] = {
      {QString(), false, posix + QStringLiteral("/deeper"), Q(tree.Drive("sub/deeper"))},
      {sub, false, QStringLiteral("/deeper"), Q(tree.Drive("sub/deeper"))},
      {sub + QStringLiteral("\\nix"), false, QStringLiteral("/x"),
       sub + QStringLiteral("\\nix\\x")},
      {QStringLiteral("c"), false, QStringLiteral("/"), QStringLiteral("c/")},
      {sub + QStringLiteral("\\nix"), true, QStringLiteral("a/b"), QStringLiteral("a/b")},
      {QString(), false, QStringLiteral("ab/c:/d"), QStringLiteral("ab/c:/d")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    SetVerz(T(c.before));
    ui().Verz->setFocus();
    if (c.select_all) {
      ui().Verz->selectAll();
    } else {
      ui().Verz->end(false);
    }
    QTest::keyClicks(ui().Verz, c.typed);
    EXPECT_EQ(ui().Verz->text(), c.expected);
  }
  EXPECT_EQ(ui().DirBox->Path(), tree.Drive("sub/deeper"));

  // A pasted "/" stays as it is, and the text names no directory.
  SetVerz(T(sub));
  Paste(T(sub) + u"/deeper");
  EXPECT_EQ(Verz(), T(sub) + u"/deeper");
  // The Mask and Text boxes take "/" as typed.
  ui().Mask->SetText(QStringLiteral("c:"));
  ui().Mask->end(false);
  QTest::keyClicks(ui().Mask, QStringLiteral("/"));
  EXPECT_EQ(ui().Mask->text(), QStringLiteral("c:/"));
}

}  // namespace
}  // namespace quorvex::testing
