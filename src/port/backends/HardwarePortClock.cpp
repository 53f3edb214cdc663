// The real port is timed with the wall clock's monotonic count.

#include "core/MonotonicClock.h"
#include "port/PortClock.h"

namespace korvalinx {

int64_t PortClockNs() {
  return MonotonicNowNs();
}

}  // namespace korvalinx
