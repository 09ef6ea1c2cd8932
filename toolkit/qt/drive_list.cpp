#include "toolkit/qt/drive_list.h"

#include "platform/paths.h"

namespace quorvex {

DriveList::DriveList(const std::vector<Drive>& drives, QWidget* parent) : QComboBox(parent) {
  for (const Drive& drive : drives) {
    addItem(QString::fromStdU16String(DriveLine(drive)), QChar(drive.letter));
  }
  connect(this, &QComboBox::currentIndexChanged, this, &DriveList::Change);
}

bool DriveList::SetDrive(TextView drive) {
  const std::optional<char16_t> letter = DriveLetterOf(drive);
  if (!letter) return false;
  const int row = findData(QChar(*letter));
  if (row < 0) return false;
  setCurrentIndex(row);
  return true;
}

}  // namespace quorvex
