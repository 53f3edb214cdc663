#pragma once
// SIGTERM, SIGINT and SIGHUP (the session ending, kill, Ctrl+C in the
// terminal) become the window's close request, so that its close sequence
// runs as it does for the close button. The handler only writes the signal's
// number to a pipe; the event loop reads it and closes, first any modal
// window (a message box answers Cancel, a dialog is cancelled), then the main
// window. During a capture that close request stops the capture first, as
// any close request does. A second signal ends the process at once, by that
// signal.

#include <QPointer>
#include <QWidget>
#include <memory>

class QSocketNotifier;

namespace korvalinx {

class CloseOnSignals {
 public:
  // Installs the handlers; at most one object exists at a time.
  explicit CloseOnSignals(QWidget* window);
  // Puts back the handlers that were there before.
  ~CloseOnSignals();
  CloseOnSignals(const CloseOnSignals&) = delete;
  CloseOnSignals& operator=(const CloseOnSignals&) = delete;

 private:
  void closeWindow();

  QPointer<QWidget> window_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace korvalinx
