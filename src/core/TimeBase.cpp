/*
 * Computes the length of one stored sample from the read time and the discarded reads.
 */
#include "core/TimeBase.h"

namespace korvalinx {

long double TimeBase::samplePeriodUs() const {
  const auto discarded = static_cast<int32_t>(divisor) > 0 ? divisor : 0u;
  return static_cast<long double>(microsPerRead) * (1.0L + static_cast<long double>(discarded));
}

}  // namespace korvalinx
