// A port backend for benchmarks whose read costs what a real port read does,
// about 1 us, the way a real one costs it: the processor is busy for the
// whole read (an `in` instruction stalls it on the bus), so every look at the
// clock between reads adds its own cost on top, as it would on the port.
//
// The read spins until 1 us after its own start by the monotonic clock. A
// loop of a fixed number of turns would be the other choice, but on a
// virtual machine whose processors share a core its speed follows the other
// processor's load (it was seen to halve), which no real port read does;
// the deadline keeps every read at 1 us. A read that the system holds up
// ends at once when its thread runs again, so a hole costs the loop what it
// lasted. The data changes from read to read, so an edge wait ends at once.
// The clock is the system's monotonic clock, as the real port's.

#include <array>
#include <cstdint>

#include "core/MonotonicClock.h"
#include "port/Port.h"
#include "port/PortClock.h"

namespace korvalinx {
namespace {

constexpr int64_t kReadNs = 1000;
std::array<uint8_t, 0x10000> registers{};

}  // namespace

uint8_t ReadPort(int32_t port) {
  const int64_t end = MonotonicNowNs() + kReadNs;
  while (MonotonicNowNs() < end) {
  }
  return registers[static_cast<uint16_t>(port)]++;
}

void WritePort(int32_t port, uint8_t value) {
  registers[static_cast<uint16_t>(port)] = value;
}

void UsePortBase(int32_t) {}

int64_t PortClockNs() {
  return MonotonicNowNs();
}

}  // namespace korvalinx
