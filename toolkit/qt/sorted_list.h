// A sorted list box that lies outside the visible area: the work queue List2
// and the unused List1. Its items are held in the engine's sorted queue, so a
// walk over a hundred thousand directories inserts and takes in logarithmic
// time; it can take the focus like any list box.
#pragma once

#include <QFrame>

#include "base/sorted_queue.h"

namespace quorvex {

class SortedList : public QFrame {
  Q_OBJECT

 public:
  explicit SortedList(QWidget* parent = nullptr);

  SortedQueue& Items() { return items_; }
  const SortedQueue& Items() const { return items_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  SortedQueue items_;
};

}  // namespace quorvex
