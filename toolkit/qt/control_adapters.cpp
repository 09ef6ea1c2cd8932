/*
 * Connects the widgets' signals to the events of the control interfaces and converts text between
 * Text and QString, both UTF-16. The constructors make the connections, and their lambdas hold the
 * adapter's address while the connection lasts as long as the widget. An adapter with connections
 * must therefore stay where it was built and be there for as long as its widget can signal.
 */
#include "toolkit/qt/control_adapters.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <cstdio>

#include "toolkit/qt/shown_text.h"

namespace quorvex {
namespace {

QString Q(const Text& text) { return QString::fromStdU16String(text); }

}  // namespace

QtTextBox::QtTextBox(LimitedLineEdit& box) : QtControl(box), box_(box) {
  QObject::connect(&box, &LimitedLineEdit::Change, &box, [this] { Raise(Change); });
  QObject::connect(&box, &LimitedLineEdit::Click, &box, [this] { Raise(Click); });
  QObject::connect(&box, &LimitedLineEdit::KeyDown, &box, [this] { Raise(KeyDown); });
}

Text QtTextBox::GetText() const { return box_.text().toStdU16String(); }

void QtTextBox::SetText(const Text& text) { box_.SetText(Q(text)); }

QtCheckBox::QtCheckBox(TriStateCheckBox& box) : QtControl(box), box_(box) {
  QObject::connect(&box, &TriStateCheckBox::Click, &box, [this] { Raise(Click); });
}

QtButton::QtButton(QPushButton& button) : QtControl(button), button_(button) {
  // Qt emits clicked for a press by the user or click() in code; changing the caption does not
  // raise it.
  QObject::connect(&button, &QPushButton::clicked, &button, [this] { Raise(Click); });
}

void QtButton::SetCaption(const Text& caption) { button_.setText(Q(caption)); }

QtLabel::QtLabel(QLabel& label, bool shows_paths, bool echo_on_stderr)
    : QtControl(label), label_(label), shows_paths_(shows_paths), echo_on_stderr_(echo_on_stderr) {}

// Reads what the label holds, so on the status line this is the text after ShownText, not
// necessarily the one passed to SetText.
Text QtLabel::GetText() const { return label_.text().toStdU16String(); }

void QtLabel::SetText(const Text& text) {
  label_.setText(shows_paths_ ? ShownText(Q(text)) : Q(text));
  // The echo takes the text as it was set, before ShownText.
  if (echo_on_stderr_) std::fprintf(stderr, "Status: %s\n", Q(text).toUtf8().constData());
}

QtOptionButton::QtOptionButton(QRadioButton& button) : QtControl(button), button_(button) {
  QObject::connect(&button, &QRadioButton::toggled, &button, [this](bool selected) {
    // toggled also fires on the button that loses the selection. Without this test one switch
    // between two options would raise Click on both.
    if (selected) Raise(Click);
  });
}

QtListBox::QtListBox(ItemList& list) : QtControl(list), list_(list) {
  QObject::connect(&list, &ItemList::DblClick, &list, [this] { Raise(DblClick); });
  QObject::connect(&list, &ItemList::KeyPress, &list,
                   [this](int code) { Raise(KeyPress, static_cast<int16_t>(code)); });
}

Text QtListBox::ItemAt(int row) const { return list_.ItemAt(row).toStdU16String(); }

void QtListBox::Append(const Text& item) { list_.Append(Q(item)); }

QtDriveList::QtDriveList(DriveList& list) : QtControl(list), list_(list) {
  QObject::connect(&list, &DriveList::Change, &list, [this] { Raise(Change); });
}

QtDirectoryList::QtDirectoryList(DirectoryList& list) : QtControl(list), list_(list) {
  QObject::connect(&list, &DirectoryList::Change, &list, [this] { Raise(Change); });
}

Text QtClipboardBox::GetText() const { return box_.Text().toStdU16String(); }

void QtClipboardBox::SetText(const Text& text) { box_.SetText(Q(text)); }

void QtClipboardBox::SetSelection(size_t start, size_t length) {
  // The box clamps both numbers. A size_t too large for qsizetype turns negative and is clamped to
  // 0, so a length of npos selects nothing rather than the rest of the text.
  box_.SetSelection(static_cast<qsizetype>(start), static_cast<qsizetype>(length));
}

// The copy key to the control with the focus, handled before sendEvent
// returns.
void QtClipboardBox::FocusAndPressCopy() {
  box_.setFocus(Qt::OtherFocusReason);
  QWidget* window = box_.window();
  // The window's own focus widget is asked because it is known even while the window is not
  // active, when the application has none. If the window has none either, the key goes to the box
  // itself.
  QWidget* focused = window->focusWidget() ? window->focusWidget() : &box_;
  constexpr char16_t kCtrlC = 3;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QString(QChar(kCtrlC)));
  // sendEvent delivers at once and does not take ownership, so the events can live on the stack.
  QCoreApplication::sendEvent(focused, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_C, Qt::ControlModifier, QString(QChar(kCtrlC)));
  QCoreApplication::sendEvent(focused, &release);
}

}  // namespace quorvex
