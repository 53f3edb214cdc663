// The real parallel port. Direct in/out instructions when the process was
// granted access to the port's registers; on Linux otherwise the kernel's
// parport devices (ParportIoSpace). The choice is made once at start-up, so
// each access pays one predictable branch. On Linux a direct access also
// looks up its address among the granted ports (PortGate).

#include <atomic>

#include "port/Port.h"
#include "port/PortMode.h"
#include "port/PortRestoreFromSignal.h"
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
  // Never destroyed: a signal handler may still call it while the process
  // ends (ParportSignalRestore).
  static LinuxParportDevice& device = *new LinuxParportDevice;
  static ParportIoSpace space(device, "/");
  return space;
}
#endif

}  // namespace hardware

namespace {

// What a restore from a signal handler reaches: the parport device's
// descriptor, or the port base that direct access writes.
#if defined(__linux__)
ParportSignalRestore parportSignalRestore;
#endif
std::atomic<bool> signalRestorePrepared{false};
std::atomic<int32_t> signalRestoreBase{0};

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

void PreparePortRestore(int32_t base) {
#if defined(__linux__)
  if (!hardware::directAccess) {
    hardware::Parports().prepareSignalRestore(static_cast<uint16_t>(base), parportSignalRestore);
    return;
  }
#endif
  signalRestoreBase = base;
  signalRestorePrepared = true;
}

void RestorePortFromSignal() {
#if defined(__linux__)
  if (!hardware::directAccess) {
    parportSignalRestore.restore();
    return;
  }
#endif
  if (!signalRestorePrepared) return;
  const int32_t base = signalRestoreBase;
  for (const int32_t offset : {kExtendedControlOffset, kControlRegisterOffset}) {
    const auto address = static_cast<uint16_t>(base + offset);
#if defined(__linux__)
    // The gate is a table that does not change after start-up: no lock.
    hardware::directPorts.write(address, 0x00, Out);
#else
    Out(address, 0x00);
#endif
  }
}

void UseDirectPortAccess(std::span<const uint16_t> ports) {
  hardware::directPorts.allow(ports);
  hardware::directAccess = true;
}

}  // namespace korvalinx
