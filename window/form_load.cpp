// The window's load and its close request.
#include <QCloseEvent>
#include <QScreen>

#include "engine/search_texts.h"
#include "toolkit/qt/check_box.h"
#include "toolkit/qt/directory_list.h"
#include "toolkit/qt/item_list.h"
#include "toolkit/qt/line_edit.h"
#include "window/form1.h"
#include "window/window_texts.h"

namespace quorvex {

bool Form1::Form_Load(const Text& command_line_argument) {
  command_line_argument_ = command_line_argument;
  if (hooks_.IntegrityCheck && !hooks_.IntegrityCheck()) return false;
  Loaded = -1;
  CenterOnScreen();
  show();
  LastDrive = u"c:";
  if (command_line_argument.size() > 1) {
    ui_.Verz->SetText(QString::fromStdU16String(command_line_argument));
  }
  ui_.Verz->SetText(QString::fromStdU16String(ui_.DirBox->Path()));
  ui_.List3->Append(QString::fromUtf16(texts::kPlaceholder));  // not made current
  SetStatus(texts::kStatusIdle);
  StopFlag = -1;
  if (hooks_.LoadSettings) hooks_.LoadSettings();
  return true;
}

// Top first, then left: half the screen less half the window's outer size.
void Form1::CenterOnScreen() {
  const QScreen* on = screen();
  if (!on) return;
  const QSize screen_size = on->geometry().size();
  const QSize outer = frameGeometry().size();
  const float top = screen_size.height() / 2.0f - outer.height() / 2.0f;
  const float left = screen_size.width() / 2.0f - outer.width() / 2.0f;
  move(on->geometry().left() + static_cast<int>(left),
       on->geometry().top() + static_cast<int>(top));
}

void Form1::closeEvent(QCloseEvent* event) {
  int16_t cancel = 0;
  Form_QueryUnload(cancel, 0);
  if (cancel != 0) {
    event->ignore();
    return;
  }
  // Closed while a stopped search is still ending: the search finishes on
  // the hidden window, which lives on until the event loop returns.
  event->accept();
}

void Form1::Form_QueryUnload(int16_t& cancel, int16_t /*unload_mode*/) {
  if (Loaded == 0) return;
  const auto save_if_asked = [this] {
    if (ui_.DoSaveSettings->Value() != 0 && hooks_.SaveSettings) hooks_.SaveSettings();
  };
  if (StopFlag == 0) {
    cancel = 1;
    const int answer = messages_.Show(this, QString::fromUtf16(window_texts::kAskStop),
                                      QString::fromUtf16(window_texts::kAppTitle),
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
