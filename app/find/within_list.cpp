#include "app/find/within_list.h"

#include <string>
#include <vector>

namespace quorvex {

ListRead ReadList(std::FILE* stream, char separator,
                  const std::function<void(std::string_view)>& take) {
  ListRead read;
  std::vector<char> buffer(size_t{64} * 1024);
  std::string line;  // the unfinished line of the pieces so far
  bool first = true;
  const auto finish = [&](std::string_view text) {
    ++read.line;
    if (first) {
      first = false;
      if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    }
    if (separator == '\n' && !text.empty() && text.back() == '\r') text.remove_suffix(1);
    take(text);
  };
  for (;;) {
    const size_t n = std::fread(buffer.data(), 1, buffer.size(), stream);
    std::string_view piece(buffer.data(), n);
    while (!piece.empty()) {
      const size_t end = piece.find(separator);
      const size_t part = end == std::string_view::npos ? piece.size() : end;
      if (line.size() + part > kLongestListLine + 1) {  // +1: the CR of CR LF
        read.fault = ListRead::kLineTooLong;
        read.line += 1;
        return read;
      }
      if (end == std::string_view::npos) {
        line.append(piece);
        break;
      }
      if (line.empty()) {
        finish(piece.substr(0, end));
      } else {
        line.append(piece.substr(0, end));
        finish(line);
        line.clear();
      }
      piece.remove_prefix(end + 1);
    }
    if (n < buffer.size()) break;
  }
  if (std::ferror(stream)) {
    read.fault = ListRead::kUnreadable;
    return read;
  }
  if (!line.empty()) finish(line);
  return read;
}

}  // namespace quorvex
