#pragma once
// The clock that the calibration times the port's reads with, and that the
// capture loop looks at to find its holes, in nanoseconds, monotonic. Defined
// by one backend per executable: the real port's (and the benchmarks'
// in-memory port's) is the system's monotonic clock; the virtual port's is
// the instant that its next read stands for, so that the demo's time base is
// the time of the signals it generates, whatever the load on the machine,
// and a demo capture has no holes; the tests' scripted port plays the test's
// clock.

#include <cstdint>

namespace korvalinx {

int64_t PortClockNs();

}  // namespace korvalinx
