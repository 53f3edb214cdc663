#pragma once
#include <cstdint>
#include <vector>

namespace korvalinx {

// A stretch of time in which the capture loop did not read the port (the
// system took its processor): the sample after it came later than one sample
// period after the sample before it.
struct TimingGap {
  int32_t firstSample = 0;  // the first sample after the hole
  double micros = 0;        // how much longer than one period the step took
  bool operator==(const TimingGap&) const = default;
};

// What the capture loop measured of its own time. A capture that measured
// nothing (one loaded from an older file, an import, a demo capture on its
// virtual clock before any look) has no gaps and a duration of 0.
struct CaptureTiming {
  // From the first stored sample to the end of the last, by the port's clock;
  // 0 when not measured.
  double measuredDurationUs = 0;
  // The sample period measured over the stretches without holes; 0 when not
  // measured.
  double measuredPeriodUs = 0;
  // In sample order.
  std::vector<TimingGap> gaps;
  // Whether the edge wait and the capture loop ran at real-time priority.
  bool realtime = false;

  int32_t gapCount() const { return static_cast<int32_t>(gaps.size()); }
  double gapTimeUs() const;
  double longestGapUs() const;

  bool operator==(const CaptureTiming&) const = default;
};

}  // namespace korvalinx
