// Text of the program: 16-bit characters, and the conversions at its edges.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvex {

using Text = std::u16string;
using TextView = std::u16string_view;

// Unicode simple case mappings of one 16-bit character (umlauts included).
char16_t LowerChar(char16_t c);
char16_t UpperChar(char16_t c);

// The one lower-casing used for names, masks and search texts.
Text LowerText(TextView text);
void LowerInPlace(Text& text);

// Every character whose lower case is c's lower case: that lower case first,
// then the others in code order (for k: k, K and the Kelvin sign U+212A).
constexpr size_t kMaxSameLowerCase = 4;
struct SameLowerCase {
  size_t count = 0;
  std::array<char16_t, kMaxSameLowerCase> chars{};
};
SameLowerCase CharsWithLowerCaseOf(char16_t c);

// Windows-1252, the program's 8-bit code page. The five bytes it leaves
// undefined map to the control characters of the same code.
char16_t Cp1252ToChar(uint8_t byte);
// The byte for a character, or -1 when Windows-1252 cannot represent it.
int CharToCp1252(char16_t c);
Text Cp1252Decode(std::string_view bytes);
// Characters without a byte become '?'; *lossless tells whether any did.
std::string Cp1252Encode(TextView text, bool* lossless = nullptr);

// An 8-bit code page: the one character that each byte stands for. File
// contents and archive entry names become text through the system's code page
// (platform/code_page.h), one byte to one character. A byte that stands for
// no single character (a lead byte of a double-byte code page, a hole in the
// table) is kept as the escape U+DC00 + byte, so it still has its byte back.
class CodePage {
 public:
  explicit CodePage(const std::array<char16_t, 256>& chars);
  static const CodePage& Windows1252();

  char16_t ToChar(uint8_t byte) const { return chars_[byte]; }
  // The byte for a character, or -1 when the code page has none.
  int ToByte(char16_t c) const;
  Text Decode(std::string_view bytes) const;

 private:
  std::array<char16_t, 256> chars_;
  bool identity_below_0x80_ = false;
};

// UTF-8 with the escape of PLATFORM conventions: a byte that is not part of
// valid UTF-8 becomes the lone surrogate U+DC80 + byte, and is written back as
// itself, so any byte string survives the round trip.
Text Utf8Decode(std::string_view bytes);
void Utf8DecodeInto(std::string_view bytes, Text& out);  // reuses out's storage
std::string Utf8Encode(TextView text);
bool IsValidUtf8(std::string_view bytes);
// Length of the well-formed UTF-8 sequence at s[i] (1 for ASCII) and its code
// point, or 0 when none starts there (a stray byte, an overlong form, a
// surrogate, a sequence cut off by the end of s).
size_t Utf8SequenceAt(std::string_view s, size_t i, char32_t& cp);

// ASCII-only convenience for literals built at run time.
Text AsciiText(std::string_view ascii);

// Decimal digits of a number: "-3", "55".
Text DecimalText(long long value);

}  // namespace quorvex
