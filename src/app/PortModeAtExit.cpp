#include "app/PortModeAtExit.h"

#include <atomic>
#include <cstdlib>

#include "core/AnalyzerState.h"
#include "port/PortMode.h"

namespace korvalinx {
namespace {

std::atomic<bool> armed{false};

void RestoreAtExit() {
  if (armed.exchange(false)) RestorePortMode(analyzerState.portBase);
}

}  // namespace

void ArmPortRestoreAtExit() {
  static const bool registered = std::atexit(RestoreAtExit) == 0;
  (void)registered;
  armed = true;
}

void DisarmPortRestoreAtExit() {
  armed = false;
}

}  // namespace korvalinx
