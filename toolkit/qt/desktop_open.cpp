#include "toolkit/qt/desktop_open.h"

#include <QByteArray>
#include <QDesktopServices>

#include "platform/paths.h"

namespace quorvex {

void QtDesktopOpener::Open(const QUrl& url) { (void)QDesktopServices::openUrl(url); }

QUrl FileUrl(const std::string& posix_path) {
  QByteArray bytes(posix_path.data(), static_cast<qsizetype>(posix_path.size()));
  return QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"), QUrl::StrictMode);
}

std::optional<std::string> PosixPathOf(FileSystem& fs, const Text& path) {
  if (path.size() < 2 || path[1] != u':') return std::nullopt;
  const char16_t letter = LowerChar(path[0]);
  Result<Text> current = fs.CurrentDirectory(letter);
  std::optional<DrivePath> parsed = ParseDrivePath(path, current ? &*current : nullptr);
  if (!parsed) return std::nullopt;
  for (const Drive& drive : fs.Drives()) {
    if (drive.letter != parsed->letter) continue;
    std::string posix = drive.root == "/" ? "" : drive.root;
    for (const Text& component : parsed->components) posix += "/" + NameToSystem(component);
    return posix.empty() ? "/" : posix;
  }
  return std::nullopt;
}

}  // namespace quorvex
