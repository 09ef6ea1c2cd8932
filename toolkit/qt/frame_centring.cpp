#include "toolkit/qt/frame_centring.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace quorvex {
namespace {

constexpr int kWatchMs = 5000;
constexpr int kPollMs = 20;

// Qt hears of the frame as a property of the window and tells the widget
// nothing; the widget's frame geometry asks for it afresh while it is not
// known. So the watch asks at each move and show the window manager causes,
// and in between on a short timer.
class FrameWatch : public QObject {
 public:
  FrameWatch(QWidget& window, std::function<void()> centre)
      : QObject(&window), window_(window), centre_(std::move(centre)) {
    window.installEventFilter(this);
    connect(&poll_, &QTimer::timeout, this, &FrameWatch::Check);
    poll_.start(kPollMs);
    watched_.start();
  }

  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Move || event->type() == QEvent::Show) Check();
    return false;
  }

 private:
  void Check() {
    if (done_) return;
    if (window_.isVisible() && window_.frameGeometry().size() != window_.size()) {
      done_ = true;
      centre_();
    } else if (watched_.elapsed() < kWatchMs) {
      return;
    }
    done_ = true;
    poll_.stop();
    window_.removeEventFilter(this);
    deleteLater();
  }

  QWidget& window_;
  std::function<void()> centre_;
  QTimer poll_;
  QElapsedTimer watched_;
  bool done_ = false;
};

}  // namespace

void CentreAgainWhenFramed(QWidget& window, std::function<void()> centre) {
  new FrameWatch(window, std::move(centre));  // the window's child; ends itself
}

}  // namespace quorvex
