#pragma once
// SIGTERM, SIGINT and SIGHUP (the session ending, kill, Ctrl+C in the
// terminal) become the window's close request, so that its close sequence
// runs as it does for the close button. The handler only writes the signal's
// number to a pipe; the event loop reads it and closes, first any modal
// window (a message box answers Cancel, a dialog is cancelled), then the main
// window. During a capture that close request stops the capture first, as
// any close request does.
//
// Only the first of them is a close request: a logout sends SIGHUP and then
// SIGTERM, and a close that hangs must not keep the process from ending.
// Every later one, and every one that comes while no CloseOnSignals exists,
// runs the function given to EndOnSignalsAfter (the port's restore) and then
// ends the process by that signal.

#include <QPointer>
#include <QWidget>
#include <memory>

class QSocketNotifier;

namespace korvalinx {

// From now on SIGTERM, SIGINT and SIGHUP, whichever thread takes them, run
// `beforeEnd` and then end the process by the signal; a CloseOnSignals makes
// the first of them a close request meanwhile. `beforeEnd` runs in a signal
// handler: it must be async-signal-safe. The handler holds the three signals
// off its thread while it runs; on other threads they run their own.
void EndOnSignalsAfter(void (*beforeEnd)());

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
