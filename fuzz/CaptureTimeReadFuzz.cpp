// Reads arbitrary text as a capture's time file. What it accepts must be a
// time base the labels and exports can use, and must read back the same when
// written again.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/CaptureTimeText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace korvalinx;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const CaptureTimeParse p = ParseCaptureTimeText(text);
  (void)CaptureTimeMisfit(p, size, SamplesDigest(data, size));
  if (!p.ok) {
    if (p.reason.empty()) std::abort();
    return 0;
  }
  const CaptureInfo& c = p.capture;
  const auto period = static_cast<double>(c.timeBase.samplePeriodUs());
  if (!(period > 0) || !std::isfinite(period)) std::abort();
  if (c.sampleCount < 0 || c.sampleCount > kCaptureBufferSize) std::abort();
  if (c.channel < 0 || c.channel > 8) std::abort();
  const CaptureTimeParse again = ParseCaptureTimeText(FormatCaptureTimeText(c, "f.kvx", 1));
  if (!again.ok || again.capture.timeBase != c.timeBase ||
      again.capture.sampleCount != c.sampleCount || again.capture.trigger != c.trigger)
    std::abort();
  return 0;
}
