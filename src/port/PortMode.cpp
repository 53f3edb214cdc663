#include "port/PortMode.h"

#include "port/InputModeWrites.h"
#include "port/Port.h"
#include "port/PortRestoreFromSignal.h"

namespace korvalinx {

void SetInputMode(int32_t base) {
  const InputModeWrites section;
  if (!section.allowed()) return;  // a signal is ending the process
  // Before the writes: a signal that comes between them finds the restore
  // ready.
  PreparePortRestore(base);
  WritePort(base + kExtendedControlOffset, 0x20);
  WritePort(base + kControlRegisterOffset, 0x20);
}

void RestorePortMode(int32_t base) {
  WritePort(base + kExtendedControlOffset, 0x00);
  WritePort(base + kControlRegisterOffset, 0x00);
}

void RestorePortModeFromSignal() {
  ShutOutInputModeWrites();
  RestorePortFromSignal();
}

}  // namespace korvalinx
