/*
 * Keeps a text with a selection in it, paints the text line by line and copies the selected part.
 * Keys arrive in keyPressEvent, which calls Copy or SetSelection. SetText and SetSelection keep
 * the selection inside the text, and Copy relies on that.
 */
#include "toolkit/qt/clipboard_box.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <algorithm>

#include "base/text.h"

namespace quorvex {

ClipboardBox::ClipboardBox(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  // A QFrame takes no focus by default, and without focus no key would reach keyPressEvent.
  setFocusPolicy(Qt::StrongFocus);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
}

void ClipboardBox::SetText(const QString& text) {
  text_ = text;
  // The old range could lie beyond the end of the new text.
  selection_start_ = 0;
  selection_length_ = 0;
  update();
}

void ClipboardBox::SetSelection(qsizetype start, qsizetype length) {
  // The start is clamped first because the limit of the length depends on it: in 10 characters,
  // start 8 and length 5 give 8 and 2.
  selection_start_ = std::clamp<qsizetype>(start, 0, text_.size());
  selection_length_ = std::clamp<qsizetype>(length, 0, text_.size() - selection_start_);
  update();
}

void ClipboardBox::Copy() const {
  if (selection_length_ == 0) return;
  const QString selected = text_.mid(selection_start_, selection_length_);
  // As bytes, so that an escaped name byte is written back as itself; Qt
  // reads "text/plain" bytes as UTF-8 where it needs the text.
  const std::string bytes = Utf8Encode(selected.toStdU16String());
  auto* data = new QMimeData;
  data->setData(QStringLiteral("text/plain"),
                QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  // The clipboard takes ownership of data, so it is not deleted here.
  QGuiApplication::clipboard()->setMimeData(data);
}

void ClipboardBox::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    Copy();
    return;
  }
  if (event->matches(QKeySequence::SelectAll)) {
    SetSelection(0, text_.size());
    return;
  }
  // Locked: every other key is taken and changes nothing.
  event->accept();
}

void ClipboardBox::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  const QRect area = contentsRect().adjusted(2, 1, -2, -1);
  const int line = fontMetrics().height();
  qsizetype begin = 0;
  // For "ab\ncd" begin runs 0, 3, 6 and the loop ends, as 6 is past the size of 5.
  for (int y = area.top(); y < area.bottom() && begin <= text_.size(); y += line) {
    qsizetype end = text_.indexOf(QChar(u'\n'), begin);
    if (end < 0) end = text_.size();
    QString shown = text_.mid(begin, end - begin);
    if (shown.endsWith(QChar(u'\r'))) shown.chop(1);
    // drawText takes the baseline, hence the ascent added to the line's top.
    painter.drawText(area.left(), y + fontMetrics().ascent(), shown);
    begin = end + 1;
  }
}

}  // namespace quorvex
