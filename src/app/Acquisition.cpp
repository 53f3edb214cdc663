#include "app/Acquisition.h"

#include <QThread>
#include <QTimer>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "acquire/CaptureStop.h"
#include "app/DisplaySurface.h"
#include "platform/InputHold.h"
#include "platform/WorkerThread.h"

namespace korvalinx {
namespace {

// How often the window's thread looks for a phase that the capture only
// noted (the edge wait's start, the loop's start).
constexpr int kPhaseLookMs = 20;

class FullPaintHold {
 public:
  explicit FullPaintHold(DisplaySurface* surface) : surface_(surface) {
    surface_->holdFullPaints(true);
  }
  // A full repaint asked during the capture runs now.
  ~FullPaintHold() { surface_->holdFullPaints(false); }
  FullPaintHold(const FullPaintHold&) = delete;
  FullPaintHold& operator=(const FullPaintHold&) = delete;

 private:
  DisplaySurface* surface_;
};

// The capture thread waits for the window's thread to tell the start and the
// end of a capture, unless the process is ending. Never destroyed: the
// runtime's exit uses it.
struct PhaseReports {
  std::mutex mutex;
  std::condition_variable told;
  bool ending = false;
};

PhaseReports& Reports() {
  static auto* reports = new PhaseReports;
  return *reports;
}

}  // namespace

Acquisition::Acquisition(QWidget* window, DisplaySurface* surface)
    : QObject(window), window_(window), surface_(surface) {}

Acquisition::~Acquisition() = default;

void Acquisition::stop() {
  RequestCaptureStop();
}

bool Acquisition::endForExit(std::chrono::milliseconds bound) {
  PhaseReports& reports = Reports();
  {
    const std::lock_guard lock(reports.mutex);
    reports.ending = true;
  }
  reports.told.notify_all();
  RequestCaptureStop();
  return EndWorkerThreads(bound);
}

CaptureOutcome Acquisition::run(Capture& capture, const CaptureRequest& request,
                                std::function<void()> onEscape) {
  ClearCaptureStop();
  FullPaintHold paints(surface_);
  // Who asked for the stop: a capture that closing ended says so.
  bool closing = false;
  InputHold hold({window_,
                  [onEscape = std::move(onEscape)] {
                    RequestCaptureStop();
                    if (onEscape) onEscape();
                  },
                  [&closing] {
                    closing = true;
                    RequestCaptureStop();
                  }});
  QTimer looks;
  looks.setInterval(kPhaseLookMs);
  connect(&looks, &QTimer::timeout, this, &Acquisition::tellPhase);
  looks.start();
  CaptureOutcome outcome;
  RunOnWorkerThread([&] { outcome = CaptureSamples(capture, request, *this); },
                    [&closing] {
                      closing = true;
                      RequestCaptureStop();
                    });
  if (closing && outcome.trigger == TriggerOutcome::Stopped) {
    outcome.trigger = TriggerOutcome::Closed;
    if (outcome.stored > 0) capture.info.trigger = TriggerOutcome::Closed;
  }
  return outcome;
}

void Acquisition::capturePhase(CapturePhase phase) {
  phase_.store(phase, std::memory_order_relaxed);
  if (phase != CapturePhase::QuietWait && phase != CapturePhase::Idle) return;
  // The start and the end are told before the capture goes on, so that the
  // window shows the capture as running before its first read.
  if (QThread::currentThread() == thread()) {
    tellPhase();
    return;
  }
  PhaseReports& reports = Reports();
  auto done = std::make_shared<bool>(false);  // guarded by the reports' mutex
  QMetaObject::invokeMethod(
      this,
      [this, done, &reports] {
        tellPhase();
        {
          const std::lock_guard lock(reports.mutex);
          *done = true;
        }
        reports.told.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock lock(reports.mutex);
  reports.told.wait(lock, [&] { return *done || reports.ending; });
}

void Acquisition::tellPhase() {
  const CapturePhase now = phase();
  if (now == told_) return;
  told_ = now;
  emit phaseChanged(now);
}

}  // namespace korvalinx
