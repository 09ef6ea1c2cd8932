// The window's load and its close request.
#include "engine/search_texts.h"
#include "window/form1.h"
#include "window/window_texts.h"

namespace quorvex {

// Returns false when IntegrityCheck refuses, before Loaded is set or the window shown;
// Form_QueryUnload then returns at once, with no question and no save.
bool Form1::Form_Load(const Text& command_line_argument) {
  command_line_argument_ = command_line_argument;
  if (hooks_.IntegrityCheck && !hooks_.IntegrityCheck()) return false;
  Loaded = -1;
  CenterOnScreen();
  frame_.Show();
  LastDrive = u"c:";
  if (command_line_argument.size() > 1) ui_.Verz->SetText(command_line_argument);
  ui_.Verz->SetText(ui_.DirBox->Path());
  ui_.List3->Append(texts::kPlaceholder);  // not made current
  SetStatus(texts::kStatusIdle);
  StopFlag = -1;
  // Runs last, so a stored start directory can replace the one set above.
  if (hooks_.LoadSettings) hooks_.LoadSettings();
  return true;
}

// Without a screen area the window stays where it is. A width of 640 on a 1920 screen gives 960 -
// 320 = 640, added to the screen's left edge.
void Form1::CenterOnScreen() {
  WindowFrame::Rect screen{};
  if (!frame_.ScreenArea(screen)) return;
  int width = 0;
  int height = 0;
  frame_.OuterSize(width, height);
  const float top = screen.height / 2.0f - height / 2.0f;
  const float left = screen.width / 2.0f - width / 2.0f;
  frame_.MoveTo(screen.left + static_cast<int>(left), screen.top + static_cast<int>(top));
}

void Form1::Form_QueryUnload(int16_t& cancel, int16_t /*unload_mode*/) {
  if (Loaded == 0) return;
  const auto save_if_asked = [this] {
    if (ui_.DoSaveSettings->Value() != 0 && hooks_.SaveSettings) hooks_.SaveSettings();
  };
  // 0 means a search runs. Either answer cancels this close: Yes only sets the flag, so the window
  // must be closed again.
  if (StopFlag == 0) {
    cancel = 1;
    const int answer = messages_.Show(window_texts::kAskStop, window_texts::kAppTitle,
                                      MessageButtons::kYesNo, MessageIcon::kQuestion);
    if (answer == kAnswerYes) {
      StopFlag = -1;
    } else {
      save_if_asked();
    }
    return;
  }
  save_if_asked();
}

}  // namespace quorvex
