#include "toolkit/qt/message_box.h"

#include <QMessageBox>
#include <QPushButton>

namespace quorvex {
namespace {

// The buttons speak German whatever translations the system has.
constexpr char16_t kYes[] = u"&Ja";
constexpr char16_t kNo[] = u"&Nein";

}  // namespace

int QtMessageBoxes::Show(const Text& text, const Text& title, MessageButtons buttons,
                         MessageIcon icon) {
  QMessageBox box(parent_);
  box.setWindowTitle(QString::fromStdU16String(title));
  box.setTextFormat(Qt::PlainText);
  // The program breaks lines with a lone CR, which a Qt label does not.
  QString shown = QString::fromStdU16String(text);
  shown.replace(QChar(u'\r'), QChar(u'\n'));
  box.setText(shown);
  box.setIcon(icon == MessageIcon::kQuestion ? QMessageBox::Question : QMessageBox::NoIcon);
  if (buttons == MessageButtons::kYesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    box.button(QMessageBox::Yes)->setText(QString::fromUtf16(kYes));
    box.button(QMessageBox::No)->setText(QString::fromUtf16(kNo));
  } else {
    box.setStandardButtons(QMessageBox::Ok);
  }
  int pressed = box.exec();
  if (pressed == QMessageBox::Yes) return kAnswerYes;
  if (pressed == QMessageBox::No) return kAnswerNo;
  return kAnswerOk;
}

}  // namespace quorvex
