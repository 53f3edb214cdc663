// The real Linux grant reads the parallel ports and the PCI devices under the
// root it is given, both of them: here a fixture tree.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "port/ParportFixtureTree.h"
#include "port/permission/DirectPorts.h"
#include "port/permission/LinuxPortGrant.h"

namespace korvalinx {
namespace {

using testing::ParportFixtureTree;

TEST(LinuxPortGrant, ReadsTheMachineUnderItsRoot) {
  ParportFixtureTree tree;
  tree.addPort(0, 0x2BC);
  tree.addPciDevice("0000:05:00.0", 0x070102,
                    {{0xD800, 0xD807, ParportFixtureTree::kIoRegion},
                     {0xDC00, 0xDC07, ParportFixtureTree::kIoRegion}});
  tree.addPciDevice("0000:06:00.0", 0x020000, {{0xC000, 0xC0FF, ParportFixtureTree::kIoRegion}});

  LinuxPortGrant grant(tree.root());
  EXPECT_EQ(grant.listedPortBases(), std::vector<std::uint16_t>{0x2BC});
  EXPECT_EQ(
      ParallelPortRegisters(grant.listedPortBases(), grant.pciIoDevices()),
      (std::vector<std::uint16_t>{0x278, 0x27A, 0x2BC, 0x2BE, 0x378, 0x37A, 0x3BC, 0x3BE, 0x67A,
                                  0x6BE, 0x77A, 0x7BE, 0xD800, 0xD802, 0xDC00, 0xDC02}));
}

}  // namespace
}  // namespace korvalinx
