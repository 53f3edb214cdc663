// Reads arbitrary text as a capture's time file. What it accepts must be a
// time base the labels and exports can use, with holes inside the capture
// and in order, and must read back the same when written again. The text is
// also read with a valid end line added, so that the checks behind the end
// line are reached too.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "files/CaptureTimeText.h"

namespace {

using namespace korvalinx;

void Check(std::string_view text, size_t loaded, uint64_t digest) {
  const CaptureTimeParse p = ParseCaptureTimeText(text);
  (void)CaptureTimeMisfit(p, loaded, digest);
  if (!p.ok) {
    if (p.reason.empty()) std::abort();
    return;
  }
  const CaptureInfo& c = p.capture;
  const auto period = static_cast<double>(c.timeBase.samplePeriodUs());
  if (!(period > 0) || !std::isfinite(period)) std::abort();
  if (c.sampleCount < 0 || c.sampleCount > kCaptureBufferSize) std::abort();
  if (c.channel < 0 || c.channel > 8) std::abort();
  if (p.format != 1 && p.format != 2) std::abort();
  int32_t before = 0;
  for (const TimingGap& gap : c.timing.gaps) {
    if (gap.firstSample <= before || gap.firstSample >= c.sampleCount) std::abort();
    if (!(gap.micros > 0) || !std::isfinite(gap.micros)) std::abort();
    before = gap.firstSample;
  }
  if (!std::isfinite(c.timing.gapTimeUs())) std::abort();
  for (const std::string& line : p.leftOut)
    if (line.empty()) std::abort();
  const CaptureTimeParse again = ParseCaptureTimeText(FormatCaptureTimeText(c, "f.kvx", 1));
  if (!again.ok || !again.leftOut.empty() || again.capture.timeBase != c.timeBase ||
      again.capture.sampleCount != c.sampleCount || again.capture.trigger != c.trigger ||
      again.capture.origin != c.origin || again.capture.channel != c.channel ||
      again.capture.delay != c.delay || again.capture.portBase != c.portBase ||
      again.capture.timing != c.timing)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const uint64_t digest = SamplesDigest(data, size);
  Check(text, size, digest);
  std::string sealed(text);
  if (!sealed.empty() && sealed.back() != '\n') sealed += '\n';
  char end[32];
  std::snprintf(end, sizeof end, "end = %016llx\n",
                static_cast<unsigned long long>(
                    SamplesDigest(reinterpret_cast<const uint8_t*>(sealed.data()), sealed.size())));
  Check(sealed + end, size, digest);
  return 0;
}
