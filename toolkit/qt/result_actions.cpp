#include "toolkit/qt/result_actions.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include "base/text.h"
#include "toolkit/qt/desktop_open.h"
#include "toolkit/qt/item_list.h"
#include "window/window_texts.h"

namespace quorvex {
namespace {

// Watches the list (keys, the keyboard's menu request) and its viewport
// (the mouse's). It leaves every key but Shift+F10 to the list.
class ResultMenu : public QObject {
 public:
  ResultMenu(ItemList& list, DesktopOpener& opener, ResultActions actions)
      : QObject(&list), list_(list), opener_(opener), actions_(std::move(actions)) {
    list.installEventFilter(this);
    list.viewport()->installEventFilter(this);
  }

  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (!list_.isEnabled()) return false;
    if (event->type() == QEvent::ContextMenu) {
      const auto* request = static_cast<QContextMenuEvent*>(event);
      Show(request->reason() == QContextMenuEvent::Keyboard ? KeyboardPlace()
                                                            : request->globalPos());
      return true;
    }
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
        Show(KeyboardPlace());
        return true;
      }
    }
    return false;
  }

 private:
  // Below the current item where it can be seen, else at the list's corner.
  QPoint KeyboardPlace() const {
    QWidget& viewport = *list_.viewport();
    const int row = list_.CurrentRow();
    if (row >= 0) {
      const QRect item = list_.visualRect(list_.model()->index(row, 0));
      if (viewport.rect().intersects(item)) {
        return viewport.mapToGlobal(QPoint(item.left() + item.height(), item.bottom()));
      }
    }
    return viewport.mapToGlobal(QPoint(0, 0));
  }

  // One menu for the list's life: an entry's action lets events run (the
  // copy does), and a menu deleted on closing would be gone under it.
  void Show(QPoint where) {
    if (!menu_) {
      menu_ = new QMenu(&list_);
      const auto text = [](const char16_t* t) { return QString::fromUtf16(t); };
      open_ = menu_->addAction(text(window_texts::kMenuOpen), this, [this] { actions_.open(); });
      open_folder_ =
          menu_->addAction(text(window_texts::kMenuOpenFolder), this, [this] { OpenFolder(); });
      menu_->addSeparator();
      menu_->addAction(text(window_texts::kMenuCopy), this, [this] { actions_.copy(); });
      menu_->addAction(text(window_texts::kMenuSelectAll), this, [this] { actions_.select_all(); });
    }
    const bool has_current = list_.CurrentRow() >= 0;
    open_->setEnabled(has_current);
    open_folder_->setEnabled(has_current);
    menu_->popup(where);
  }

  // The folder that holds the current item's file (an entry's archive).
  void OpenFolder() {
    const int row = list_.CurrentRow();
    if (row < 0) return;
    const std::optional<QUrl> file = actions_.file_of(list_.ItemAt(row));
    if (!file) return;
    // The folder as the bytes of its path, which the open action takes.
    const QByteArray folder = QByteArray::fromPercentEncoding(
        file->adjusted(QUrl::RemoveFilename).path(QUrl::FullyEncoded).toLatin1());
    opener_.Open(folder.toStdString());
  }

  ItemList& list_;
  DesktopOpener& opener_;
  ResultActions actions_;
  QMenu* menu_ = nullptr;
  QAction* open_ = nullptr;
  QAction* open_folder_ = nullptr;
};

}  // namespace

void AttachResultActions(ItemList& list, DesktopOpener& opener, ResultActions actions) {
  list.SetDragData([&list, file_of = actions.file_of](const std::vector<int>& rows) {
    std::vector<QString> items;
    items.reserve(rows.size());
    for (int row : rows) items.push_back(list.ItemAt(row));
    return ResultsDragData(items, file_of);
  });
  new ResultMenu(list, opener, std::move(actions));  // the list's child
}

QMimeData* ResultsDragData(const std::vector<QString>& items,
                           const std::function<std::optional<QUrl>(const QString&)>& file_of) {
  QList<QUrl> files;
  std::string text;
  for (const QString& item : items) {
    if (std::optional<QUrl> file = file_of(item); file && !files.contains(*file)) {
      files.push_back(*file);
    }
    text += Utf8Encode(item.toStdU16String());
    text += "\r\n";
  }
  auto* data = new QMimeData;
  data->setUrls(files);
  data->setData(QStringLiteral("text/plain"),
                QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  return data;
}

}  // namespace quorvex
