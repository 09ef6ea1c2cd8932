// The widgets of the window's table, at their places in pixels.
#include "window/form1_layout.h"

#include <QButtonGroup>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <utility>

#include "platform/file_system.h"
#include "toolkit/qt/check_box.h"
#include "toolkit/qt/clipboard_box.h"
#include "toolkit/qt/directory_list.h"
#include "toolkit/qt/drive_list.h"
#include "toolkit/qt/form1_window.h"
#include "toolkit/qt/item_list.h"
#include "toolkit/qt/line_edit.h"
#include "toolkit/qt/sorted_list.h"
#include "toolkit/qt/twips.h"

namespace quorvex {
namespace {

// Family, size and weight are all set here, so a font given to the window later does not replace
// them in the control that has this one.
QFont StarteFont() {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(8.25);
  font.setBold(true);
  return font;
}

// Each widget is made as a child of the window, which owns it. A kind outside the cases yields
// nullptr, and BuildControls uses the result without testing it, so a new kind in the table needs
// its case here.
QWidget* CreateControl(const ControlRow& row, QWidget& window, FileSystem& fs) {
  const QString caption = QString::fromUtf16(row.caption);
  switch (row.kind) {
    case ControlKind::kTextBox: {
      auto* box = new LimitedLineEdit(row.typing_limit, &window);
      box->SetText(caption);
      return box;
    }
    case ControlKind::kCheckBox: {
      auto* box = new TriStateCheckBox(caption, &window);
      // The table can start a box only as 0 or 1.
      box->SetValue((row.state & kIsChecked) ? 1 : 0);
      return box;
    }
    case ControlKind::kCommandButton:
      return new QPushButton(caption, &window);
    case ControlKind::kOptionButton: {
      auto* button = new QRadioButton(caption, &window);
      button->setChecked(row.state & kIsSelected);
      return button;
    }
    case ControlKind::kListBox:
      return new ItemList(&window);
    case ControlKind::kDriveList:
      return new DriveList(fs.Drives(), &window);
    case ControlKind::kDirectoryList:
      return new DirectoryList(fs, &window);
    case ControlKind::kSortedListBox:
      return new SortedList(&window);
    case ControlKind::kLabel: {
      auto* label = new QLabel(caption, &window);
      label->setTextFormat(Qt::PlainText);  // a path is never markup
      return label;
    }
    case ControlKind::kLockedTextBox: {
      auto* box = new ClipboardBox(&window);
      box->SetText(caption);
      return box;
    }
  }
  return nullptr;
}

// Names and captions for assistive tools; nothing of this is seen.
void DescribeControls(QWidget& window) {
  // Matches the object names that BuildControls sets, and returns nullptr for an unknown one. The
  // results are used unchecked, so each name below has to stay in the table.
  const auto find = [&window](const char* name) {
    return window.findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
  };
  const std::pair<const char*, const char*> buddies[] = {
      {"Label3", "Verz"}, {"Label1", "Mask"}, {"Label2", "Text"}};
  // A box takes its accessible name from the label it is buddy to. The cast holds only while the
  // three named rows are labels.
  for (const auto& [label, box] : buddies) static_cast<QLabel*>(find(label))->setBuddy(find(box));
  const std::pair<const char*, const char16_t*> names[] = {{"List3", wt::kAccessibleList3},
                                                           {"ErrLog", wt::kAccessibleErrLog},
                                                           {"LWBox", wt::kAccessibleLWBox},
                                                           {"DirBox", wt::kAccessibleDirBox}};
  for (const auto& [control, name] : names)
    find(control)->setAccessibleName(QString::fromUtf16(name));
  find("MaskExclude")->setAccessibleDescription(QString::fromUtf16(wt::kDescribeMaskExclude));
  find("TextExclude")->setAccessibleDescription(QString::fromUtf16(wt::kDescribeTextExclude));
}

}  // namespace

// One pass over the table makes, names and places the controls. DescribeControls and the lookup of
// Verz search by object name, so both must come after the loop.
void BuildControls(QWidget& window, FileSystem& fs) {
  // The vertical DPI scales both directions, as it does for the size of the window itself. A twip
  // is 1/1440 inch, so at 96 DPI 15 twips make one pixel.
  const double dpi = window.logicalDpiY();
  auto* ansicht = new QButtonGroup(&window);
  ansicht->setObjectName(QStringLiteral("Ansicht"));
  QWidget* previous_in_focus = nullptr;
  for (const ControlRow& row : kControls) {
    QWidget* control = CreateControl(row, window, fs);
    control->setObjectName(QString::fromLatin1(row.name));
    control->setGeometry(TwipsToPixels(row.left, row.top, row.width, row.height, dpi));
    if (row.state & kBoldFont) control->setFont(StarteFont());
    if (row.state & kIsDisabled) control->setEnabled(false);
    // A child hidden explicitly stays hidden when the window is shown later.
    if (row.state & kIsHidden) control->hide();
    if (row.kind == ControlKind::kOptionButton) {
      // The id is the number of buttons already in the group, so the first option button in the
      // table gets 0 and the next 1. Reordering those rows would swap the ids.
      ansicht->addButton(static_cast<QRadioButton*>(control), ansicht->buttons().size());
    }
    if (row.kind == ControlKind::kLabel) {
      control->setFocusPolicy(Qt::NoFocus);
      // Skips the focus chain and leaves previous_in_focus alone, so the controls before and after
      // a label are linked directly.
      continue;
    }
    if (previous_in_focus) QWidget::setTabOrder(previous_in_focus, control);
    previous_in_focus = control;
  }
  DescribeControls(window);
  window.findChild<LimitedLineEdit*>(QStringLiteral("Verz"))->HoldPaths();
}

}  // namespace quorvex
