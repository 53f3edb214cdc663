#include "app/PortModeAtExit.h"

#include <atomic>
#include <cstdlib>

#include "port/PortMode.h"

namespace korvalinx {
namespace {

std::atomic<bool> armed{false};

void RestoreAtExit() {
  if (armed.exchange(false)) RestorePortMode();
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
