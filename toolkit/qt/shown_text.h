// How text that may hold a path is shown. A backslash inside a POSIX name
// travels in the program's text as U+F05C, which no font draws; lists, the
// status line and path boxes show it as a reverse solidus that cannot be
// taken for the separator instead. The program's text itself (the items,
// the clipboard, what is opened) keeps U+F05C.
#pragma once

#include <QString>

namespace quorvex {

// U+29F5 (reverse solidus operator) where the application's font draws
// it, else U+2216 (set minus), which the DejaVu fonts have.
QChar BackslashMark();

// The program's text as shown, and back.
QString ShownText(QString text);
QString ProgramText(QString text);

}  // namespace quorvex
