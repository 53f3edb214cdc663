#include "core/FormatSampleTime.h"

#include <cstdio>

namespace korvalinx {

char* FormatSampleTime(int32_t count, char* text, int size, const TimeBase& timeBase) {
  // The product in extended precision, the result held as a double.
  const long double product = static_cast<long double>(count) * timeBase.samplePeriodUs();
  double t = static_cast<double>(product);
  const char* unit = "us";
  if (t > 1000) {
    t = t * 0.001;
    unit = "ms";
    if (t > 1000) {
      t = t * 0.001;
      unit = "s";
    }
  }
  // snprintf bounds an absurdly long text (a time base far beyond any real
  // port) to the buffer instead of running past it.
  if (size > 0) std::snprintf(text, static_cast<size_t>(size), "%2.2f %s", t, unit);
  return text;
}

std::string SampleTimeText(int32_t count, const TimeBase& timeBase) {
  char text[36];
  return FormatSampleTime(count, text, sizeof text, timeBase);
}

}  // namespace korvalinx
