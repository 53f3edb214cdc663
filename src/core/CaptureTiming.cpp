/*
 * Sums and maxima over the recorded holes; with no holes both give 0, and the maximum never falls
 * below 0.
 */
#include "core/CaptureTiming.h"

#include <algorithm>

namespace korvalinx {

double CaptureTiming::gapTimeUs() const {
  double total = 0;
  for (const TimingGap& g : gaps) total += g.micros;
  return total;
}

double CaptureTiming::longestGapUs() const {
  double longest = 0;
  for (const TimingGap& g : gaps) longest = std::max(longest, g.micros);
  return longest;
}

}  // namespace korvalinx
