// The drive list: one line per drive, "c: [/]", "d: [/mnt/d]". Its value is
// the selected line, beginning with the drive letter and the colon. Change is
// raised whenever the selected drive changes, by the user or by code, and
// never for the drive it already shows.
#pragma once

#include <QComboBox>
#include <vector>

#include "base/text.h"
#include "platform/file_system.h"
#include "window/list_values.h"

namespace quorvex {

class DriveList : public QComboBox {
  Q_OBJECT

 public:
  DriveList(const std::vector<Drive>& drives, QWidget* parent = nullptr);

  Text Value() const { return currentText().toStdU16String(); }
  // Selects the drive named by the first two characters of drive ("d:",
  // either case); false, with nothing changed, when there is no such drive.
  bool SetDrive(TextView drive);

 signals:
  void Change();
};

}  // namespace quorvex
