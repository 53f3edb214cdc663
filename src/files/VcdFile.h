#pragma once
// Value change dump files (*.vcd), which sigrok, PulseView, GTKWave and most
// simulators read: a header with the timescale and one wire per channel,
// then the eight levels at time 0 and one line per change, each after the
// time of the sample that brings it, and the time at which the last sample
// ends.
//
// The times are whole numbers of the timescale's unit (1, 10 or 100 fs, ps,
// ns, us, ms or s). The unit is the largest one that either divides the
// sample period exactly (an import's 1000 us: 1 ms) or is at most a fiftieth
// of it, so that every sample's time is within 1 % of a sample period of the
// true one (0.6666 us: 10 ns). The unit thus grows with the period and no
// time is larger than about 500 times the sample count, however long the
// period (up to the 4,294,967,296 reads of the largest divisor).
//
// A capture with holes (the time the capture loop lost the processor) puts
// each sample at its measured time: k sample periods plus every hole at or
// before it. A hole shows as every channel at x from the end of the sample
// before it to the start of its first sample, where all eight levels are
// given again. A capture without holes is written exactly as before.

#include <cstdint>
#include <span>
#include <string>

#include "core/CaptureTiming.h"
#include "files/ChannelNames.h"
#include "files/FileResult.h"

namespace korvalinx {

struct VcdTimescale {
  int exponent = 0;                 // the unit is 10^exponent seconds, -15 to 2
  std::string text;                 // "10 ns"
  double unitsPerSample = 0;        // the sample period in units
  int64_t exactUnitsPerSample = 0;  // the same when it is whole, otherwise 0

  // The time of the start of sample `index`, in units.
  int64_t timeOf(int64_t index) const;
};

// The timescale for a sample period of `microsPerSample` (> 0).
VcdTimescale ChooseVcdTimescale(double microsPerSample);

// The whole file for `count` samples, or an empty text (with `reason` set)
// for a count below 1 or a time base that is no time base.
std::string VcdText(const uint8_t* samples, int32_t count, double microsPerSample,
                    const ChannelNames& names, std::string* reason = nullptr);

// The same for a capture with `gaps`, in any order. Only the holes between
// the samples written count (first sample 1 to count - 1); holes that share
// a first sample are one.
std::string VcdText(const uint8_t* samples, int32_t count, double microsPerSample,
                    std::span<const TimingGap> gaps, const ChannelNames& names,
                    std::string* reason = nullptr);

// Writes VcdText to `path`, whole or not at all (WriteFileAtomically).
FileResult WriteVcdFile(const std::string& path, const uint8_t* samples, int32_t count,
                        double microsPerSample, const ChannelNames& names);
FileResult WriteVcdFile(const std::string& path, const uint8_t* samples, int32_t count,
                        double microsPerSample, std::span<const TimingGap> gaps,
                        const ChannelNames& names);

}  // namespace korvalinx
