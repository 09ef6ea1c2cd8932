/*
 * Paints the queue's first items, one line each, as many as the frame's height takes.
 */
#include "toolkit/qt/sorted_list.h"

#include <QPainter>

namespace quorvex {

SortedList::SortedList(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setFocusPolicy(Qt::StrongFocus);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
}

void SortedList::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  const QRect area = contentsRect();
  const int line = fontMetrics().height();
  // One more for a row cut at the bottom: 100 pixels at 15 a line give 6 + 1.
  const int shown = std::min(items_.Count(), area.height() / std::max(line, 1) + 1);
  for (int row = 0; row < shown; ++row) {
    // drawText wants the baseline, hence the ascent.
    painter.drawText(area.left() + 2, area.top() + row * line + fontMetrics().ascent(),
                     QString::fromStdU16String(items_.At(row)));
  }
}

}  // namespace quorvex
