#include "toolkit/qt/directory_list.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>
#include <optional>

#include "platform/paths.h"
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
    indented.rect.adjust(index.data(kDepthRole).toInt() * kIndentPixels, 0, 0, 0);
    QStyledItemDelegate::paint(painter, indented, index);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.rwidth() += index.data(kDepthRole).toInt() * kIndentPixels;
    return size;
  }
};

Text WithBackslash(const Text& directory) {
  return directory.ends_with(u'\\') ? directory : directory + u'\\';
}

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
  if (*target == path_) return {};
  path_ = std::move(*target);
  Fill();
  emit Change();
  return {};
}

void DirectoryList::Fill() {
  clear();
  std::optional<DrivePath> parsed = ParseDrivePath(path_, nullptr);
  if (!parsed) return;
  const QIcon open_icon = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed_icon = style()->standardIcon(QStyle::SP_DirClosedIcon);
  auto add = [this](const QIcon& icon, const Text& name, const Text& path, int depth) {
    auto* item = new QListWidgetItem(icon, ShownText(QString::fromStdU16String(name)), this);
    item->setData(kPathRole, QString::fromStdU16String(path));
    item->setData(kDepthRole, depth);
    return item;
  };

  DrivePath ancestor{parsed->letter, {}};
  QListWidgetItem* open = add(open_icon, RenderDrivePath(ancestor), RenderDrivePath(ancestor), 0);
  for (const Text& component : parsed->components) {
    ancestor.components.push_back(component);
    open = add(open_icon, component, RenderDrivePath(ancestor),
               static_cast<int>(ancestor.components.size()));
  }

  std::vector<Text> subdirectories;
  if (std::unique_ptr<DirListing> listing = fs_.OpenListing(WithBackslash(path_), true)) {
    DirEntry entry;
    while (listing->Next(entry)) {
      if (entry.kind == EntryKind::kFile || entry.name == u"." || entry.name == u"..") continue;
      subdirectories.push_back(entry.name);
    }
  }
  std::sort(subdirectories.begin(), subdirectories.end(), [](const Text& a, const Text& b) {
    return QString::fromStdU16String(a).compare(QString::fromStdU16String(b), Qt::CaseInsensitive) <
           0;
  });
  const int depth = static_cast<int>(parsed->components.size()) + 1;
  for (const Text& name : subdirectories) {
    add(closed_icon, name, WithBackslash(path_) + name, depth);
  }
  setCurrentItem(open);
}

void DirectoryList::Open(QListWidgetItem* item) {
  const Text path = item->data(kPathRole).toString().toStdU16String();
  if (!SetPath(path)) Fill();  // it has vanished: show what is there now
}

}  // namespace quorvex
