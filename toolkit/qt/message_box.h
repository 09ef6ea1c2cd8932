// Modal message boxes. The window asks through this interface so that tests
// can answer in the user's place.
#pragma once

#include <QString>

class QWidget;

namespace quorvex {

enum class MessageButtons { kOk, kYesNo };
enum class MessageIcon { kNone, kQuestion };

// The answers as the program numbers them.
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // Shows text (line breaks are single CRs) and waits for the user; the
  // answer pressed.
  virtual int Show(QWidget* parent, const QString& text, const QString& title,
                   MessageButtons buttons, MessageIcon icon) = 0;
};

class QtMessageBoxes : public MessageBoxes {
 public:
  int Show(QWidget* parent, const QString& text, const QString& title, MessageButtons buttons,
           MessageIcon icon) override;
};

}  // namespace quorvex
