// The real parallel port. Direct in/out instructions when the process was
// granted access to the port's registers; on Linux otherwise the kernel's
// parport devices (ParportIoSpace). The choice is made once at start-up, so
// each access pays one predictable branch. On Linux a direct access also
// looks up its address among the granted ports (PortGate).

#include "port/Port.h"
#include "port/backends/HardwareAccess.h"
#include "port/backends/HardwareChoice.h"

#if defined(__linux__)
#include "port/parport/LinuxParportDevice.h"
#endif

namespace korvalinx {

namespace hardware {

bool directAccess = false;
PortGate directPorts;

#if defined(__linux__)
ParportIoSpace& Parports() {
  static LinuxParportDevice device;
  static ParportIoSpace space(device, "/");
  return space;
}
#endif

}  // namespace hardware

namespace {

inline uint8_t In(uint16_t address) {
  uint8_t value;
  __asm__ __volatile__("inb %w1, %b0" : "=a"(value) : "Nd"(address));
  return value;
}

inline void Out(uint16_t address, uint8_t value) {
  __asm__ __volatile__("outb %b0, %w1" : : "a"(value), "Nd"(address));
}

}  // namespace

uint8_t ReadPort(int32_t port) {
  const auto address = static_cast<uint16_t>(port);
#if defined(__linux__)
  if (!hardware::directAccess) return hardware::Parports().read(port);
  return hardware::directPorts.read(address, In);
#else
  return In(address);
#endif
}

void WritePort(int32_t port, uint8_t value) {
  const auto address = static_cast<uint16_t>(port);
#if defined(__linux__)
  if (!hardware::directAccess) {
    hardware::Parports().write(port, value);
    return;
  }
  hardware::directPorts.write(address, value, Out);
#else
  Out(address, value);
#endif
}

// The card's registers are where the card is; the base only picks them.
void UsePortBase(int32_t) {}

void UseDirectPortAccess(std::span<const uint16_t> ports) {
  hardware::directPorts.allow(ports);
  hardware::directAccess = true;
}

}  // namespace korvalinx
