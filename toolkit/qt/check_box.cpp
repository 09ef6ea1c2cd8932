/*
 * Translates between Qt's check states and the values 0, 1 and 2, and draws the box when it is
 * lower than the style's square. A user's click reaches nextCheckState, which goes through
 * SetValue just as code does, so both end in stateChanged and raise Click. Setting the value the
 * box already has raises nothing.
 */
#include "toolkit/qt/check_box.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace quorvex {

TriStateCheckBox::TriStateCheckBox(const QString& caption, QWidget* parent)
    : QCheckBox(caption, parent) {
  connect(this, &QCheckBox::stateChanged, this, &TriStateCheckBox::Click);
}

int TriStateCheckBox::Value() const {
  // Qt orders the states unchecked, partially checked, checked.
  switch (checkState()) {
    case Qt::Unchecked:
      return 0;
    case Qt::Checked:
      return 1;
    case Qt::PartiallyChecked:
      return 2;
  }
  return 0;
}

bool TriStateCheckBox::SetValue(int value) {
  switch (value) {
    case 0:
      setCheckState(Qt::Unchecked);
      // An earlier value 2 has left the box tristate, so this takes it back to two states.
      setTristate(false);
      return true;
    case 1:
      setCheckState(Qt::Checked);
      setTristate(false);
      return true;
    case 2:
      setCheckState(Qt::PartiallyChecked);  // makes the box tristate for the time being
      return true;
    default:
      return false;
  }
}

// 0 becomes 1, while 1 and 2 both become 0. Qt's own step would pass through the greyed state
// while the box is tristate.
void TriStateCheckBox::nextCheckState() { SetValue(Value() == 0 ? 1 : 0); }

// The parts of a check box as the style places them, but the square no
// higher than the box.
void TriStateCheckBox::paintEvent(QPaintEvent* event) {
  QStyleOptionButton option;
  initStyleOption(&option);
  const QRect square = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
  if (square.height() <= height()) {
    QCheckBox::paintEvent(event);
    return;
  }
  QStylePainter painter(this);
  QStyleOptionButton indicator = option;
  // With a 13 pixel square in a box 10 high, the indicator becomes 10 by 10 at the top edge,
  // keeping the style's left position.
  indicator.rect = QRect(square.left(), 0, height(), height());
  painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, indicator);
  QStyleOptionButton label = option;
  label.rect = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
  painter.drawControl(QStyle::CE_CheckBoxLabel, label);
  if (option.state & QStyle::State_HasFocus) {
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(option);
    focus.rect = style()->subElementRect(QStyle::SE_CheckBoxFocusRect, &option, this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
}

}  // namespace quorvex
