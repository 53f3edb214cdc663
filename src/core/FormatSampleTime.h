#pragma once
#include <cstdint>
#include <string>

#include "core/TimeBase.h"

namespace korvalinx {

// The time of `count` samples of `timeBase` as "%2.2f %s" with the unit "us",
// "ms" or "s": count x the sample period (TimeBase::samplePeriodUs).
// Unit changes need strictly more than 1000, so negative times stay in us.
// Writes at most `size` bytes (terminator included) into `text`; returns text.
char* FormatSampleTime(int32_t count, char* text, int size, const TimeBase& timeBase);

// The same text, for labels.
std::string SampleTimeText(int32_t count, const TimeBase& timeBase);

}  // namespace korvalinx
