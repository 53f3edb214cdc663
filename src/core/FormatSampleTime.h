#pragma once
#include <cstdint>
#include <string>

#include "core/TimeBase.h"

namespace korvalinx {

// A time of `micros` microseconds as "%2.2f %s" with the unit "us", "ms" or
// "s", the value held as a double. Unit changes need strictly more than
// 1000, so negative times stay in us. Writes at most `size` bytes
// (terminator included) into `text`; returns text.
char* FormatMicros(long double micros, char* text, int size);

// The same text, for labels and messages.
std::string MicrosText(long double micros);

// The time of `count` samples of `timeBase` as FormatMicros writes it:
// count x the sample period (TimeBase::samplePeriodUs), in extended
// precision.
char* FormatSampleTime(int32_t count, char* text, int size, const TimeBase& timeBase);

}  // namespace korvalinx
