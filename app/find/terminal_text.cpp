/*
 * Makes arbitrary bytes fit to show on a terminal and trims them to a width. Both public functions
 * step through the text with DecodeAt; where it reports length 0 they treat that one byte by
 * itself and go on, so invalid input cannot stall them. Text that needs both must be escaped
 * before it is fitted, because an escape takes more columns than the character it replaces.
 */
#include "app/find/terminal_text.h"

#include <cstdint>
#include <vector>

namespace quorvex {
namespace {

struct Decoded {
  char32_t code;
  size_t length;  // 0: not valid UTF-8 at this byte
};

// Needs i below s.size(). The bits gather six at a time: E2 80 A6 starts as 0x2, becomes 0x80 and
// then 0x2026. Lead bytes C0, C1 and F5 upwards cannot begin a valid character.
Decoded DecodeAt(std::string_view s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  const uint8_t b = byte(i);
  if (b < 0x80) return {b, 1};
  size_t n;
  char32_t code, min;
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2, code = b & 0x1F, min = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3, code = b & 0x0F, min = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4, code = b & 0x07, min = 0x10000;
  } else {
    return {0, 0};
  }
  // A character cut off by the end of the text counts as invalid.
  if (i + n > s.size()) return {0, 0};
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return {0, 0};
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // The minimum rejects overlong forms: E0 80 AF would otherwise pass as 0x2F, a plain '/'.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {0, 0};
  return {code, n};
}

// Writes two digits, so the value must not exceed 0xFF; the callers pass single bytes or control
// codes up to 0x9F.
void AppendHex(std::string& out, unsigned value) {
  static const char kDigits[] = "0123456789abcdef";
  out += "\\x";
  out += kDigits[(value >> 4) & 0xF];
  out += kDigits[value & 0xF];
}

// Columns a character takes: 0 for combining marks and joiners, 2 for the
// East Asian wide and full-width blocks and the emoji, 1 otherwise.
int Width(char32_t c) {
  if ((c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F) ||
      (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF) {
    return 0;
  }
  static const char32_t kWide[][2] = {
      {0x1100, 0x115F},   {0x231A, 0x231B}, {0x2329, 0x232A}, {0x23E9, 0x23EC}, {0x25FD, 0x25FE},
      {0x2614, 0x2615},   {0x2648, 0x2653}, {0x26AA, 0x26AB}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5},
      {0x2705, 0x2705},   {0x270A, 0x270B}, {0x2728, 0x2728}, {0x274C, 0x274C}, {0x2753, 0x2757},
      {0x2795, 0x2797},   {0x2B1B, 0x2B1C}, {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF},
      {0x4E00, 0x9FFF},   {0xA000, 0xA4CF}, {0xA960, 0xA97F}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},
      {0xFE10, 0xFE19},   {0xFE30, 0xFE6F}, {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6}, {0x1F000, 0x1FAFF},
      {0x20000, 0x3FFFD},
  };
  for (const auto& range : kWide) {
    if (c >= range[0] && c <= range[1]) return 2;
  }
  return 1;
}

}  // namespace

std::string EscapeControls(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    const Decoded d = DecodeAt(bytes, i);
    if (d.length == 0) {
      AppendHex(out, static_cast<uint8_t>(bytes[i]));
      ++i;
      continue;
    }
    const char32_t c = d.code;
    if (c == 0x1B) {
      out += "\\e";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F)) {
      // Codes 0x80 to 0x9F are valid two-byte UTF-8, yet a terminal may obey them: C2 9B is a
      // control sequence introducer and comes out as "\x9b".
      AppendHex(out, static_cast<unsigned>(c));
    } else {
      out.append(bytes.substr(i, d.length));
    }
    i += d.length;
  }
  return out;
}

std::string FitColumns(std::string_view utf8, int columns) {
  if (columns <= 0) return std::string();
  struct Piece {
    size_t start;
    int width;
  };
  std::vector<Piece> pieces;
  int total = 0;
  for (size_t i = 0; i < utf8.size();) {
    const Decoded d = DecodeAt(utf8, i);
    const size_t length = d.length ? d.length : 1;
    const int width = d.length ? Width(d.code) : 1;  // shown as a replacement sign
    pieces.push_back({i, width});
    total += width;
    i += length;
  }
  if (total <= columns) return std::string(utf8);
  // "…" and as many characters from the end as fit behind it.
  int room = columns - 1;
  // Walks back from the end, as the end of a path tells the most. "/home/anna" in 6 columns has
  // room for 5 behind the sign and becomes "…/anna". A wide character that does not fit ends the
  // walk and leaves a column free.
  size_t first = pieces.size();
  while (first > 0 && pieces[first - 1].width <= room) room -= pieces[--first].width;
  std::string out = "\xE2\x80\xA6";
  if (first < pieces.size()) out.append(utf8.substr(pieces[first].start));
  return out;
}

}  // namespace quorvex
