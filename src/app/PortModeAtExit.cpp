#include "app/PortModeAtExit.h"

#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <cstdlib>

#include "app/Acquisition.h"
#include "core/AnalyzerState.h"
#include "port/PortMode.h"
#if defined(Q_OS_UNIX)
#include "platform/CloseOnSignals.h"
#endif

namespace korvalinx {
namespace {

std::atomic<bool> armed{false};

// A capture looks for a stop once per 65,536 reads: well under a second on
// a real port, a few seconds on an emulated one.
constexpr std::chrono::milliseconds kCaptureEndBound{5000};

void RestoreAtExit() {
  // The capture's thread ends first: it reads the port that the restore
  // writes, through the port backend that static destruction takes down next.
  const bool captureEnded = Acquisition::endForExit(kCaptureEndBound);
  if (armed.exchange(false)) RestorePortMode(analyzerState.portBase);
  // One that did not end would read on under that destruction: end here.
  if (!captureEnded) std::_Exit(EXIT_FAILURE);
}

}  // namespace

void RestorePortModeOnEndingSignals() {
#if defined(Q_OS_UNIX)
  EndOnSignalsAfter(&RestorePortModeFromSignal);
#endif
}

void ArmPortRestoreAtExit() {
  static const bool registered = std::atexit(RestoreAtExit) == 0;
  (void)registered;
  armed = true;
}

void DisarmPortRestoreAtExit() {
  armed = false;
}

}  // namespace korvalinx
