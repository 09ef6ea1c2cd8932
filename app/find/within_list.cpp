/*
 * Splits a stream into lines through one 64 KiB buffer. A line that lies inside one piece goes to
 * take as a view of the buffer; one that straddles pieces is gathered in a string first. Either
 * way the view holds only during the call.
 */
#include "app/find/within_list.h"

#include <string>
#include <vector>

namespace quorvex {

ListRead ReadList(std::FILE* stream, char separator,
                  const std::function<void(std::string_view)>& take) {
  ListRead read;
  std::vector<char> buffer(size_t{64} * 1024);
  std::string line;  // the unfinished line of the pieces so far
  // A line may be one byte longer while it is read: the CR of a CR LF end.
  const size_t longest_read = kLongestListLine + (separator == '\n' ? 1 : 0);
  const auto finish = [&](std::string_view text) {
    ++read.line;
    if (read.line == 1 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    if (separator == '\n' && !text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (text.size() > kLongestListLine) return false;
    take(text);
    return true;
  };
  const auto too_long = [&] {
    read.fault = ListRead::kLineTooLong;
    return read;
  };
  for (;;) {
    const size_t n = std::fread(buffer.data(), 1, buffer.size(), stream);
    std::string_view piece(buffer.data(), n);
    while (!piece.empty()) {
      const size_t end = piece.find(separator);
      const size_t part = end == std::string_view::npos ? piece.size() : end;
      // Tested before the append, so the gathered text stays within 32768 + 1 + 3 bytes for '\n';
      // finish applies the exact limit.
      if (line.size() + part > longest_read + 3) {  // + 3: a byte-order mark
        // finish never sees this line, so it is counted here.
        ++read.line;
        return too_long();
      }
      if (end == std::string_view::npos) {
        line.append(piece);
        break;
      }
      bool fits;
      if (line.empty()) {
        fits = finish(piece.substr(0, end));
      } else {
        line.append(piece.substr(0, end));
        fits = finish(line);
        line.clear();
      }
      if (!fits) return too_long();
      piece.remove_prefix(end + 1);
    }
    // A short read means the end or an error; ferror tells which.
    if (n < buffer.size()) break;
  }
  if (std::ferror(stream)) {
    read.fault = ListRead::kUnreadable;
    return read;
  }
  // A last line without a separator still counts.
  if (!line.empty() && !finish(line)) return too_long();
  return read;
}

}  // namespace quorvex
