// Modal message boxes through QMessageBox, over the window they belong to.
#pragma once

#include "window/controls.h"

class QWidget;

namespace quorvex {

class QtMessageBoxes : public MessageBoxes {
 public:
  // The window the boxes stand over; none until it is set.
  void SetParent(QWidget* parent) { parent_ = parent; }
  int Show(const Text& text, const Text& title, MessageButtons buttons, MessageIcon icon) override;

 private:
  QWidget* parent_ = nullptr;
};

}  // namespace quorvex
