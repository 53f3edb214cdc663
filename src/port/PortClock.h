#pragma once
// The clock that the calibration times the port's reads with, in
// nanoseconds, monotonic. Defined by one backend per executable: the real
// port's is the system's monotonic clock; the virtual port's is the instant
// that its next read stands for, so that the demo's time base is the time of
// the signals it generates, whatever the load on the machine.

#include <cstdint>

namespace korvalinx {

int64_t PortClockNs();

}  // namespace korvalinx
