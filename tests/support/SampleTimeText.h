#pragma once
// The time text of `count` samples of a time base, as the window's labels
// show it.

#include <string>

#include "core/FormatSampleTime.h"

namespace korvalinx {

inline std::string SampleTimeText(int32_t count, const TimeBase& timeBase) {
  char text[36];
  return FormatSampleTime(count, text, sizeof text, timeBase);
}

}  // namespace korvalinx
