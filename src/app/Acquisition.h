#pragma once
// The one owner of acquisition: it runs each capture on a thread of its own,
// knows what the capture is doing (idle, quiet wait, edge wait, capturing),
// stops it, and tells the window through its signal. The window asks for a
// capture and reads the capture value it filled; it never touches the thread.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <functional>

#include "acquire/CaptureProgress.h"
#include "acquire/CaptureSamples.h"

namespace korvalinx {

class DisplaySurface;

class Acquisition final : public QObject, private CaptureProgress {
  Q_OBJECT
 public:
  // `window` is the main window whose input waits during a capture;
  // `surface` its drawing surface, whose full repaints wait too (the buffer
  // that they draw from is being written).
  Acquisition(QWidget* window, DisplaySurface* surface);
  ~Acquisition() override;
  Acquisition(const Acquisition&) = delete;
  Acquisition& operator=(const Acquisition&) = delete;

  // What the capture is doing now; any thread may ask.
  CapturePhase phase() const { return phase_.load(std::memory_order_relaxed); }
  bool running() const { return phase() != CapturePhase::Idle; }

  // Takes one capture into `capture` on the capture thread and returns when
  // it has ended. Meanwhile the window goes on painting (only showing its
  // drawing surface), answers Escape and its close request by stopping the
  // capture, and holds every other input and timer tick until the handler
  // that called this has returned. `onEscape` runs after the stop request
  // for an Escape; a close request closes the window once the held input
  // is delivered.
  CaptureOutcome run(Capture& capture, const CaptureRequest& request,
                     std::function<void()> onEscape);

  // Asks the running capture (or the next one to start) to end at its next
  // look; any thread may ask.
  static void stop();

  // For the runtime's exit, also one called from inside run()'s wait (the
  // toolkit ends the process so when the display is lost): stops a running
  // capture and joins its thread, waiting at most `bound`. From then on a
  // capture's phase is no longer told (the window's thread will not come
  // back to tell it), so nothing holds the capture up. Returns false if a
  // capture thread still runs after the bound.
  static bool endForExit(std::chrono::milliseconds bound);

 signals:
  // On the window's thread. QuietWait comes before the capture's first read
  // and Idle after its last, each handled before the capture goes on;
  // EdgeWait and Capturing follow within a few tens of milliseconds of
  // their start (the loops themselves are never held up to tell them).
  void phaseChanged(korvalinx::CapturePhase phase);

 private:
  void capturePhase(CapturePhase phase) override;
  // Emits phaseChanged if the phase moved since it was last told.
  void tellPhase();

  QPointer<QWidget> window_;
  DisplaySurface* surface_;
  std::atomic<CapturePhase> phase_{CapturePhase::Idle};
  CapturePhase told_ = CapturePhase::Idle;
};

}  // namespace korvalinx
