// The actions on the two lists: open a result, copy the selected lines,
// select all lines.
#include "window/form1.h"
#include "window/window_texts.h"

namespace quorvex {
namespace {

constexpr int16_t kCtrlA = 1;
constexpr int16_t kCtrlC = 3;

}  // namespace

Text Form1::ContainerPath(const Text& s) {
  const size_t slash = s.find(u'/');
  return slash == Text::npos ? s : s.substr(0, slash);
}

void Form1::List3_DblClick() {
  const int current = ui_.List3->CurrentRow();
  if (current < 0) return;
  const Text file = ContainerPath(ui_.List3->ItemAt(current));
  // A result that names nothing on this system fails as silently as one
  // whose open fails.
  if (Result<std::string> system_path = fs_.ToSystemPath(file)) opener_.Open(*system_path);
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
void Form1::CopySelectedLines(ListBoxControl& list) {
  SetStatus(window_texts::kCopying);
  LetEventsRun();  // paints the waiting text; the list is read only afterwards

  ClipboardBoxControl& box = *ui_.Zwischenablage;
  box.SetText(Text());
  const std::vector<int> rows = list.SelectedRows();
  std::vector<Text> lines;
  lines.reserve(rows.size());
  size_t length = 0;
  for (int row : rows) {
    lines.push_back(list.ItemAt(row));
    length += lines.back().size() + 2;
  }
  Text text;
  text.reserve(length);
  for (const Text& line : lines) {
    text += line;
    text += u"\r\n";
  }
  box.SetText(text);
  box.SetSelection(0, text.size());
  box.FocusAndPressCopy();

  SetStatus(window_texts::kCopied);
  LetEventsRun();
}

void Form1::SelectAllLines(ListBoxControl& list) { list.SelectAll(); }

}  // namespace quorvex
