// A list box of text items in the order appended, with extended
// multi-selection: the result list and the error log. Making an item current
// from code leaves the selection alone and defers bringing it into view to the
// next repaint, so a search can append tens of thousands of items without a
// layout pass for each.
#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <vector>

namespace quorvex {

class ItemModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  int Count() const { return static_cast<int>(items_.size()); }
  const QString& At(int row) const { return items_[static_cast<size_t>(row)]; }
  void Append(const QString& item);
  void RemoveAt(int row);
  void Clear();

 private:
  std::vector<QString> items_;
};

class ItemList : public QListView {
  Q_OBJECT

 public:
  explicit ItemList(QWidget* parent = nullptr);

  int Count() const { return model_.Count(); }
  QString ItemAt(int row) const { return model_.At(row); }
  void Append(const QString& item) { model_.Append(item); }
  void RemoveAt(int row) { model_.RemoveAt(row); }
  void Clear() { model_.Clear(); }

  // The current item, -1 when there is none.
  int CurrentRow() const;
  // Makes the item current without touching the selection; it is brought
  // into view at the next repaint (or FlushTracking).
  void MakeCurrent(int row);
  // Brings the item made current by MakeCurrent into view now.
  void FlushTracking();

  bool IsSelected(int row) const;
  // The selected rows in list order.
  std::vector<int> SelectedRows() const;
  void SelectAll();

 signals:
  // The character code of a key pressed in the list (3 for Ctrl+C, 1 for
  // Ctrl+A); the key itself then takes its usual course.
  void KeyPress(int code);
  void DblClick();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  ItemModel model_;
  bool tracking_ = false;        // inside MakeCurrent
  bool scroll_pending_ = false;  // a current item not yet brought into view
  bool flush_posted_ = false;
};

// The character code that a key press stands for: Ctrl with a letter gives
// its control code (Ctrl+A 1, Ctrl+C 3), otherwise the key's first character;
// 0 for a key without one.
int CharacterCode(const QKeyEvent& event);

}  // namespace quorvex
