// The real port is timed with the wall clock's monotonic count.

#include <chrono>

#include "port/PortClock.h"

namespace korvalinx {

int64_t PortClockNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace korvalinx
