#include "acquire/Calibration.h"

#include "port/Port.h"

namespace korvalinx {

double MeasureMicrosPerRead(int32_t portBase, NanosecondClock clock) {
  const int64_t t0 = clock();
  for (int32_t i = 0; i < kCalibrationReads; ++i) (void)ReadPort(portBase);
  const int64_t t1 = clock();
  // A monotonic clock never runs backwards, so the time base cannot come
  // out negative; the nanosecond resolution keeps fast reads from
  // measuring as 0. Divided, not multiplied by 1e-9: a whole number of
  // nanoseconds then gives the nearest double (0.6666, not 0.66660000000001).
  return static_cast<double>(t1 - t0) / 1e9;
}

}  // namespace korvalinx
