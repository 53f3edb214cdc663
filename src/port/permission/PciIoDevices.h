#pragma once
// The PCI devices as the kernel shows them, for the ports they own in the I/O
// space: <root>/sys/bus/pci/devices/<address>/class holds the 24-bit class
// code ("0x070102\n": class, subclass, programming interface), and .../resource
// one line "start end flags" per region, the six base address registers
// first; a region whose flags hold IORESOURCE_IO (0x100) lies in the I/O
// space. The root is "/" for the program and a fixture folder in tests.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace korvalinx {

// The last port of the I/O space.
inline constexpr std::uint32_t kLastIoPort = 0xFFFF;

// Ports `first` to `last`, both included.
struct IoRange {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
};

struct PciIoDevice {
  std::string address;            // its folder's name, such as "0000:05:00.0"
  std::uint32_t pciClass = 0;     // class, subclass and programming interface
  std::vector<IoRange> ioRanges;  // its base address registers in the I/O space

  // A parallel-port controller: class 0x07 (communication), subclass 0x01.
  bool isParallelPort() const { return (pciClass >> 8) == 0x0701; }
  // True when `port` lies in one of its I/O ranges.
  bool owns(std::uint32_t port) const;
};

// Every PCI device with at least one base address register in the 16-bit I/O
// space, each range cut at 0xFFFF. Empty when the folder is missing.
std::vector<PciIoDevice> ListPciIoDevices(const std::filesystem::path& root);

}  // namespace korvalinx
