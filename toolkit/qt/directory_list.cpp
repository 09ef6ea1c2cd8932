/*
 * Shows one open directory as a flat list in which indentation stands for the tree. SetPath
 * resolves a request to a directory, and a result that differs from the current path is stored,
 * listed and announced by Change; an activated entry takes the same road through Open. Each row
 * carries its path and depth as item data, which Open and the delegate read back, so the shown
 * text is never parsed.
 */
#include "toolkit/qt/directory_list.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

#include "toolkit/qt/shown_text.h"

namespace quorvex {
namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kDepthRole = Qt::UserRole + 1;
constexpr int kIndentPixels = 10;

// Indents each entry by its depth below the drive's root.
class IndentDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem indented = option;
    // Only the left edge moves: at depth 3 the entry starts 30 pixels further in and is 30
    // narrower. sizeHint adds the same amount back.
    indented.rect.adjust(index.data(kDepthRole).toInt() * kIndentPixels, 0, 0, 0);
    QStyledItemDelegate::paint(painter, indented, index);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.rwidth() += index.data(kDepthRole).toInt() * kIndentPixels;
    return size;
  }
};

}  // namespace

DirectoryList::DirectoryList(FileSystem& fs, QWidget* parent) : QListWidget(parent), fs_(fs) {
  setItemDelegate(new IndentDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  connect(this, &QListWidget::itemActivated, this, &DirectoryList::Open);
}

Result<void> DirectoryList::SetPath(const Text& path) {
  Result<Text> target = DirectoryListTarget(fs_, path);
  if (!target) return FileError{target.error()};
  // Compared after resolving, so another spelling of the open directory neither refills the list
  // nor signals.
  if (*target == path_) return {};
  path_ = std::move(*target);
  Fill();
  // Raised last, so a handler finds the new Path() and the new rows.
  emit Change();
  return {};
}

void DirectoryList::Fill() {
  clear();
  const QIcon open_icon = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed_icon = style()->standardIcon(QStyle::SP_DirClosedIcon);
  const auto before = [](const Text& a, const Text& b) {
    return QString::fromStdU16String(a).compare(QString::fromStdU16String(b), Qt::CaseInsensitive) <
           0;
  };
  QListWidgetItem* open = nullptr;
  for (const DirectoryListRow& row : DirectoryListRows(fs_, path_, before)) {
    auto* item = new QListWidgetItem(row.open ? open_icon : closed_icon,
                                     ShownText(QString::fromStdU16String(row.name)), this);
    item->setData(kPathRole, QString::fromStdU16String(row.path));
    item->setData(kDepthRole, row.depth);
    if (row.open) open = item;
  }
  if (open) setCurrentItem(open);
}

void DirectoryList::Open(QListWidgetItem* item) {
  // Copied out first, because the refill deletes every item, including this one.
  const Text path = item->data(kPathRole).toString().toStdU16String();
  if (!SetPath(path)) Fill();  // it has vanished: show what is there now
}

}  // namespace quorvex
