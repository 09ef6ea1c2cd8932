#include "app/settings/settings_file.h"

#include <algorithm>

namespace quorvex {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

bool HasNonAscii(std::string_view bytes) {
  return std::any_of(bytes.begin(), bytes.end(),
                     [](char b) { return static_cast<uint8_t>(b) >= 0x80; });
}

// A CR or LF inside a text would end its line early and shift every line
// after it, so the next start would read the settings as broken and reset
// them all; such a character is written as a space instead.
Text OnOneLine(TextView text) {
  Text out(text);
  std::replace(out.begin(), out.end(), u'\r', u' ');
  std::replace(out.begin(), out.end(), u'\n', u' ');
  return out;
}

void AppendLine(std::string& file, TextView line) {
  file += EncodeSettingsLine(line);
  file += kLineEnd;
}

void AppendNumber(std::string& file, int value) {
  file += std::to_string(value);
  file += kLineEnd;
}

// The file's lines as its reader meets them: a line ends at CR LF, at a CR
// alone, or at an LF alone (the file may have been edited on this system);
// the end is not part of the line. A read past the last line fails.
class LineReader {
 public:
  explicit LineReader(std::optional<std::string_view> file) : file_(file) {}

  // Reads the next line into buffer; false, leaving buffer as it was, when
  // there is none.
  bool ReadLine(Text& buffer) {
    if (!file_ || position_ >= file_->size()) return false;
    const std::string_view rest = file_->substr(position_);
    const size_t end = std::min(rest.find_first_of("\r\n"), rest.size());
    buffer = DecodeSettingsLine(rest.substr(0, end));
    position_ += end;
    if (position_ == file_->size()) return true;
    const bool cr = (*file_)[position_] == '\r';
    ++position_;
    if (cr && position_ < file_->size() && (*file_)[position_] == '\n') ++position_;
    return true;
  }

 private:
  std::optional<std::string_view> file_;
  size_t position_ = 0;
};

// Rounds a non-negative decimal number given as its whole part (capped, it
// only has to tell 0, 1 and 2 from the rest) and the first digit of its
// fraction with whether any later fraction digit is non-zero. A half goes to
// the even neighbour.
int RoundHalfToEven(int whole, int first_fraction_digit, bool more_after_first) {
  if (first_fraction_digit > 5) return whole + 1;
  if (first_fraction_digit < 5) return whole;
  if (more_after_first) return whole + 1;
  return whole % 2 == 0 ? whole : whole + 1;
}

}  // namespace

Text TrimSpaces(TextView text) {
  const size_t first = text.find_first_not_of(u' ');
  if (first == TextView::npos) return Text();
  const size_t last = text.find_last_not_of(u' ');
  return Text(text.substr(first, last - first + 1));
}

// Windows-1252 where it is faithful; UTF-8 where a character has no
// Windows-1252 byte, and also where the Windows-1252 bytes would read back
// as UTF-8 ("Ã¤" would come back as "ä"), since the reader takes every line
// that is valid UTF-8 with non-ASCII bytes as UTF-8.
std::string EncodeSettingsLine(TextView line) {
  bool lossless = true;
  std::string bytes = Cp1252Encode(line, &lossless);
  if (lossless && !(HasNonAscii(bytes) && IsValidUtf8(bytes))) return bytes;
  return Utf8Encode(line);
}

Text DecodeSettingsLine(std::string_view bytes) {
  if (HasNonAscii(bytes) && IsValidUtf8(bytes)) return Utf8Decode(bytes);
  return Cp1252Decode(bytes);
}

std::optional<int> CheckValueOfLine(TextView line) {
  constexpr int kCap = 10;  // anything from here on is not a check box's value
  size_t i = 0;
  const auto skip_blanks = [&] {
    while (i < line.size() && IsBlank(line[i])) ++i;
  };
  skip_blanks();
  bool negative = false;
  if (i < line.size() && (line[i] == u'+' || line[i] == u'-')) {
    negative = line[i] == u'-';
    ++i;
  }
  bool any_digit = false;
  int whole = 0;
  for (skip_blanks(); i < line.size() && IsDigit(line[i]); ++i, skip_blanks()) {
    whole = std::min(kCap, whole * 10 + (line[i] - u'0'));
    any_digit = true;
  }
  int first_fraction_digit = 0;
  bool more_after_first = false;
  if (i < line.size() && line[i] == u'.') {
    ++i;
    bool first = true;
    for (skip_blanks(); i < line.size() && IsDigit(line[i]); ++i, skip_blanks()) {
      const int digit = line[i] - u'0';
      if (first) {
        first_fraction_digit = digit;
        first = false;
      } else if (digit != 0) {
        more_after_first = true;
      }
      any_digit = true;
    }
  }
  if (!any_digit) return 0;
  const int rounded = RoundHalfToEven(whole, first_fraction_digit, more_after_first);
  if (rounded == 0) return 0;  // -0.4 and -0.5 round to a zero, which is 0
  if (negative || rounded > 2) return std::nullopt;
  return rounded;
}

std::string EncodeSettings(const SettingsValues& values) {
  std::string file;
  AppendLine(file, TrimSpaces(OnOneLine(values.verz)));
  AppendNumber(file, values.rekursiv);
  AppendLine(file, TrimSpaces(OnOneLine(values.mask)));
  AppendNumber(file, values.mask_exclude);
  AppendNumber(file, values.mask_in_zip);
  AppendLine(file, OnOneLine(values.text));  // unchanged: blanks at its ends stay
  AppendNumber(file, values.text_exclude);
  AppendNumber(file, values.text_case_sensiv);
  AppendNumber(file, values.auto_track);
  AppendNumber(file, values.do_save_settings);
  return file;
}

SettingsRead DecodeSettings(std::optional<std::string_view> file) {
  SettingsRead read;
  LineReader reader(file);
  Text buffer;
  // Each line is read into the one buffer; a read that fails keeps what the
  // buffer held and fails the whole read, which goes on all the same.
  const auto next_line = [&]() -> const Text& {
    if (!reader.ReadLine(buffer)) read.failed = true;
    return buffer;
  };
  const auto next_text = [&] { return TrimSpaces(next_line()); };
  const auto next_number = [&] {
    std::optional<int> value = CheckValueOfLine(next_line());
    if (!value) read.failed = true;
    return value;
  };
  read.verz_as_read = next_line();
  read.verz = TrimSpaces(read.verz_as_read);
  read.rekursiv = next_number();
  read.mask = next_text();
  read.mask_exclude = next_number();
  read.mask_in_zip = next_number();
  read.text = next_text();
  read.text_exclude = next_number();
  read.text_case_sensiv = next_number();
  read.auto_track = next_number();
  read.do_save_settings = next_number();
  return read;
}

Result<void> WriteSettingsFile(FileSystem& fs, const Text& cfg_path, const SettingsValues& values) {
  return fs.ReplaceFile(cfg_path, EncodeSettings(values));
}

SettingsRead ReadSettingsFile(FileSystem& fs, const Text& cfg_path) {
  Result<std::string> file = fs.ReadSmallFile(cfg_path);
  if (!file) return DecodeSettings(std::nullopt);
  return DecodeSettings(*file);
}

Text CfgPathFor(const Text& executable_path) {
  const size_t last = executable_path.rfind(u'\\');
  if (last == Text::npos || last + 1 == executable_path.size()) return Text();
  // The directory holding a file at a drive's root is the root, "c:\".
  const bool at_root = last == 2 && executable_path[1] == u':';
  Text directory = executable_path.substr(0, at_root ? last + 1 : last);
  if (directory.back() != u'\\') directory += u'\\';
  const Text name = executable_path.substr(last + 1);
  const size_t dot = name.rfind(u'.');
  // A name that begins with its only dot (".quorvex") has no extension.
  const Text stem = dot == Text::npos || dot == 0 ? name : name.substr(0, dot);
  return directory + stem + u".cfg";
}

Text CfgPathOfThisProgram(FileSystem& fs) { return CfgPathFor(fs.ExecutablePath()); }

}  // namespace quorvex
