/*
 * Translates between POSIX and drive-form paths by text alone; only the search for drives looks at
 * the disk. Towards drive form, a POSIX path is matched against the drive roots, the remainder is
 * split at slashes, and each name is decoded before rendering. For the way back, paths are parsed
 * into components that are encoded one at a time, so a backslash inside a POSIX name, carried as a
 * substitute character, is not taken for a separator.
 */
#include "platform/paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace quorvex {

std::vector<Drive> SystemDrives() {
  std::vector<Drive> drives{{u'c', "/"}};
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    if (letter == 'c') continue;
    std::string root = std::string("/mnt/") + letter;
    struct stat st {};
    // stat follows links, so a link to a directory also counts as a drive.
    if (stat(root.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      drives.push_back({static_cast<char16_t>(letter), root});
    }
  }
  std::sort(drives.begin(), drives.end(),
            [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
  return drives;
}

std::string NormalisePosix(const std::string& path, const std::string& cwd) {
  std::string full = (!path.empty() && path[0] == '/') ? path : cwd + "/" + path;
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < full.size()) {
    size_t j = full.find('/', i);
    if (j == std::string::npos) j = full.size();
    std::string part = full.substr(i, j - i);
    if (part == "..") {
      // At the root there is nothing to pop, so "/../a" gives "/a".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string out;
  for (const std::string& part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

Text NameFromSystem(std::string_view bytes) {
  Text name;
  NameFromSystemInto(bytes, name);
  return name;
}

void NameFromSystemInto(std::string_view bytes, Text& name) {
  Utf8DecodeInto(bytes, name);
  if (bytes.find('\\') != std::string_view::npos) {
    std::replace(name.begin(), name.end(), u'\\', kEscapedBackslash);
  }
}

std::string NameToSystem(TextView name) {
  if (name.find(kEscapedBackslash) == TextView::npos) return Utf8Encode(name);
  Text copy(name);
  std::replace(copy.begin(), copy.end(), kEscapedBackslash, u'\\');
  return Utf8Encode(copy);
}

Text DriveFormOf(const std::string& posix, const std::vector<Drive>& drives) {
  const Drive* best = nullptr;
  size_t best_length = 0;
  for (const Drive& d : drives) {
    const std::string& root = d.root;
    // The character after the root must be a slash, or "/mnt/data" would match the root "/mnt/d".
    bool matches = root == "/" || posix == root ||
                   (posix.compare(0, root.size(), root) == 0 && posix.size() > root.size() &&
                    posix[root.size()] == '/');
    // "/mnt/d/x" matches both "/" (length 1) and "/mnt/d" (length 6); the longer root wins
    // whatever the order of drives.
    if (matches && (!best || root.size() > best_length)) best = &d, best_length = root.size();
  }
  if (!best) return Text();
  std::string rest = best->root == "/" ? posix : posix.substr(best->root.size());
  DrivePath dp{best->letter, {}};
  size_t i = 0;
  while (i < rest.size()) {
    size_t j = rest.find('/', i);
    if (j == std::string::npos) j = rest.size();
    if (j > i) dp.components.push_back(NameFromSystem(std::string_view(rest).substr(i, j - i)));
    i = j + 1;
  }
  return RenderDrivePath(dp);
}

std::optional<DrivePath> ParseDrivePath(TextView path, const Text* relative_base) {
  const std::optional<char16_t> letter = DriveLetterOf(path);
  if (!letter) return std::nullopt;
  if (path.find(u'/') != TextView::npos || path.find(u'\0') != TextView::npos) return std::nullopt;
  TextView rest = path.substr(2);
  DrivePath out{*letter, {}};
  auto add = [&out](TextView text) {
    size_t i = 0;
    while (i <= text.size()) {
      size_t j = text.find(u'\\', i);
      if (j == TextView::npos) j = text.size();
      TextView part = text.substr(i, j - i);
      if (part == u"..") {
        if (!out.components.empty()) out.components.pop_back();
      } else if (!part.empty() && part != u".") {
        out.components.emplace_back(part);
      }
      i = j + 1;
    }
  };
  // With the base "c:\a\b", "c:..\x" starts from a, b and ends as a, x. A base on another drive is
  // ignored, leaving the path to start at the root. The base is parsed without a base of its own,
  // so the recursion stops after one level.
  if ((rest.empty() || rest[0] != u'\\') && relative_base) {
    std::optional<DrivePath> base = ParseDrivePath(*relative_base, nullptr);
    if (base && base->letter == *letter) out.components = base->components;
  }
  add(rest);
  return out;
}

Text RenderDrivePath(const DrivePath& path) {
  Text out;
  out += path.letter;
  out += u":\\";
  for (size_t i = 0; i < path.components.size(); ++i) {
    if (i) out += u'\\';
    out += path.components[i];
  }
  return out;
}

}  // namespace quorvex
