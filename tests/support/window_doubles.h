// The window's message boxes and open action for tests, whatever toolkit
// the window runs on: boxes answered in the user's place, opens recorded.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "base/text.h"
#include "window/controls.h"

namespace quorvex::testing {

struct ShownMessage {
  Text text;
  Text title;
  MessageButtons buttons;
  MessageIcon icon;
};

class ScriptedMessages : public MessageBoxes {
 public:
  std::vector<ShownMessage> shown;
  std::deque<int> answers;  // taken in turn; OK (or No) when none is left

  int Show(const Text& text, const Text& title, MessageButtons buttons, MessageIcon icon) override {
    shown.push_back({text, title, buttons, icon});
    if (answers.empty()) return buttons == MessageButtons::kYesNo ? kAnswerNo : kAnswerOk;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::vector<Text> Texts() const {
    std::vector<Text> out;
    for (const ShownMessage& m : shown) out.push_back(m.text);
    return out;
  }
};

class RecordingOpener : public DesktopOpener {
 public:
  std::vector<std::string> opened;
  void Open(const std::string& system_path) override { opened.push_back(system_path); }
};

}  // namespace quorvex::testing
