#include "toolkit/qt/desktop_open.h"

#include <QByteArray>
#include <QDesktopServices>

#include "window/window_texts.h"

namespace quorvex {

// Qt answers false only when it finds no program to hand the file to (or
// cannot start the one it found); whether the file then opens is not known
// here.
void QtDesktopOpener::Open(const std::string& system_path) {
  if (QDesktopServices::openUrl(FileUrl(system_path)) || !messages_) return;
  messages_->Show(window_texts::kNoOpenAction, window_texts::kAppTitle, MessageButtons::kOk,
                  MessageIcon::kNone);
}

QUrl FileUrl(const std::string& posix_path) {
  QByteArray bytes(posix_path.data(), static_cast<qsizetype>(posix_path.size()));
  return QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"), QUrl::StrictMode);
}

}  // namespace quorvex
