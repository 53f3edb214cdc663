// The PCI devices' I/O ranges as sysfs shows them, read from a fixture tree.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "port/ParportFixtureTree.h"
#include "port/permission/PciIoDevices.h"

namespace korvalinx {
namespace {

using testing::ParportFixtureTree;
using Region = ParportFixtureTree::PciRegion;

constexpr auto kIo = ParportFixtureTree::kIoRegion;
constexpr auto kMemory = ParportFixtureTree::kMemoryRegion;

std::vector<std::string> rangesOf(const PciIoDevice& device) {
  std::vector<std::string> text;
  for (const IoRange& r : device.ioRanges) {
    char range[16];
    std::snprintf(range, sizeof range, "%04X-%04X", r.first, r.last);
    text.push_back(range);
  }
  return text;
}

TEST(ListPciIoDevices, ReadsTheIoRangesOfTheBaseAddressRegisters) {
  ParportFixtureTree tree;
  // A parallel-port card: two I/O ranges, a memory range, an unused register.
  tree.addPciDevice("0000:05:00.0", 0x070102,
                    {{0xE800, 0xE807, kIo},
                     {0xE400, 0xE403, kIo},
                     {0xFE000000, 0xFE000FFF, kMemory},
                     {},
                     {},
                     {},
                     {0xFE100000, 0xFE10FFFF, kMemory}});  // its expansion ROM
  // A bridge: what follows the six registers are windows onto the devices
  // behind it, not ports of its own.
  tree.addPciDevice("0000:00:1c.0", 0x060400, {{}, {}, {}, {}, {}, {}, {}, {0xD000, 0xDFFF, kIo}});
  // Memory only: no ports at all.
  tree.addPciDevice("0000:00:02.0", 0x030000, {{0xF0000000, 0xF0FFFFFF, kMemory}});
  // A range that starts past the 16-bit I/O space is not one of its ports; one
  // that runs past its end is cut there.
  tree.addPciDevice("0000:08:00.0", 0x070100,
                    {{0x10000, 0x10007, kIo}, {0xFFF8, 0x10007, kIo}, {0xC007, 0xC000, kIo}});
  // A class the kernel would never print: no parallel port, its ports still
  // its own.
  tree.addPciDevice("0000:09:00.0", 0x070100, {{0xB000, 0xB007, kIo}});
  tree.put("sys/bus/pci/devices/0000:09:00.0/class", "parallel\n");
  // A line that is no region is skipped, the next one is still read.
  tree.addPciDevice("0000:0a:00.0", 0x070100, {{0xA000, 0xA007, kIo}});
  tree.put("sys/bus/pci/devices/0000:0a:00.0/resource",
           "0x000000000000a000 garbage 0x0000000000040101\n"
           "0x000000000000a400 0x000000000000a407 0x0000000000040101\n");

  const std::vector<PciIoDevice> devices = ListPciIoDevices(tree.root());
  ASSERT_EQ(devices.size(), 4u);
  EXPECT_EQ(devices[0].address, "0000:05:00.0");
  EXPECT_EQ(devices[0].pciClass, 0x070102u);
  EXPECT_TRUE(devices[0].isParallelPort());
  EXPECT_EQ(rangesOf(devices[0]), (std::vector<std::string>{"E800-E807", "E400-E403"}));
  EXPECT_TRUE(devices[0].owns(0xE807));
  EXPECT_FALSE(devices[0].owns(0xE808));

  EXPECT_EQ(devices[1].address, "0000:08:00.0");
  EXPECT_EQ(rangesOf(devices[1]), (std::vector<std::string>{"FFF8-FFFF"}));

  EXPECT_EQ(devices[2].address, "0000:09:00.0");
  EXPECT_FALSE(devices[2].isParallelPort());
  EXPECT_TRUE(devices[2].owns(0xB000));

  EXPECT_EQ(devices[3].address, "0000:0a:00.0");
  EXPECT_EQ(rangesOf(devices[3]), (std::vector<std::string>{"A400-A407"}));
}

TEST(ListPciIoDevices, NoFolderMeansNoDevices) {
  ParportFixtureTree tree;
  EXPECT_TRUE(ListPciIoDevices(tree.root()).empty());
}

}  // namespace
}  // namespace korvalinx
