#pragma once
#include <cstdint>

namespace korvalinx {

// How long a capture's samples last: the time of one port read and the reads
// discarded after each stored one. Every time of a capture is counted from
// these two, through samplePeriodUs().
struct TimeBase {
  double microsPerRead = 0.6666;
  uint32_t divisor = 0;

  // The length of one stored sample in microseconds, in extended precision:
  // the stored read and `divisor` discarded ones (a divisor with its top bit
  // set, typed as a negative number, discards none).
  long double samplePeriodUs() const;

  bool operator==(const TimeBase&) const = default;
};

}  // namespace korvalinx
