// A one-line text box with the program's events: a change whenever the text
// changes (also from code), a click, and a key-down that comes before the key
// has any effect. Its character limit applies to what the user types or
// pastes; text set by code is never cut.
#pragma once

#include <QLineEdit>

namespace quorvex {

class LimitedLineEdit : public QLineEdit {
  Q_OBJECT

 public:
  LimitedLineEdit(int typing_limit, QWidget* parent = nullptr);

  int TypingLimit() const { return typing_limit_; }
  // Sets the text in full, however long, and raises Change when it differs.
  void SetText(const QString& text);

 signals:
  void Change();
  void Click();
  void KeyDown();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  using QLineEdit::setText;  // SetText keeps the limit out of code's way

  class TypingLimitValidator;
  int typing_limit_;
  // The user may not lengthen the text past the larger of the limit and the
  // length the text had before the edit (code may have set it longer).
  qsizetype length_before_edit_ = 0;
};

}  // namespace quorvex
