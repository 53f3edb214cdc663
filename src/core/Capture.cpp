/*
 * Turns a count of milliseconds since the Unix epoch into the UTC text that captures record, and
 * stamps the present moment in the same form.
 */
#include "core/Capture.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace korvalinx {

std::string UtcTimeText(int64_t unixMillis) {
  int64_t seconds = unixMillis / 1000;
  int64_t millis = unixMillis % 1000;
  // Division truncates toward zero, so a negative instant borrows a second: -1 ms gives seconds -1
  // and millis 999, which is 23:59:59.999 of the day before.
  if (millis < 0) {
    millis += 1000;
    seconds -= 1;
  }
  const auto t = static_cast<time_t>(seconds);
  tm utc{};
  // A moment that gmtime_r cannot convert gives empty text.
  if (gmtime_r(&t, &utc) == nullptr) return {};
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(millis));
  return text;
}

std::string UtcTimeNow() {
  return UtcTimeText(std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count());
}

}  // namespace korvalinx
