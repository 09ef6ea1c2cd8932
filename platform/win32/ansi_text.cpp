/*
 * Converts strings by calling the system twice: once without a buffer to learn the length, then
 * again to fill a string of exactly that size. ToAnsi alone reports text it cannot convert; the
 * other conversions pass no strict flags.
 */
#include "platform/win32/ansi_text.h"

#include "platform/win32/windows_api.h"

namespace quorvex {
namespace {

std::wstring Widen(UINT code_page, std::string_view bytes) {
  // The system call treats a length of 0 as an error, so empty input is answered here.
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  const int n = MultiByteToWideChar(code_page, 0, bytes.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(code_page, 0, bytes.data(), size, wide.data(), n);
  return wide;
}

}  // namespace

Text FromAnsi(std::string_view bytes) {
  std::wstring wide = Widen(CP_ACP, bytes);
  return Text(wide.begin(), wide.end());
}

std::optional<std::string> ToAnsi(TextView text) {
  if (text.empty()) return std::string();
  const std::wstring wide(text.begin(), text.end());
  const int size = static_cast<int>(wide.size());
  // UTF-8 as the ANSI code page takes neither the best-fit flag nor the
  // default-character report; it fails on a lone surrogate instead.
  const bool utf8 = GetACP() == CP_UTF8;
  // Best fit would swap a character for a similar one, and the path could then name a different
  // file.
  const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL used_default = FALSE;
  BOOL* report = utf8 ? nullptr : &used_default;
  const int n = WideCharToMultiByte(CP_ACP, flags, wide.data(), size, nullptr, 0, nullptr, report);
  // The sizing call already settles it: in code page 1252 a Cyrillic letter sets used_default, and
  // in UTF-8 a lone surrogate makes n 0.
  if (n <= 0 || used_default) return std::nullopt;
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, flags, wide.data(), size, out.data(), n, nullptr, report);
  return out;
}

std::wstring WideFromUtf8(std::string_view utf8) { return Widen(CP_UTF8, utf8); }

std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace quorvex
