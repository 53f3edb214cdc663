#pragma once
// A folder standing for the file-system root: the kernel's parport listing
// under proc/sys/dev/parport and its PCI devices under sys/bus/pci/devices,
// written by the test. Removed afterwards.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace korvalinx::testing {

class ParportFixtureTree {
 public:
  const std::filesystem::path& root() const { return folder_.path(); }

  // <root>/<path> with `text`, its folders made.
  void put(const std::string& path, const std::string& text) const {
    std::filesystem::create_directories((root() / path).parent_path());
    std::ofstream(root() / path) << text;
  }
  // proc/sys/dev/parport/<folder>/<file> with `text`.
  void write(const std::string& folder, const std::string& file, const std::string& text) const {
    put("proc/sys/dev/parport/" + folder + "/" + file, text);
  }
  // A port as the kernel lists it: base and high base in decimal.
  void addPort(int number, unsigned base) const {
    write("parport" + std::to_string(number), "base-addr",
          std::to_string(base) + "\t" + std::to_string(base + 0x400) + "\n");
  }

  // One region of a PCI device as its resource file shows it; all zero for an
  // unused base address register.
  struct PciRegion {
    std::uint64_t start = 0, end = 0, flags = 0;
  };
  // The kernel's flags of an I/O port region and of a 32-bit memory region.
  static constexpr std::uint64_t kIoRegion = 0x40101, kMemoryRegion = 0x40200;

  // sys/bus/pci/devices/<address>/class and .../resource.
  void addPciDevice(const std::string& address, std::uint32_t pciClass,
                    const std::vector<PciRegion>& regions) const {
    const std::string dir = "sys/bus/pci/devices/" + address + "/";
    char text[64];
    std::snprintf(text, sizeof text, "0x%06x\n", static_cast<unsigned>(pciClass));
    put(dir + "class", text);
    std::string resource;
    for (const PciRegion& r : regions) {
      std::snprintf(text, sizeof text, "0x%016llx 0x%016llx 0x%016llx\n",
                    static_cast<unsigned long long>(r.start),
                    static_cast<unsigned long long>(r.end),
                    static_cast<unsigned long long>(r.flags));
      resource += text;
    }
    put(dir + "resource", resource);
  }

 private:
  TempFolder folder_{"parport"};
};

}  // namespace korvalinx::testing
