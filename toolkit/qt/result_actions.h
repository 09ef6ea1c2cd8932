// What a user can do with the results besides the keys and the double-click
// of the list itself: a context menu (from the mouse, the Menu key or
// Shift+F10) with "Öffnen", "Ordner öffnen", "Kopieren" and "Alles
// markieren", and dragging the selected results out as files and as text.
// The menu's entries run the list's own actions, which the window hands in.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <vector>

class QMimeData;

namespace quorvex {

class DesktopOpener;
class ItemList;

struct ResultActions {
  std::function<void()> open;        // the double-click's: the current item
  std::function<void()> copy;        // Ctrl+C's: the selected items
  std::function<void()> select_all;  // Ctrl+A's
  // The file an item stands for (an archive entry's archive); nullopt when
  // it names nothing on this system.
  std::function<std::optional<QUrl>(const QString& item)> file_of;
};

// Gives list the menu and the drag; opener opens the folders.
void AttachResultActions(ItemList& list, DesktopOpener& opener, ResultActions actions);

// What a drag of these items offers: each file once, in list order, as
// text/uri-list, and the items as text, each line ended by CR LF and an
// escaped name byte written back as itself, as the copy writes them.
QMimeData* ResultsDragData(const std::vector<QString>& items,
                           const std::function<std::optional<QUrl>(const QString&)>& file_of);

}  // namespace quorvex
