#include "port/PortMode.h"

#include "port/Port.h"

namespace korvalinx {

void SetInputMode(int32_t base) {
  WritePort(base + kExtendedControlOffset, 0x20);
  WritePort(base + kControlRegisterOffset, 0x20);
}

void RestorePortMode(int32_t base) {
  WritePort(base + kExtendedControlOffset, 0x00);
  WritePort(base + kControlRegisterOffset, 0x00);
}

}  // namespace korvalinx
