// Form1 on Qt: the QWidget that holds the controls of the window's table at
// their places, the adapters through which Form1's logic reaches them, and
// the window's frame (its place, the event loop, the beep, the close box).
#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <array>
#include <memory>

#include "platform/file_system.h"
#include "toolkit/qt/control_adapters.h"
#include "window/form1.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace quorvex {

// The Qt widgets by the names the program gives them.
struct QtForm1Widgets {
  LimitedLineEdit* Verz;
  TriStateCheckBox* Rekursiv;
  LimitedLineEdit* Mask;
  TriStateCheckBox* MaskExclude;
  TriStateCheckBox* MaskInZip;
  LimitedLineEdit* Text;
  TriStateCheckBox* TextExclude;
  TriStateCheckBox* TextCaseSensiv;
  QPushButton* Starte;
  TriStateCheckBox* SearchInResults;
  TriStateCheckBox* DoSaveSettings;
  QPushButton* defaults;
  QPushButton* SaveNow;
  QPushButton* HilfeMaske;
  QPushButton* Hilfe;
  std::array<QRadioButton*, 2> Ansicht;
  TriStateCheckBox* AutoTrack;
  ItemList* List3;
  ItemList* ErrLog;
  DriveList* LWBox;
  DirectoryList* DirBox;
  SortedList* List1;
  SortedList* List2;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Status;
  ClipboardBox* Zwischenablage;
};

class Form1Window : public QWidget, public WindowFrame {
  Q_OBJECT

 public:
  Form1Window(FileSystem& fs, MessageBoxes& messages, DesktopOpener& opener);
  ~Form1Window() override;

  QtForm1Widgets& ui() { return widgets_; }
  Form1& logic() { return *logic_; }

  // WindowFrame.
  bool ScreenArea(Rect& area) const override;
  void OuterSize(int& width, int& height) const override;
  void MoveTo(int left, int top) override;
  void Show() override;
  void LetEventsRun() override;
  // Runs the pending events. A search does this every few hundred entries,
  // often thousands of times a second; a repaint of the window asked for
  // within a frame of the last one is not drawn there but stays pending, so
  // the next pass (or the event loop once the run is over) draws it.
  void LetEventsRunBetweenEntries() override;
  void Beep() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void BindWidgets();
  void AttachResultsMenu(FileSystem& fs, DesktopOpener& opener);

  struct Adapters;  // one per control
  QtForm1Widgets widgets_{};
  std::unique_ptr<Adapters> adapters_;
  std::unique_ptr<Form1> logic_;
  static constexpr qint64 kFrameMs = 16;
  QElapsedTimer since_paint_;  // the window's last repaint
  // The event-loop level of the pass between entries, -1 outside one.
  int hold_level_ = -1;
  bool paint_held_ = false;  // a repaint was held by this pass
};

// Makes the widgets of the window's table as children of window, sized for
// its logical DPI, and chains their focus in table order.
void BuildControls(QWidget& window, FileSystem& fs);

}  // namespace quorvex
