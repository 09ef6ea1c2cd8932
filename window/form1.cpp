// Form1: building the window from its table, the engine's view of it, the
// views and the two check-box handlers that belong to the layout.
#include "window/form1.h"

#include <unistd.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <climits>
#include <cstdio>

#include "engine/search_texts.h"
#include "platform/paths.h"
#include "toolkit/qt/check_box.h"
#include "toolkit/qt/clipboard_box.h"
#include "toolkit/qt/directory_list.h"
#include "toolkit/qt/drive_list.h"
#include "toolkit/qt/item_list.h"
#include "toolkit/qt/line_edit.h"
#include "toolkit/qt/sorted_list.h"
#include "toolkit/qt/twips.h"
#include "window/form1_layout.h"
#include "toolkit/qt/quorvex_icon.xpm"
#include "window/window_texts.h"

namespace quorvex {
namespace {

QString Q(const Text& text) { return QString::fromStdU16String(text); }

// Where MS Sans Serif is missing the platform's sans-serif stands in; it is
// wider on most systems, so the window's font is the largest size up to
// 8 pt at which every caption fits its control.
void ApplyWindowFont(QWidget& window) {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  const auto captions_fit = [&window] {
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
      if (!qobject_cast<QCheckBox*>(button) && !qobject_cast<QRadioButton*>(button)) continue;
      if (button->sizeHint().width() > button->width()) return false;
    }
    for (QLabel* label : window.findChildren<QLabel*>()) {
      if (label->objectName() == QLatin1String("Status")) continue;
      if (label->sizeHint().width() > label->width()) return false;
    }
    return true;
  };
  for (double points = 8.0; points >= 6.0; points -= 0.25) {
    font.setPointSizeF(points);
    window.setFont(font);
    if (captions_fit()) return;
  }
}

// The drive holding the process's working directory, whose current
// directory the file-system layer starts there.
char16_t WorkingDrive(FileSystem& fs) {
  char buffer[PATH_MAX];
  if (!getcwd(buffer, sizeof buffer)) return u'c';
  const Text here = DriveFormOf(NormalisePosix(buffer, "/"), fs.Drives());
  return here.empty() ? u'c' : here[0];
}

template <class T>
T* Control(QWidget& window, const char* name) {
  T* control = window.findChild<T*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
  Q_ASSERT_X(control, "Form1", name);
  return control;
}

}  // namespace

Form1::Form1(FileSystem& fs, MessageBoxes& messages, DesktopOpener& opener)
    : fs_(fs),
      messages_(messages),
      opener_(opener),
      engine_(*this, fs),
      StopFlag(engine_.StopFlag) {
  StopFlag = 0;  // loading; the load sets it once the window is idle
  setWindowTitle(Q(window_texts::kCaptionBuild) + QStringLiteral("    ") +
                 Q(window_texts::kCaptionCredit));
  setWindowIcon(QIcon(QPixmap(quorvex_icon_xpm)));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  const double dpi = logicalDpiY();
  setFixedSize(TwipsToPixels(kClientWidth, dpi), TwipsToPixels(kClientHeight, dpi));
  move(TwipsToPixels(kInitialLeft, dpi), TwipsToPixels(kInitialTop, dpi));

  BuildControls(*this, fs_);
  ApplyWindowFont(*this);
  BindControls();
  ShowStartDirectory();
  ConnectEvents();
}

Form1::~Form1() = default;

void Form1::BindControls() {
  ui_.Verz = Control<LimitedLineEdit>(*this, "Verz");
  ui_.Rekursiv = Control<TriStateCheckBox>(*this, "Rekursiv");
  ui_.Mask = Control<LimitedLineEdit>(*this, "Mask");
  ui_.MaskExclude = Control<TriStateCheckBox>(*this, "MaskExclude");
  ui_.MaskInZip = Control<TriStateCheckBox>(*this, "MaskInZip");
  ui_.Text = Control<LimitedLineEdit>(*this, "Text");
  ui_.TextExclude = Control<TriStateCheckBox>(*this, "TextExclude");
  ui_.TextCaseSensiv = Control<TriStateCheckBox>(*this, "TextCaseSensiv");
  ui_.Starte = Control<QPushButton>(*this, "Starte");
  ui_.SearchInResults = Control<TriStateCheckBox>(*this, "SearchInResults");
  ui_.DoSaveSettings = Control<TriStateCheckBox>(*this, "DoSaveSettings");
  ui_.defaults = Control<QPushButton>(*this, "defaults");
  ui_.SaveNow = Control<QPushButton>(*this, "SaveNow");
  ui_.HilfeMaske = Control<QPushButton>(*this, "HilfeMaske");
  ui_.Hilfe = Control<QPushButton>(*this, "Hilfe");
  ui_.Ansicht = {Control<QRadioButton>(*this, "Ansicht(0)"),
                 Control<QRadioButton>(*this, "Ansicht(1)")};
  ui_.AutoTrack = Control<TriStateCheckBox>(*this, "AutoTrack");
  ui_.List3 = Control<ItemList>(*this, "List3");
  ui_.ErrLog = Control<ItemList>(*this, "ErrLog");
  ui_.LWBox = Control<DriveList>(*this, "LWBox");
  ui_.DirBox = Control<DirectoryList>(*this, "DirBox");
  ui_.List1 = Control<SortedList>(*this, "List1");
  ui_.List2 = Control<SortedList>(*this, "List2");
  ui_.Label1 = Control<QLabel>(*this, "Label1");
  ui_.Label2 = Control<QLabel>(*this, "Label2");
  ui_.Label3 = Control<QLabel>(*this, "Label3");
  ui_.Status = Control<QLabel>(*this, "Status");
  ui_.Zwischenablage = Control<ClipboardBox>(*this, "Zwischenablage");
}

// The drive list shows the current drive and the directory list its current
// directory, before any handler listens.
void Form1::ShowStartDirectory() {
  char16_t drive = WorkingDrive(fs_);
  if (!ui_.LWBox->SetDrive(Text{drive, u':'})) {
    drive = u'c';
    ui_.LWBox->SetDrive(u"c:");
  }
  if (!ui_.DirBox->SetPath(Text{drive, u':'})) (void)ui_.DirBox->SetPath(u"c:");
}

void Form1::ConnectEvents() {
  connect(ui_.Verz, &LimitedLineEdit::Change, this, &Form1::Verz_Change);
  connect(ui_.Verz, &LimitedLineEdit::Click, this, &Form1::Verz_Click);
  connect(ui_.Verz, &LimitedLineEdit::KeyDown, this, &Form1::Verz_KeyDown);
  connect(ui_.LWBox, &DriveList::Change, this, &Form1::LWBox_Change);
  connect(ui_.DirBox, &DirectoryList::Change, this, &Form1::DirBox_Change);
  connect(ui_.Starte, &QPushButton::clicked, this, &Form1::Starte_Click);
  connect(ui_.SearchInResults, &TriStateCheckBox::Click, this, &Form1::SearchInResults_Click);
  connect(ui_.MaskInZip, &TriStateCheckBox::Click, this, &Form1::MaskInZip_Click);
  for (int16_t i = 0; i < 2; ++i) {
    connect(ui_.Ansicht[i], &QRadioButton::toggled, this, [this, i](bool selected) {
      if (selected) Ansicht_Click(i);
    });
  }
  connect(ui_.List3, &ItemList::DblClick, this, &Form1::List3_DblClick);
  connect(ui_.List3, &ItemList::KeyPress, this,
          [this](int code) { List3_KeyPress(static_cast<int16_t>(code)); });
  connect(ui_.ErrLog, &ItemList::KeyPress, this,
          [this](int code) { ErrLog_KeyPress(static_cast<int16_t>(code)); });
  connect(ui_.HilfeMaske, &QPushButton::clicked, this, &Form1::HilfeMaske_Click);
  connect(ui_.Hilfe, &QPushButton::clicked, this, &Form1::Hilfe_Click);
  connect(ui_.SaveNow, &QPushButton::clicked, this, [this] {
    if (hooks_.SaveSettings) hooks_.SaveSettings();
  });
  connect(ui_.defaults, &QPushButton::clicked, this, [this] {
    if (hooks_.ResetSettings) hooks_.ResetSettings();
  });
}

int Form1::ShowMessage(const char16_t* text) {
  return messages_.Show(this, QString::fromUtf16(text), QString::fromUtf16(window_texts::kAppTitle),
                        MessageButtons::kOk, MessageIcon::kNone);
}

// --- The views -------------------------------------------------------------

void Form1::Ansicht_Click(int16_t index) {
  ui_.List3->hide();
  ui_.ErrLog->hide();
  if (index == 0) {
    ui_.List3->show();
  } else if (index == 1) {
    ui_.ErrLog->show();
  }
}

void Form1::SearchInResults_Click() {
  const bool enable = ui_.SearchInResults->Value() == 0;
  for (QWidget* control : std::initializer_list<QWidget*>{ui_.Rekursiv, ui_.MaskInZip, ui_.Verz,
                                                          ui_.LWBox, ui_.DirBox}) {
    control->setEnabled(enable);
  }
}

// The box's value is read only when a search runs.
void Form1::MaskInZip_Click() {}

// --- What the engine reads and fills ----------------------------------------

Text Form1::MaskText() { return ui_.Mask->text().toStdU16String(); }

int Form1::CheckValue(CheckBox box) {
  switch (box) {
    case CheckBox::kRekursiv:
      return ui_.Rekursiv->Value();
    case CheckBox::kMaskExclude:
      return ui_.MaskExclude->Value();
    case CheckBox::kMaskInZip:
      return ui_.MaskInZip->Value();
    case CheckBox::kTextExclude:
      return ui_.TextExclude->Value();
    case CheckBox::kTextCaseSensiv:
      return ui_.TextCaseSensiv->Value();
    case CheckBox::kAutoTrack:
      return ui_.AutoTrack->Value();
  }
  return 0;
}

ItemList* Form1::ListFor(ListBox list) { return list == ListBox::kErrLog ? ui_.ErrLog : ui_.List3; }

int Form1::ItemCount(ListBox list) {
  if (list == ListBox::kList2) return ui_.List2->Items().Count();
  return ListFor(list)->Count();
}

Text Form1::Item(ListBox list, int index) {
  if (list == ListBox::kList2) {
    const SortedQueue& queue = ui_.List2->Items();
    return index == 0 ? queue.First() : queue.At(index);
  }
  return ListFor(list)->ItemAt(index).toStdU16String();
}

void Form1::AddItem(ListBox list, const Text& item) {
  if (list == ListBox::kList2) {
    ui_.List2->Items().Insert(item);
    return;
  }
  ListFor(list)->Append(Q(item));
}

void Form1::RemoveItem(ListBox list, int index) {
  if (list != ListBox::kList2) {
    ListFor(list)->RemoveAt(index);
    return;
  }
  SortedQueue& queue = ui_.List2->Items();
  if (index == 0) {
    (void)queue.TakeFirst();
  } else {
    queue.RemoveAt(index);
  }
}

void Form1::ClearItems(ListBox list) {
  if (list == ListBox::kList2) {
    ui_.List2->Items().Clear();
    return;
  }
  ListFor(list)->Clear();
}

void Form1::SetCurrentItem(ListBox list, int index) {
  if (list != ListBox::kList2) ListFor(list)->MakeCurrent(index);
}

void Form1::SetResultsEnabled(bool enabled) { ui_.List3->setEnabled(enabled); }

void Form1::SetStatus(const Text& text) {
  ui_.Status->setText(Q(text));
  // The end-to-end tests drive the window from outside and cannot read the
  // label; with QUORVEX_STATUS_ON_STDERR set, each status text also goes to
  // standard error as one line. Off unless set.
  static const bool echo = qEnvironmentVariableIsSet("QUORVEX_STATUS_ON_STDERR");
  if (echo) std::fprintf(stderr, "Status: %s\n", Q(text).toUtf8().constData());
}

void Form1::LetEventsRun() { QCoreApplication::processEvents(); }

void Form1::Beep() { QApplication::beep(); }

Text Form1::VerzText() const { return ui_.Verz->text().toStdU16String(); }

}  // namespace quorvex
