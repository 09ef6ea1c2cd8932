#include "toolkit/qt/desktop_open.h"

#include <QByteArray>
#include <QDesktopServices>

namespace quorvex {

void QtDesktopOpener::Open(const std::string& system_path) {
  (void)QDesktopServices::openUrl(FileUrl(system_path));
}

QUrl FileUrl(const std::string& posix_path) {
  QByteArray bytes(posix_path.data(), static_cast<qsizetype>(posix_path.size()));
  return QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"), QUrl::StrictMode);
}

}  // namespace quorvex
