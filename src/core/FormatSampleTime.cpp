#include "core/FormatSampleTime.h"

#include <cstdio>

namespace korvalinx {

char* FormatMicros(long double micros, char* text, int size) {
  double t = static_cast<double>(micros);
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

std::string MicrosText(long double micros) {
  char text[36];
  return FormatMicros(micros, text, sizeof text);
}

char* FormatSampleTime(int32_t count, char* text, int size, const TimeBase& timeBase) {
  // The product in extended precision, the result held as a double.
  return FormatMicros(static_cast<long double>(count) * timeBase.samplePeriodUs(), text, size);
}

}  // namespace korvalinx
