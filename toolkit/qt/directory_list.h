// The directory list: the path of the open directory, its ancestors from the
// drive's root down, then its subdirectories. Opening an entry (double-click
// or Enter) makes it the path. Change is raised whenever the path changes, by
// the user or by code, and never for the path it already shows.
#pragma once

#include <QListWidget>

#include "base/result.h"
#include "base/text.h"
#include "platform/file_system.h"
#include "window/list_values.h"

namespace quorvex {

class DirectoryList : public QListWidget {
  Q_OBJECT

 public:
  DirectoryList(FileSystem& fs, QWidget* parent = nullptr);

  // "c:\home\anna", "d:\" (a drive's root alone keeps its backslash).
  const Text& Path() const { return path_; }
  // A directory path (relative ones against the drive's current directory),
  // or a drive value ("d:" or a drive list line such as "d: [/mnt/d]"),
  // which opens that drive's current directory. Fails when the drive cannot
  // be read or the directory cannot be entered; the list then stays as it is.
  Result<void> SetPath(const Text& path);

 signals:
  void Change();

 private:
  void Fill();
  void Open(QListWidgetItem* item);

  FileSystem& fs_;
  Text path_;
};

}  // namespace quorvex
