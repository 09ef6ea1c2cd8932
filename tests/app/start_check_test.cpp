// The load's first step on the verdict of the self-check: a refused start
// shows its German line in a real message box before the program ends; an
// intact file, or one that could not be read, starts without a box.
#include "app/start_check.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "integrity/integrity_texts.h"
#include "tests/toolkit/qt/window_fixture.h"
#include "toolkit/qt/message_box.h"

namespace quorvex::testing {
namespace {

struct SeenBox {
  QString title;
  QString text;
  QStringList buttons;
};

// Runs the check with Qt's real message boxes; whatever box it shows is
// read and closed with its first button, as a user would, once it is up.
bool CheckAndCloseTheBox(IntegrityVerdict verdict, std::vector<SeenBox>& seen) {
  QTimer closer;
  closer.setInterval(20);
  QObject::connect(&closer, &QTimer::timeout, [&seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    SeenBox shown{box->windowTitle(), box->text(), {}};
    for (QAbstractButton* button : box->buttons()) shown.buttons << button->text();
    seen.push_back(shown);
    box->buttons().front()->click();
  });
  closer.start();
  QtMessageBoxes messages;
  return StartCheck(verdict, messages);
}

TEST(StartCheck, ARefusedStartShowsItsLineInAMessageBoxAndDoesNotGoOn) {
  const struct {
    IntegrityVerdict verdict;
    const char* line;
  } refusals[] = {
      {IntegrityVerdict::kModified, integrity_texts::kExecutableModified},
      {IntegrityVerdict::kNotStamped, integrity_texts::kExecutableNotStamped},
  };
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.line);
    std::vector<SeenBox> seen;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(CheckAndCloseTheBox(refusal.verdict, seen));
    // Qt's offscreen platform may add a line of its own after it.
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.substr(0, err.find('\n') + 1), std::string(refusal.line) + "\n");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, QStringLiteral("Quorvex"));
    EXPECT_EQ(seen[0].text, QString::fromUtf8(refusal.line));
    EXPECT_EQ(seen[0].buttons.size(), 1);
  }
}

TEST(StartCheck, AnIntactOrUnreadableFileStartsWithoutABox) {
  for (const IntegrityVerdict verdict :
       {IntegrityVerdict::kIntact, IntegrityVerdict::kUnreadable}) {
    ScriptedMessages messages;
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(StartCheck(verdict, messages));
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(messages.shown.empty());
  }
}

}  // namespace
}  // namespace quorvex::testing
