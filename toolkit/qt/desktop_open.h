// Opening a file with the program the desktop associates with it, through
// Qt's desktop services.
#pragma once

#include <QUrl>
#include <string>

#include "window/controls.h"

namespace quorvex {

// The desktop's open action. A file that the program handed over and that
// then fails to open is the desktop's to report; but where the desktop has
// no open action at all (xdg-open is missing), every open would fail
// unseen, so that alone is said in a message box.
class QtDesktopOpener : public DesktopOpener {
 public:
  explicit QtDesktopOpener(MessageBoxes* messages = nullptr) : messages_(messages) {}
  void Open(const std::string& system_path) override;

 private:
  MessageBoxes* messages_;
};

// A file: URL for a POSIX path given as bytes. Bytes that are not UTF-8 stay
// percent-encoded as themselves, so such a file can still be named.
QUrl FileUrl(const std::string& posix_path);

}  // namespace quorvex
