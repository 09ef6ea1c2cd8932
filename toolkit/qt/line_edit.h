// A one-line text box with the program's events: a change whenever the text
// changes (also from code), a click, and a key-down that comes before the key
// has any effect. Its character limit applies to what the user types or
// pastes; text set by code is never cut. Its copy (and cut), by key or by
// its context menu, puts the selection on the clipboard with an escaped
// name byte written back as itself; so does the X11 selection that the
// middle button pastes.
#pragma once

#include <QClipboard>
#include <QLineEdit>

namespace quorvex {

class LimitedLineEdit : public QLineEdit {
  Q_OBJECT

 public:
  LimitedLineEdit(int typing_limit, QWidget* parent = nullptr);

  int TypingLimit() const { return typing_limit_; }
  // Sets the text in full, however long, and raises Change when it differs.
  void SetText(const QString& text);
  // Makes this a box that holds a path. An escaped backslash of a name
  // (U+F05C) is shown as the backslash mark (shown_text.h) and read back
  // as U+F05C. While the text is in drive form (a letter and a colon
  // first), a "/" typed after the colon goes in as "\\", since a name cannot
  // hold "/" and a path typed key by key must stay one; what is pasted is
  // kept as it is.
  void HoldPaths() { holds_paths_ = true; }
  // The text in the program's terms (QLineEdit::text() is what is shown).
  QString text() const;

 signals:
  void Change();
  void Click();
  void KeyDown();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  using QLineEdit::setText;  // SetText keeps the limit out of code's way

  class TypingLimitValidator;
  bool TypedSlashIsBackslash() const;
  void CopySelection(QClipboard::Mode mode = QClipboard::Clipboard) const;
  void OfferSelection() const;
  void CutSelection();

  int typing_limit_;
  bool holds_paths_ = false;
  // The user may not lengthen the text past the larger of the limit and the
  // length the text had before the edit (code may have set it longer).
  qsizetype length_before_edit_ = 0;
};

}  // namespace quorvex
