// A locked multi-line text box: code sets its text, the user cannot edit it,
// but it takes the focus, holds a selection and copies it with its own copy
// key (Ctrl+C, Ctrl+Insert). It keeps the text exactly as set (CR LF line
// ends included) and puts the selected part on the clipboard as it stands;
// names with bytes that are not UTF-8 reach the system clipboard as those
// bytes.
#pragma once

#include <QFrame>
#include <QString>

namespace quorvex {

class ClipboardBox : public QFrame {
  Q_OBJECT

 public:
  explicit ClipboardBox(QWidget* parent = nullptr);

  const QString& Text() const { return text_; }
  void SetText(const QString& text);
  // Selection in characters of Text(), clamped to it.
  void SetSelection(qsizetype start, qsizetype length);
  qsizetype SelectionStart() const { return selection_start_; }
  qsizetype SelectionLength() const { return selection_length_; }
  // The box's copy command: the selection to the clipboard; nothing when the
  // selection is empty, as with any text box.
  void Copy() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  qsizetype selection_start_ = 0;
  qsizetype selection_length_ = 0;
};

}  // namespace quorvex
