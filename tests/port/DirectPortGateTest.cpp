// Direct access outside the granted ports: a read gives 0xFF and a write goes
// nowhere, without the instruction that would fault.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "port/Port.h"
#include "port/PortRestoreFromSignal.h"
#include "port/backends/HardwareAccess.h"
#include "port/backends/PortGate.h"

namespace korvalinx {
namespace {

TEST(PortGate, OnlyGrantedPortsReachTheInstructions) {
  PortGate gate;
  const std::uint16_t granted[] = {0x0000, 0x0378, 0x037A, 0x077A, 0xFFFF};
  gate.allow(granted);
  std::vector<std::uint16_t> ins, outs;
  const auto in = [&](std::uint16_t port) {
    ins.push_back(port);
    return std::uint8_t{0x5A};
  };
  const auto out = [&](std::uint16_t port, std::uint8_t) { outs.push_back(port); };

  for (const std::uint16_t port : granted) {
    EXPECT_EQ(gate.read(port, in), 0x5A) << port;
    gate.write(port, 0x20, out);
  }
  // Neighbours of granted ports, and what the program must never reach.
  for (const std::uint16_t port : {0x0001, 0x0377, 0x0379, 0x037B, 0x0779, 0x077B, 0xFFFE, 0x0CF8,
                                   0x0CFC, 0x0080, 0x0060, 0x0064}) {
    EXPECT_EQ(gate.read(port, in), 0xFF) << port;
    gate.write(port, 0x20, out);
  }
  const std::vector<std::uint16_t> expected(std::begin(granted), std::end(granted));
  EXPECT_EQ(ins, expected);
  EXPECT_EQ(outs, expected);
}

// The real backend in direct mode: nothing is granted to this test process,
// so an in or out instruction would end it with a fault.
TEST(DirectPortAccess, PortsOutsideTheGrantReadEmptyBusWithoutAFault) {
  const std::uint16_t granted[] = {0x378, 0x37A, 0x77A};
  UseDirectPortAccess(granted);
  // 0x10CF8: only the low 16 bits reach the port.
  for (const std::int32_t port : {0xCF8, 0x80, 0x60, 0x379, 0x278, 0x10CF8}) {
    EXPECT_EQ(ReadPort(port), 0xFF) << port;
    WritePort(port, 0x00);
  }
  EXPECT_EQ(PortAccessDescription(0x378).rfind("direct I/O instructions", 0), 0u);
  // A restore from a signal handler goes through the same gate: a fault
  // there would end the process by SIGSEGV instead, without the restore.
  PreparePortRestore(0x278);
  RestorePortFromSignal();
}

}  // namespace
}  // namespace korvalinx
