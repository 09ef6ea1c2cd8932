#include "toolkit/qt/line_edit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QValidator>
#include <algorithm>

#include "base/text.h"
#include "toolkit/qt/shown_text.h"

namespace quorvex {

// Every edit by the user (keys, paste, drop, undo) passes the validator, and
// text set by code does too; so the allowed length is raised beforehand for
// text from code, and an edit that would pass it keeps only what fits, as a
// text box with a limit does with a paste.
class LimitedLineEdit::TypingLimitValidator : public QValidator {
 public:
  explicit TypingLimitValidator(LimitedLineEdit& box) : QValidator(&box), box_(box) {}

  State validate(QString& input, int& pos) const override {
    if (box_.holds_paths_) input = ShownText(input);  // one character for one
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

QString LimitedLineEdit::text() const {
  return holds_paths_ ? ProgramText(QLineEdit::text()) : QLineEdit::text();
}

void LimitedLineEdit::SetText(const QString& text) {
  length_before_edit_ = std::max(length_before_edit_, text.size());
  setText(holds_paths_ ? ShownText(text) : text);  // as shown, so an unchanged text stays quiet
  length_before_edit_ = this->text().size();
}

// Judged on the text as the key leaves it: typed over a selection that
// takes the drive letter, the "/" starts a POSIX path instead.
bool LimitedLineEdit::TypedSlashIsBackslash() const {
  if (!holds_paths_ || isReadOnly()) return false;
  QString after = text();
  qsizetype at = cursorPosition();
  if (hasSelectedText()) {
    at = selectionStart();
    after.remove(at, selectedText().size());
  }
  const bool drive_form = after.size() >= 2 && after[0].isLetter() && after[1] == u':';
  return drive_form && at >= 2;
}

// As bytes, as the lists' copy writes them; Qt would write each escaped
// byte as "?".
void LimitedLineEdit::CopySelection(QClipboard::Mode mode) const {
  if (!hasSelectedText() || echoMode() != Normal) return;
  const QString selected = holds_paths_ ? ProgramText(selectedText()) : selectedText();
  const std::string bytes = Utf8Encode(selected.toStdU16String());
  auto* data = new QMimeData;
  data->setData(QStringLiteral("text/plain"),
                QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  QGuiApplication::clipboard()->setMimeData(data, mode);
}

// On X11 whatever is selected is offered to other programs (the middle
// button pastes it); Qt offers it as it does the copy, so it is offered
// again, as bytes, after Qt's own handling of the key or the mouse.
void LimitedLineEdit::OfferSelection() const {
  if (QGuiApplication::clipboard()->supportsSelection()) CopySelection(QClipboard::Selection);
}

void LimitedLineEdit::CutSelection() {
  if (isReadOnly() || !hasSelectedText()) return;
  CopySelection();
  del();
}

void LimitedLineEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  if (!menu) return;
  // Qt names the entries only by their (translated) texts, which end with
  // the entry's key after a TAB.
  const auto is_entry_of = [](const QAction& action, QKeySequence::StandardKey key) {
    return action.text().endsWith(u'\t' + QKeySequence(key).toString(QKeySequence::NativeText));
  };
  for (QAction* action : menu->actions()) {
    const bool copy = is_entry_of(*action, QKeySequence::Copy);
    const bool cut = is_entry_of(*action, QKeySequence::Cut);
    if (!copy && !cut) continue;
    disconnect(action, &QAction::triggered, nullptr, nullptr);
    if (copy) connect(action, &QAction::triggered, this, [this] { CopySelection(); });
    if (cut) connect(action, &QAction::triggered, this, [this] { CutSelection(); });
  }
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void LimitedLineEdit::keyPressEvent(QKeyEvent* event) {
  emit KeyDown();
  if (event->matches(QKeySequence::Copy)) {
    CopySelection();
    event->accept();
    return;
  }
  if (event->matches(QKeySequence::Cut)) {
    CutSelection();
    event->accept();
    return;
  }
  if (event->text() == QStringLiteral("/") && TypedSlashIsBackslash()) {
    QKeyEvent backslash(event->type(), Qt::Key_Backslash, event->modifiers(), QStringLiteral("\\"),
                        event->isAutoRepeat(), static_cast<ushort>(event->count()));
    QLineEdit::keyPressEvent(&backslash);
    event->setAccepted(backslash.isAccepted());
    return;
  }
  QLineEdit::keyPressEvent(event);
  OfferSelection();
}

void LimitedLineEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  QLineEdit::mouseDoubleClickEvent(event);
  OfferSelection();
}

void LimitedLineEdit::mouseReleaseEvent(QMouseEvent* event) {
  QLineEdit::mouseReleaseEvent(event);
  OfferSelection();
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit Click();
  }
}

}  // namespace quorvex
