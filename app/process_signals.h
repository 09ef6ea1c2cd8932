// The signals that concern the window program. SIGTERM and SIGHUP (the
// session ends, the system shuts down, kill) are close requests: they go
// through the window's close handler as any other close request does, so
// the settings are saved when the window is idle and the user is asked when
// a search runs. SIGXFSZ would end the program in the middle of a save
// under a file size limit; with it caught, the write fails and the old
// settings file stays.
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace quorvex {

// While it lives, SIGTERM and SIGHUP run close_request (which asks the
// window to close) from the event loop. The signal handler only writes a
// byte to a pipe; the event loop reads it.
class CloseOnSignals : public QObject {
 public:
  explicit CloseOnSignals(std::function<void()> close_request);
  ~CloseOnSignals() override;
  CloseOnSignals(const CloseOnSignals&) = delete;
  CloseOnSignals& operator=(const CloseOnSignals&) = delete;

 private:
  void CloseRequested();

  std::function<void()> close_request_;
  QSocketNotifier* notifier_ = nullptr;
};

// A write beyond the file size limit then fails (EFBIG) instead of ending
// the program. A handler, not SIG_IGN, so that programs started from this
// one (the desktop's open action) get the default back.
void SurviveFileSizeLimit();

}  // namespace quorvex
