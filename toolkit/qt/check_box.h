// A check box with the program's values: 0 unchecked, 1 checked, 2 greyed.
// A click toggles between unchecked and checked only (greyed counts as
// checked); greyed is set only by code.
#pragma once

#include <QCheckBox>

namespace quorvex {

class TriStateCheckBox : public QCheckBox {
  Q_OBJECT

 public:
  explicit TriStateCheckBox(const QString& caption, QWidget* parent = nullptr);

  int Value() const;
  // False, with nothing changed, for a value other than 0, 1 and 2.
  bool SetValue(int value);

 signals:
  // The value changed, by the user or by code.
  void Click();

 protected:
  void nextCheckState() override;
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace quorvex
