#pragma once
#include <cstdint>

#include "core/MonotonicClock.h"

namespace korvalinx {

inline constexpr int32_t kCalibrationReads = 1000000;

// Times one million reads of the data register and returns how long one
// read took, in microseconds: the seconds that the million reads took are
// numerically the microseconds of one. The clock is read only before and
// after the loop, and the loop does nothing but the read, so the result is
// the per-read cost of the capture loops.
double MeasureMicrosPerRead(int32_t portBase, NanosecondClock clock);

}  // namespace korvalinx
