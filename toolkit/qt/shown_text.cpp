/*
 * Swaps the escaped backslash for a drawable mark and back, one character for one, so cursor
 * positions hold.
 */
#include "toolkit/qt/shown_text.h"

#include <QApplication>
#include <QFontMetrics>

#include "platform/paths.h"

namespace quorvex {

QChar BackslashMark() {
  // Settled at the first call, so both directions use the same mark even if the font changes
  // later.
  static const QChar mark = [] {
    constexpr char32_t kReverseSolidusOperator = 0x29F5;
    constexpr char16_t kSetMinus = 0x2216;
    if (QFontMetrics(QApplication::font()).inFontUcs4(kReverseSolidusOperator)) {
      return QChar(static_cast<char16_t>(kReverseSolidusOperator));
    }
    return QChar(kSetMinus);
  }();
  return mark;
}

QString ShownText(QString text) { return text.replace(QChar(kEscapedBackslash), BackslashMark()); }

QString ProgramText(QString text) {
  return text.replace(BackslashMark(), QChar(kEscapedBackslash));
}

}  // namespace quorvex
