// The actions on the two lists: open a result, copy the selected lines,
// select all lines.
#include <QApplication>
#include <QKeyEvent>

#include "toolkit/qt/clipboard_box.h"
#include "toolkit/qt/desktop_open.h"
#include "toolkit/qt/item_list.h"
#include "window/form1.h"
#include "window/window_texts.h"

namespace quorvex {
namespace {

constexpr int16_t kCtrlA = 1;
constexpr int16_t kCtrlC = 3;

}  // namespace

// An archive entry opens as its archive: the part before the first "/".
Text Form1::ContainerPath(const Text& s) {
  const size_t slash = s.find(u'/');
  return slash == Text::npos ? s : s.substr(0, slash);
}

void Form1::List3_DblClick() {
  const int current = ui_.List3->CurrentRow();
  if (current < 0) return;
  const Text file = ContainerPath(ui_.List3->ItemAt(current).toStdU16String());
  // A result that names nothing on this system fails as silently as one
  // whose open fails.
  if (std::optional<std::string> posix = PosixPathOf(fs_, file)) opener_.Open(FileUrl(*posix));
}

void Form1::List3_KeyPress(int16_t key_ascii) {
  if (key_ascii == kCtrlC) CopySelectedLines(*ui_.List3);
  if (key_ascii == kCtrlA) SelectAllLines(*ui_.List3);
}

void Form1::ErrLog_KeyPress(int16_t key_ascii) {
  if (key_ascii == kCtrlC) CopySelectedLines(*ui_.ErrLog);
  if (key_ascii == kCtrlA) SelectAllLines(*ui_.ErrLog);
}

// The text is built once, in list order, each line ended by CR LF, and
// handed to the unseen Zwischenablage, whose own copy puts it on the
// clipboard.
void Form1::CopySelectedLines(ItemList& list) {
  SetStatus(window_texts::kCopying);
  LetEventsRun();  // paints the waiting text; the list is read only afterwards

  ClipboardBox& box = *ui_.Zwischenablage;
  box.SetText(QString());
  const std::vector<int> rows = list.SelectedRows();
  qsizetype length = 0;
  for (int row : rows) length += list.ItemAt(row).size() + 2;
  QString text;
  text.reserve(length);
  for (int row : rows) {
    text += list.ItemAt(row);
    text += QStringLiteral("\r\n");
  }
  box.SetText(text);

  box.setFocus(Qt::OtherFocusReason);
  box.SetSelection(0, box.Text().size());
  // The copy key to the control with the focus, handled before sendEvent
  // returns.
  QWidget* focused = focusWidget() ? focusWidget() : &box;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QString(QChar(kCtrlC)));
  QCoreApplication::sendEvent(focused, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_C, Qt::ControlModifier, QString(QChar(kCtrlC)));
  QCoreApplication::sendEvent(focused, &release);

  SetStatus(window_texts::kCopied);
  LetEventsRun();
}

void Form1::SelectAllLines(ItemList& list) { list.SelectAll(); }

}  // namespace quorvex
