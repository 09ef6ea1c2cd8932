#include "toolkit/qt/line_edit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QValidator>
#include <algorithm>

namespace quorvex {

// Every edit by the user (keys, paste, drop, undo) passes the validator, and
// text set by code does too; so the allowed length is raised beforehand for
// text from code, and an edit that would pass it keeps only what fits, as a
// text box with a limit does with a paste.
class LimitedLineEdit::TypingLimitValidator : public QValidator {
 public:
  explicit TypingLimitValidator(LimitedLineEdit& box) : QValidator(&box), box_(box) {}

  State validate(QString& input, int& pos) const override {
    const qsizetype allowed = std::max<qsizetype>(box_.typing_limit_, box_.length_before_edit_);
    if (input.size() <= allowed) return Acceptable;
    const qsizetype excess = input.size() - allowed;
    if (pos >= excess) {
      input.remove(pos - excess, excess);  // the characters just inserted
      pos -= static_cast<int>(excess);
    } else {
      input.truncate(allowed);
      pos = static_cast<int>(std::min<qsizetype>(pos, allowed));
    }
    return Acceptable;
  }

 private:
  LimitedLineEdit& box_;
};

LimitedLineEdit::LimitedLineEdit(int typing_limit, QWidget* parent)
    : QLineEdit(parent), typing_limit_(typing_limit) {
  setValidator(new TypingLimitValidator(*this));
  connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
    length_before_edit_ = text.size();
    emit Change();
  });
}

void LimitedLineEdit::SetText(const QString& text) {
  length_before_edit_ = std::max(length_before_edit_, text.size());
  setText(text);
  length_before_edit_ = this->text().size();
}

void LimitedLineEdit::keyPressEvent(QKeyEvent* event) {
  emit KeyDown();
  QLineEdit::keyPressEvent(event);
}

void LimitedLineEdit::mouseReleaseEvent(QMouseEvent* event) {
  QLineEdit::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit Click();
  }
}

}  // namespace quorvex
