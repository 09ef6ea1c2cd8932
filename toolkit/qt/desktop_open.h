// Opening a file with the program the desktop associates with it. The window
// goes through this interface so that tests can see what would be opened.
#pragma once

#include <QUrl>
#include <optional>
#include <string>

#include "base/text.h"
#include "platform/file_system.h"

namespace quorvex {

class DesktopOpener {
 public:
  virtual ~DesktopOpener() = default;
  // Failure is not reported: a result that cannot be opened gives no message.
  virtual void Open(const QUrl& url) = 0;
};

class QtDesktopOpener : public DesktopOpener {
 public:
  void Open(const QUrl& url) override;
};

// A file: URL for a POSIX path given as bytes. Bytes that are not UTF-8 stay
// percent-encoded as themselves, so such a file can still be named.
QUrl FileUrl(const std::string& posix_path);

// The POSIX path of a drive-form path (relative ones against the drive's
// current directory), as the system takes it; nullopt when the text names no
// path on a drive of fs.
std::optional<std::string> PosixPathOf(FileSystem& fs, const Text& path);

}  // namespace quorvex
