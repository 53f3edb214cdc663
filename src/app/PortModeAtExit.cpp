#include "app/PortModeAtExit.h"

#include <QtGlobal>
#include <atomic>
#include <cstdlib>

#include "core/AnalyzerState.h"
#include "port/PortMode.h"
#if defined(Q_OS_UNIX)
#include "platform/CloseOnSignals.h"
#endif

namespace korvalinx {
namespace {

std::atomic<bool> armed{false};

void RestoreAtExit() {
  if (armed.exchange(false)) RestorePortMode(analyzerState.portBase);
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
