/*
 * Builds the list of parallel-port registers to ask for, then asks the kernel for them in runs.
 * ParallelPortRegisters gathers the bases and keeps a register only where it has the same PCI
 * owner as its base. It returns the registers sorted and unique, which is the form GrantIoPorts
 * expects.
 */
#include "port/permission/DirectPorts.h"

#include <algorithm>
#include <iterator>

namespace korvalinx {

namespace {

// The PCI device whose I/O ranges hold `port`; none for the PC's own ports.
const PciIoDevice* ownerOf(std::uint32_t port, std::span<const PciIoDevice> devices) {
  // The first device whose ranges hold the port wins; a port outside every range gives nullptr.
  const auto found = std::find_if(devices.begin(), devices.end(),
                                  [port](const PciIoDevice& d) { return d.owns(port); });
  return found == devices.end() ? nullptr : &*found;
}

}  // namespace

std::vector<std::uint16_t> ParallelPortRegisters(std::span<const std::uint16_t> listedBases,
                                                 std::span<const PciIoDevice> pciDevices) {
  std::vector<std::uint32_t> bases(listedBases.begin(), listedBases.end());
  bases.insert(bases.end(), std::begin(kStandardPortBases), std::end(kStandardPortBases));
  for (const PciIoDevice& device : pciDevices) {
    if (!device.isParallelPort()) continue;
    for (const IoRange& range : device.ioRanges) bases.push_back(range.first);
  }

  std::vector<std::uint16_t> ports;
  for (const std::uint32_t base : bases) {
    // A PC port's base has no owner, so its registers must also lie outside every PCI range, since
    // nullptr then equals nullptr.
    const PciIoDevice* device = ownerOf(base, pciDevices);
    for (const std::uint16_t offset : kPortRegisterOffsets) {
      // The sum is taken in 32 bits, so a register beyond 0xFFFF stays above kLastIoPort and is
      // dropped instead of wrapping.
      const std::uint32_t port = base + offset;
      if (port > kLastIoPort || ownerOf(port, pciDevices) != device) continue;
      ports.push_back(static_cast<std::uint16_t>(port));
    }
  }
  std::sort(ports.begin(), ports.end());
  // Without this, a listed base that is also a standard base, such as 0x378, would appear twice.
  ports.erase(std::unique(ports.begin(), ports.end()), ports.end());
  return ports;
}

int GrantIoPorts(const std::vector<std::uint16_t>& ports, const IoPermissionFn& ioperm) {
  std::size_t first = 0;
  while (first < ports.size()) {
    std::size_t end = first + 1;
    while (end < ports.size() && ports[end] == ports[end - 1] + 1) ++end;
    const unsigned count = static_cast<unsigned>(end - first);
    if (const int error = ioperm(ports[first], count, true)) {
      // Nothing half-granted stays behind: the whole bitmap is cleared.
      ioperm(0, 65536, false);
      return error;
    }
    first = end;
  }
  return 0;
}

}  // namespace korvalinx
