#include "toolkit/qt/check_box.h"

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

void TriStateCheckBox::nextCheckState() { SetValue(Value() == 0 ? 1 : 0); }

}  // namespace quorvex
