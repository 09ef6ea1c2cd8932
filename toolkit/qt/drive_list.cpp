#include "toolkit/qt/drive_list.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "platform/paths.h"

namespace quorvex {
namespace {

// Qt names a combo box on this platform by its current line, so a screen
// reader would hear the drive twice and never what the list is for. The
// drive list tells its own name, its line as the value, and opens like any
// combo box.
class DriveListAccessible : public QAccessibleWidget {
 public:
  explicit DriveListAccessible(DriveList* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return List().currentText();
    if (t == QAccessible::Name && !List().accessibleName().isEmpty()) {
      return List().accessibleName();
    }
    return QAccessibleWidget::text(t);
  }
  QStringList actionNames() const override {
    return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action == showMenuAction()) {
      List().showPopup();
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 private:
  DriveList& List() const { return *static_cast<DriveList*>(widget()); }
};

QAccessibleInterface* DriveListAccessibleFactory(const QString& class_name, QObject* object) {
  if (class_name != QLatin1String("quorvex::DriveList")) return nullptr;
  auto* list = qobject_cast<DriveList*>(object);
  return list ? new DriveListAccessible(list) : nullptr;
}

}  // namespace

DriveList::DriveList(const std::vector<Drive>& drives, QWidget* parent) : QComboBox(parent) {
  static const bool factory_installed = [] {
    QAccessible::installFactory(DriveListAccessibleFactory);
    return true;
  }();
  (void)factory_installed;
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
