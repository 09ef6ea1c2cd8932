// Opening a file with the program the desktop associates with it, through
// Qt's desktop services.
#pragma once

#include <QUrl>
#include <string>

#include "window/controls.h"

namespace quorvex {

class QtDesktopOpener : public DesktopOpener {
 public:
  void Open(const std::string& system_path) override;
};

// A file: URL for a POSIX path given as bytes. Bytes that are not UTF-8 stay
// percent-encoded as themselves, so such a file can still be named.
QUrl FileUrl(const std::string& posix_path);

}  // namespace quorvex
