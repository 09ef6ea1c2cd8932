// A list box of text items in the order appended, with extended
// multi-selection: the result list and the error log.
//
// A search appends tens of thousands of items and makes each one current
// while it lets events run every few hundred entries. So that this costs no
// more than keeping the items, the view catches up at most once a frame:
// items appended since, and the item made current last, are shown (and the
// list scrolled to it) by Refresh, which a timer runs within a frame of the
// first change. Count, ItemAt and CurrentRow always answer for every item.
// The view is a one-column table without headers or grid, whose rows of one
// fixed height cost nothing to lay out.
#pragma once

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QTableView>
#include <QTimer>
#include <functional>
#include <vector>

class QMimeData;

namespace quorvex {

// The items; rows are announced to the view in batches.
class ItemModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  void SetDraggable() { draggable_ = true; }

  int Count() const { return static_cast<int>(items_.size()); }
  const QString& At(int row) const { return items_[static_cast<size_t>(row)]; }
  void Append(const QString& item) { items_.push_back(item); }
  // Tells the view of the items appended since the last call.
  void Announce();
  void RemoveAt(int row);
  void Clear();

 private:
  std::vector<QString> items_;
  int announced_ = 0;
  bool draggable_ = false;
};

class ItemList : public QTableView {
  Q_OBJECT

 public:
  explicit ItemList(QWidget* parent = nullptr);

  int Count() const { return model_.Count(); }
  QString ItemAt(int row) const { return model_.At(row); }
  void Append(const QString& item);
  void RemoveAt(int row);
  void Clear();

  // The current item, -1 when there is none.
  int CurrentRow() const;
  // Makes the item current without touching the selection.
  void MakeCurrent(int row);

  bool IsSelected(int row) const;
  // The selected rows in list order.
  std::vector<int> SelectedRows() const;
  void SelectAll();

  // Lets the selected items be dragged out of the list, offering what make
  // gives for the selected rows (in list order).
  void SetDragData(std::function<QMimeData*(const std::vector<int>& rows)> make);

  // Shows what was appended and brings the current item into view, now.
  void Refresh();
  // How long the view may lag behind the items at most.
  static constexpr int kRefreshIntervalMs = 40;

 signals:
  // The character code of a key pressed in the list (3 for Ctrl+C, 1 for
  // Ctrl+A); the key itself then takes its usual course.
  void KeyPress(int code);
  void DblClick();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  // A row cut at the right edge shows the whole item as its tooltip.
  bool viewportEvent(QEvent* event) override;
  void startDrag(Qt::DropActions supported) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  void ScheduleRefresh();
  bool Fits(const QModelIndex& index) const;

  ItemModel model_;
  int pending_current_ = -1;  // made current, not yet shown as current
  QTimer refresh_timer_;
  QElapsedTimer since_refresh_;
  std::function<QMimeData*(const std::vector<int>& rows)> drag_data_;
};

// The character code that a key press stands for: Ctrl with a letter gives
// its control code (Ctrl+A 1, Ctrl+C 3), otherwise the key's first character;
// 0 for a key without one.
int CharacterCode(const QKeyEvent& event);

}  // namespace quorvex
