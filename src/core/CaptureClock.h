#pragma once
// The measured time of a capture's samples. The loop's clock looks found
// where the system took the processor away: sample k was read k sample
// periods after sample 0, plus every hole at or before it. A capture without
// holes therefore times exactly as k sample periods, the same product
// FormatSampleTime forms.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/Capture.h"

namespace korvalinx {

// The holes at or before sample k, in microseconds.
long double HoleTimeThroughUs(const CaptureTiming& timing, int64_t k);

// The time of sample k: k x the sample period + the holes at or before k.
long double SampleTimeUs(const CaptureInfo& info, int64_t k);

// The time from sample `from` to sample `from + count`: count sample periods
// and the holes after `from` up to and including `from + count`, negative
// when count is. For any capture equal to SampleTimeUs(from + count) -
// SampleTimeUs(from), but formed so that a capture without holes gives the
// very product count x the sample period.
long double SpanTimeUs(const CaptureInfo& info, int64_t from, int64_t count);

// The holes that lie between two of the first `count` samples (first sample
// 1 to count - 1), in sample order, holes that share a first sample made
// one; a hole of no length, or of a length that is no number, left out.
// What an export of those samples shows.
std::vector<TimingGap> HolesWithin(std::span<const TimingGap> gaps, int32_t count);

// What the window says of a capture's holes: how many, how long in all and
// the longest; empty for a capture without holes.
std::string CaptureHolesText(const CaptureTiming& timing);

}  // namespace korvalinx
