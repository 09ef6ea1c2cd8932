// Form1 on Qt: building the window from its table, the adapters, the frame.
#include "toolkit/qt/form1_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include "toolkit/qt/desktop_open.h"
#include "toolkit/qt/frame_centring.h"
#include "toolkit/qt/result_actions.h"
#include "toolkit/qt/twips.h"
#include "window/form1_layout.h"
#include "window/quorvex_icon.xpm"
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

template <class T>
T* Child(QWidget& window, const char* name) {
  T* control = window.findChild<T*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
  Q_ASSERT_X(control, "Form1", name);
  return control;
}

}  // namespace

struct Form1Window::Adapters {
  explicit Adapters(QtForm1Widgets& w)
      : Verz(*w.Verz),
        Rekursiv(*w.Rekursiv),
        Mask(*w.Mask),
        MaskExclude(*w.MaskExclude),
        MaskInZip(*w.MaskInZip),
        Text(*w.Text),
        TextExclude(*w.TextExclude),
        TextCaseSensiv(*w.TextCaseSensiv),
        Starte(*w.Starte),
        SearchInResults(*w.SearchInResults),
        DoSaveSettings(*w.DoSaveSettings),
        defaults(*w.defaults),
        SaveNow(*w.SaveNow),
        HilfeMaske(*w.HilfeMaske),
        Hilfe(*w.Hilfe),
        Ansicht0(*w.Ansicht[0]),
        Ansicht1(*w.Ansicht[1]),
        AutoTrack(*w.AutoTrack),
        List3(*w.List3),
        ErrLog(*w.ErrLog),
        LWBox(*w.LWBox),
        DirBox(*w.DirBox),
        List1(*w.List1),
        List2(*w.List2),
        Label1(*w.Label1),
        Label2(*w.Label2),
        Label3(*w.Label3),
        // The end-to-end tests drive the window from outside and cannot read
        // the label; with QUORVEX_STATUS_ON_STDERR set, each status text also
        // goes to standard error as one line. Off unless set.
        Status(
            QtLabel::StatusLine(*w.Status, qEnvironmentVariableIsSet("QUORVEX_STATUS_ON_STDERR"))),
        Zwischenablage(*w.Zwischenablage) {}

  Form1Controls Controls() { return ControlsOf(*this, &Ansicht0, &Ansicht1); }

  QtTextBox Verz;
  QtCheckBox Rekursiv;
  QtTextBox Mask;
  QtCheckBox MaskExclude;
  QtCheckBox MaskInZip;
  QtTextBox Text;
  QtCheckBox TextExclude;
  QtCheckBox TextCaseSensiv;
  QtButton Starte;
  QtCheckBox SearchInResults;
  QtCheckBox DoSaveSettings;
  QtButton defaults;
  QtButton SaveNow;
  QtButton HilfeMaske;
  QtButton Hilfe;
  QtOptionButton Ansicht0;
  QtOptionButton Ansicht1;
  QtCheckBox AutoTrack;
  QtListBox List3;
  QtListBox ErrLog;
  QtDriveList LWBox;
  QtDirectoryList DirBox;
  QtSortedList List1;
  QtSortedList List2;
  QtLabel Label1;
  QtLabel Label2;
  QtLabel Label3;
  QtLabel Status;
  QtClipboardBox Zwischenablage;
};

Form1Window::Form1Window(FileSystem& fs, MessageBoxes& messages, DesktopOpener& opener) {
  setWindowTitle(Q(window_texts::kCaptionBuild) + QStringLiteral("    ") +
                 Q(window_texts::kCaptionCredit));
  setWindowIcon(QIcon(QPixmap(quorvex_icon_xpm)));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  const double dpi = logicalDpiY();
  setFixedSize(TwipsToPixels(kClientWidth, dpi), TwipsToPixels(kClientHeight, dpi));
  move(TwipsToPixels(kInitialLeft, dpi), TwipsToPixels(kInitialTop, dpi));

  BuildControls(*this, fs);
  ApplyWindowFont(*this);
  BindWidgets();
  adapters_ = std::make_unique<Adapters>(widgets_);
  logic_ = std::make_unique<Form1>(fs, adapters_->Controls(), *this, messages, opener);
  AttachResultsMenu(fs, opener);
}

// The context menu and the drag of the results run the list's own actions:
// the double-click's and the keys' events, which reach the window's
// handlers as the list's own would.
void Form1Window::AttachResultsMenu(FileSystem& fs, DesktopOpener& opener) {
  QtListBox& list = adapters_->List3;
  AttachResultActions(*widgets_.List3, opener,
                      {.open = [&list] { Raise(list.DblClick); },
                       .copy = [&list] { Raise(list.KeyPress, int16_t{3}); },
                       .select_all = [&list] { Raise(list.KeyPress, int16_t{1}); },
                       .file_of = [&fs](const QString& item) -> std::optional<QUrl> {
                         Result<std::string> system_path =
                             fs.ToSystemPath(Form1::ContainerPath(item.toStdU16String()));
                         if (!system_path) return std::nullopt;
                         return FileUrl(*system_path);
                       }});
}

void Form1Window::Show() {
  show();
  CentreAgainWhenFramed(*this, [this] { logic_->CenterOnScreen(); });
}

// The widgets go with the window's base, after the logic and the adapters:
// whatever they signal on the way is no longer passed on.
Form1Window::~Form1Window() {
  for (QObject* child : children()) child->blockSignals(true);
}

void Form1Window::BindWidgets() {
  QtForm1Widgets& w = widgets_;
  w.Verz = Child<LimitedLineEdit>(*this, "Verz");
  w.Rekursiv = Child<TriStateCheckBox>(*this, "Rekursiv");
  w.Mask = Child<LimitedLineEdit>(*this, "Mask");
  w.MaskExclude = Child<TriStateCheckBox>(*this, "MaskExclude");
  w.MaskInZip = Child<TriStateCheckBox>(*this, "MaskInZip");
  w.Text = Child<LimitedLineEdit>(*this, "Text");
  w.TextExclude = Child<TriStateCheckBox>(*this, "TextExclude");
  w.TextCaseSensiv = Child<TriStateCheckBox>(*this, "TextCaseSensiv");
  w.Starte = Child<QPushButton>(*this, "Starte");
  w.SearchInResults = Child<TriStateCheckBox>(*this, "SearchInResults");
  w.DoSaveSettings = Child<TriStateCheckBox>(*this, "DoSaveSettings");
  w.defaults = Child<QPushButton>(*this, "defaults");
  w.SaveNow = Child<QPushButton>(*this, "SaveNow");
  w.HilfeMaske = Child<QPushButton>(*this, "HilfeMaske");
  w.Hilfe = Child<QPushButton>(*this, "Hilfe");
  w.Ansicht = {Child<QRadioButton>(*this, "Ansicht(0)"), Child<QRadioButton>(*this, "Ansicht(1)")};
  w.AutoTrack = Child<TriStateCheckBox>(*this, "AutoTrack");
  w.List3 = Child<ItemList>(*this, "List3");
  w.ErrLog = Child<ItemList>(*this, "ErrLog");
  w.LWBox = Child<DriveList>(*this, "LWBox");
  w.DirBox = Child<DirectoryList>(*this, "DirBox");
  w.List1 = Child<SortedList>(*this, "List1");
  w.List2 = Child<SortedList>(*this, "List2");
  w.Label1 = Child<QLabel>(*this, "Label1");
  w.Label2 = Child<QLabel>(*this, "Label2");
  w.Label3 = Child<QLabel>(*this, "Label3");
  w.Status = Child<QLabel>(*this, "Status");
  w.Zwischenablage = Child<ClipboardBox>(*this, "Zwischenablage");
}

bool Form1Window::ScreenArea(Rect& area) const {
  const QScreen* on = screen();
  if (!on) return false;
  const QRect geometry = on->geometry();
  area = Rect{geometry.left(), geometry.top(), geometry.width(), geometry.height()};
  return true;
}

void Form1Window::OuterSize(int& width, int& height) const {
  const QSize outer = frameGeometry().size();
  width = outer.width();
  height = outer.height();
}

void Form1Window::MoveTo(int left, int top) { move(left, top); }

void Form1Window::LetEventsRun() { QCoreApplication::processEvents(); }

void Form1Window::LetEventsRunBetweenEntries() {
  // A pass inside this one (a run started from its events) holds for itself.
  const int outer_hold_level = hold_level_;
  hold_level_ = QThread::currentThread()->loopLevel();
  QCoreApplication::processEvents();
  hold_level_ = outer_hold_level;
  if (paint_held_) {
    paint_held_ = false;
    // The repaint it stands for is still to be done; the window asks for
    // none while one is outstanding.
    QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
  }
}

// Every repaint of the window's widgets is one update request to the
// window, which draws all that changed since the last one. An event loop
// opened from the pass (a message box) draws as always.
bool Form1Window::event(QEvent* event) {
  if (event->type() == QEvent::UpdateRequest) {
    if (hold_level_ == QThread::currentThread()->loopLevel() && since_paint_.isValid() &&
        since_paint_.elapsed() < kFrameMs) {
      paint_held_ = true;
      return true;
    }
    since_paint_.start();
  }
  return QWidget::event(event);
}

void Form1Window::Beep() { QApplication::beep(); }

void Form1Window::closeEvent(QCloseEvent* event) {
  int16_t cancel = 0;
  logic_->Form_QueryUnload(cancel, 0);
  if (cancel != 0) {
    event->ignore();
    return;
  }
  event->accept();
}

}  // namespace quorvex
