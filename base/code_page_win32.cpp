#include "base/code_page.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace quorvex {

// Each byte alone through the ANSI code page. A byte that the code page
// cannot turn into one character by itself keeps the escape of its byte.
const CodePage& SystemCodePage() {
  static const CodePage page = [] {
    std::array<char16_t, 256> chars{};
    for (int b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      wchar_t wide[2];
      const int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, &byte, 1, wide, 2);
      chars[b] = n == 1 ? static_cast<char16_t>(wide[0]) : static_cast<char16_t>(0xDC00 + b);
    }
    return CodePage(chars);
  }();
  return page;
}

}  // namespace quorvex
