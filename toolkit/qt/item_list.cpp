#include "toolkit/qt/item_list.h"

#include <QDrag>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>
#include <algorithm>

#include "toolkit/qt/shown_text.h"

namespace quorvex {

int ItemModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : announced_;
}

QVariant ItemModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= announced_) return QVariant();
  if (role == Qt::DisplayRole) return ShownText(At(index.row()));
  return QVariant();
}

Qt::ItemFlags ItemModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractListModel::flags(index);
  if (draggable_ && index.isValid()) flags |= Qt::ItemIsDragEnabled;
  return flags;
}

void ItemModel::Announce() {
  if (announced_ == Count()) return;
  beginInsertRows(QModelIndex(), announced_, Count() - 1);
  announced_ = Count();
  endInsertRows();
}

void ItemModel::RemoveAt(int row) {
  if (row < 0 || row >= Count()) return;
  Announce();
  beginRemoveRows(QModelIndex(), row, row);
  items_.erase(items_.begin() + row);
  --announced_;
  endRemoveRows();
}

void ItemModel::Clear() {
  beginResetModel();
  items_.clear();
  announced_ = 0;
  endResetModel();
}

int CharacterCode(const QKeyEvent& event) {
  const Qt::KeyboardModifiers chord =
      event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (chord == Qt::ControlModifier && event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z) {
    return event.key() - Qt::Key_A + 1;
  }
  if (!event.text().isEmpty()) return event.text().at(0).unicode();
  return 0;
}

ItemList::ItemList(QWidget* parent) : QTableView(parent) {
  setModel(&model_);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);  // Tab leaves the list, as from any list box
  setShowGrid(false);
  setWordWrap(false);
  setTextElideMode(Qt::ElideNone);
  setCornerButtonEnabled(false);
  horizontalHeader()->hide();
  horizontalHeader()->setStretchLastSection(true);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 1);
  connect(this, &QAbstractItemView::doubleClicked, this, &ItemList::DblClick);
  refresh_timer_.setSingleShot(true);
  connect(&refresh_timer_, &QTimer::timeout, this, &ItemList::Refresh);
}

void ItemList::Append(const QString& item) {
  model_.Append(item);
  ScheduleRefresh();
}

void ItemList::RemoveAt(int row) {
  Refresh();
  model_.RemoveAt(row);
}

void ItemList::Clear() {
  pending_current_ = -1;
  model_.Clear();
}

int ItemList::CurrentRow() const {
  if (pending_current_ >= 0) return pending_current_;
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.row() : -1;
}

void ItemList::MakeCurrent(int row) {
  if (row < 0 || row >= Count()) return;
  pending_current_ = row;
  ScheduleRefresh();
}

// Within a frame of the first change since the last refresh.
void ItemList::ScheduleRefresh() {
  if (refresh_timer_.isActive()) return;
  const qint64 since = since_refresh_.isValid() ? since_refresh_.elapsed() : kRefreshIntervalMs;
  refresh_timer_.start(static_cast<int>(std::max<qint64>(0, kRefreshIntervalMs - since)));
}

void ItemList::Refresh() {
  refresh_timer_.stop();
  since_refresh_.start();
  const int shown_before = model_.rowCount();
  model_.Announce();
  if (pending_current_ < 0) return;
  const int row = pending_current_;
  pending_current_ = -1;
  // Rows shown just now have no room on the scroll bar until the view lays
  // itself out, which it would do only after this refresh; without it a
  // new current row would stay out of sight.
  if (model_.rowCount() != shown_before) updateGeometries();
  const QModelIndex index = model_.index(row);
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  scrollTo(index);  // also when it was current already
}

void ItemList::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  pending_current_ = -1;  // the user's choice, or the refresh's own
  QTableView::currentChanged(current, previous);
}

void ItemList::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) {
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 1);
  }
  QTableView::changeEvent(event);
}

void ItemList::SetDragData(std::function<QMimeData*(const std::vector<int>& rows)> make) {
  drag_data_ = std::move(make);
  model_.SetDraggable();
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  setDefaultDropAction(Qt::CopyAction);
}

// The items are offered for copying only: nothing that a drop does can
// take them out of the list.
void ItemList::startDrag(Qt::DropActions /*supported*/) {
  if (!drag_data_) return;
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  auto* drag = new QDrag(this);
  drag->setMimeData(drag_data_(rows));
  drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
}

bool ItemList::Fits(const QModelIndex& index) const {
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  return itemDelegateForIndex(index)->sizeHint(option, index).width() <= visualRect(index).width();
}

bool ItemList::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QTableView::viewportEvent(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  const QModelIndex index = indexAt(help->pos());
  if (!index.isValid() || Fits(index)) {
    QToolTip::hideText();
    return true;
  }
  // Kept on one line, and never read as markup.
  const QString shown = QStringLiteral("<p style='white-space:pre'>") +
                        ShownText(model_.At(index.row())).toHtmlEscaped() + QStringLiteral("</p>");
  QToolTip::showText(help->globalPos(), shown, viewport(), visualRect(index));
  return true;
}

bool ItemList::IsSelected(int row) const { return selectionModel()->isSelected(model_.index(row)); }

std::vector<int> ItemList::SelectedRows() const {
  std::vector<int> rows;
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

void ItemList::SelectAll() {
  Refresh();
  if (Count() == 0) return;
  selectionModel()->select(QItemSelection(model_.index(0), model_.index(Count() - 1)),
                           QItemSelectionModel::Select);
}

void ItemList::keyPressEvent(QKeyEvent* event) {
  const int code = CharacterCode(*event);
  if (code != 0) emit KeyPress(code);
  // A list box has no copy or select-all of its own; those keys are the
  // program's (a copy of the current item here would overwrite the copied
  // selection on the clipboard).
  if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll)) {
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

}  // namespace quorvex
