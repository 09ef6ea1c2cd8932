/*
 * Shows a vector of strings as a list, with the model announcing each change so that view and
 * selection stay in step. MakeCurrent moves the current index with tracking_ set, which makes
 * currentChanged note a pending scroll instead of scrolling. One queued FlushTracking then scrolls
 * to whichever item is current by that time. Key presses go out as character codes before
 * QListView acts on them.
 */
#include "platform/qt/item_list.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>

namespace quorvex {

// The list is flat: a valid parent is an item, and items have no children.
int ItemModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

QVariant ItemModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count()) return QVariant();
  if (role == Qt::DisplayRole) return At(index.row());
  return QVariant();
}

void ItemModel::Append(const QString& item) {
  const int row = Count();
  beginInsertRows(QModelIndex(), row, row);
  items_.push_back(item);
  endInsertRows();
}

void ItemModel::RemoveAt(int row) {
  if (row < 0 || row >= Count()) return;
  beginRemoveRows(QModelIndex(), row, row);
  items_.erase(items_.begin() + row);
  endRemoveRows();
}

void ItemModel::Clear() {
  beginResetModel();
  items_.clear();
  endResetModel();
}

int CharacterCode(const QKeyEvent& event) {
  // Shift is masked out, so Ctrl+Shift+C gives 3 as Ctrl+C does (C is 2 after A, plus 1). Ctrl+Alt
  // with a letter fails the test and falls through to the key's text, which keeps characters typed
  // with AltGr.
  const Qt::KeyboardModifiers chord =
      event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (chord == Qt::ControlModifier && event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z) {
    return event.key() - Qt::Key_A + 1;
  }
  if (!event.text().isEmpty()) return event.text().at(0).unicode();
  return 0;
}

ItemList::ItemList(QWidget* parent) : QListView(parent) {
  setModel(&model_);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setUniformItemSizes(true);  // every line is one line of text; keeps layout linear
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(this, &QAbstractItemView::doubleClicked, this, &ItemList::DblClick);
}

int ItemList::CurrentRow() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.row() : -1;
}

void ItemList::MakeCurrent(int row) {
  if (row < 0 || row >= Count()) return;
  tracking_ = true;
  selectionModel()->setCurrentIndex(model_.index(row), QItemSelectionModel::NoUpdate);
  tracking_ = false;
  // However many items are made current before the event loop runs again, one call is queued and
  // one scroll follows.
  if (!flush_posted_) {
    flush_posted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          flush_posted_ = false;
          FlushTracking();
        },
        Qt::QueuedConnection);
  }
}

void ItemList::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  if (tracking_) {
    // Scrolling to the new item would lay out the whole list once per item.
    scroll_pending_ = true;
    return;
  }
  QListView::currentChanged(current, previous);
}

void ItemList::FlushTracking() {
  // A direct call before the queued one clears the flag, so the queued one does nothing.
  if (!scroll_pending_) return;
  scroll_pending_ = false;
  const QModelIndex current = currentIndex();
  if (current.isValid() && isVisible()) scrollTo(current);
  // The base currentChanged was skipped, so the old and new current items still have to be
  // repainted.
  viewport()->update();
}

bool ItemList::IsSelected(int row) const { return selectionModel()->isSelected(model_.index(row)); }

std::vector<int> ItemList::SelectedRows() const {
  std::vector<int> rows;
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(row);
  }
  // Ranges come in no fixed row order: 5-6 selected before 1-2 must still give 1, 2, 5, 6.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

void ItemList::SelectAll() {
  if (Count() == 0) return;
  // One range covers the whole list, which avoids a selection change for each row.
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
  QListView::keyPressEvent(event);
}

}  // namespace quorvex
