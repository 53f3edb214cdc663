// A port backend for benchmarks whose read costs what a real port read does,
// about 1 us, the way a real one costs it: the processor is busy for the
// whole read (an `in` instruction stalls it on the bus), so every look at the
// clock between reads adds its own cost on top, as it would on the port.
//
// The read spins until 1 us after its own start, counted on the processor's
// time-stamp counter (calibrated once against the monotonic clock). A loop
// of a fixed number of turns would be the other choice, but on a virtual
// machine whose processors share a core its speed follows the other
// processor's load (it was seen to halve), which no real port read does; a
// deadline on the system's clock would overshoot by one look at that clock,
// whose own cost follows the same load. The counter costs a few
// nanoseconds, so every read lasts 1 us to within them. A read that the
// system holds up ends at once when its thread runs again, so a hole costs
// the loop what it lasted. The data changes from read to read, so an edge
// wait ends at once. The clock is the system's monotonic clock, as the real
// port's.

#include <x86intrin.h>

#include <array>
#include <cmath>
#include <cstdint>

#include "core/MonotonicClock.h"
#include "port/Port.h"
#include "port/PortClock.h"

namespace korvalinx {
namespace {

constexpr int64_t kReadNs = 1000;
std::array<uint8_t, 0x10000> registers{};

// Counter ticks per read: the ticks of 100 ms of the monotonic clock.
uint64_t TicksPerRead() {
  const int64_t startNs = MonotonicNowNs();
  const uint64_t startTicks = __rdtsc();
  int64_t nowNs = startNs;
  while ((nowNs = MonotonicNowNs()) - startNs < 100'000'000) {
  }
  const double ticksPerNs =
      static_cast<double>(__rdtsc() - startTicks) / static_cast<double>(nowNs - startNs);
  return static_cast<uint64_t>(std::llround(ticksPerNs * kReadNs));
}

const uint64_t ticksPerRead = TicksPerRead();

}  // namespace

uint8_t ReadPort(int32_t port) {
  const uint64_t end = __rdtsc() + ticksPerRead;
  while (__rdtsc() < end) {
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
