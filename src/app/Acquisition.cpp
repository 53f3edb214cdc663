#include "app/Acquisition.h"

#include <QThread>
#include <QTimer>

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

}  // namespace

Acquisition::Acquisition(QWidget* window, DisplaySurface* surface)
    : QObject(window), window_(window), surface_(surface) {}

Acquisition::~Acquisition() = default;

void Acquisition::stop() {
  RequestCaptureStop();
}

CaptureOutcome Acquisition::run(Capture& capture, const CaptureRequest& request,
                                std::function<void()> onEscape) {
  ClearCaptureStop();
  FullPaintHold paints(surface_);
  InputHold hold({window_,
                  [onEscape = std::move(onEscape)] {
                    RequestCaptureStop();
                    if (onEscape) onEscape();
                  },
                  [] { RequestCaptureStop(); }});
  QTimer looks;
  looks.setInterval(kPhaseLookMs);
  connect(&looks, &QTimer::timeout, this, &Acquisition::tellPhase);
  looks.start();
  CaptureOutcome outcome;
  RunOnWorkerThread([&] { outcome = CaptureSamples(capture, request, *this); },
                    [] { RequestCaptureStop(); });
  return outcome;
}

void Acquisition::capturePhase(CapturePhase phase) {
  phase_.store(phase, std::memory_order_relaxed);
  if (phase != CapturePhase::QuietWait && phase != CapturePhase::Idle) return;
  // The start and the end are told before the capture goes on, so that the
  // window shows the capture as running before its first read.
  if (QThread::currentThread() == thread())
    tellPhase();
  else
    QMetaObject::invokeMethod(this, &Acquisition::tellPhase, Qt::BlockingQueuedConnection);
}

void Acquisition::tellPhase() {
  const CapturePhase now = phase();
  if (now == told_) return;
  told_ = now;
  emit phaseChanged(now);
}

}  // namespace korvalinx
