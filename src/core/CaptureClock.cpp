/*
 * Times a capture's samples as a long-double product of index and sample period, plus the recorded
 * holes, and shapes the hole list for exports and for the window's summary. HoleTimeThroughUs
 * counts the holes at or before a sample, and HolesBetween counts those in a half-open range, so a
 * span's holes agree with the difference of two sample times.
 */
#include "core/CaptureClock.h"

#include <algorithm>
#include <cmath>

#include "core/FormatSampleTime.h"

namespace korvalinx {
namespace {

// The holes whose first sample lies in (after, through].
long double HolesBetween(const CaptureTiming& timing, int64_t after, int64_t through) {
  // Summed one by one in the order recorded: the list is short (a hole
  // takes at least ten sample periods) and need not be sorted.
  long double total = 0;
  // A hole whose first sample is `after` already lies in that sample's own time, so the range
  // excludes it and includes `through`.
  for (const TimingGap& g : timing.gaps)
    if (g.firstSample > after && g.firstSample <= through) total += g.micros;
  return total;
}

}  // namespace

long double HoleTimeThroughUs(const CaptureTiming& timing, int64_t k) {
  long double total = 0;
  for (const TimingGap& g : timing.gaps)
    if (g.firstSample <= k) total += g.micros;
  return total;
}

long double SampleTimeUs(const CaptureInfo& info, int64_t k) {
  return static_cast<long double>(k) * info.timeBase.samplePeriodUs() +
         HoleTimeThroughUs(info.timing, k);
}

long double SpanTimeUs(const CaptureInfo& info, int64_t from, int64_t count) {
  const long double product = static_cast<long double>(count) * info.timeBase.samplePeriodUs();
  const int64_t to = from + count;
  // For from 10 and count 3, the holes at samples 11 to 13 count, and a hole at 10 does not.
  if (count >= 0) return product + HolesBetween(info.timing, from, to);
  // A negative count walks backwards and subtracts the holes in (to, from], so SpanTimeUs(info,
  // 13, -3) is the negation of SpanTimeUs(info, 10, 3).
  return product - HolesBetween(info.timing, to, from);
}

std::vector<TimingGap> HolesWithin(std::span<const TimingGap> gaps, int32_t count) {
  std::vector<TimingGap> within;
  // A hole at sample 0, or at count or beyond, falls outside the exported samples; zero, negative,
  // NaN and infinite lengths are dropped.
  for (const TimingGap& g : gaps)
    if (g.firstSample >= 1 && g.firstSample < count && g.micros > 0 && std::isfinite(g.micros))
      within.push_back(g);
  // The stable sort keeps the recorded order among holes with equal first samples.
  std::stable_sort(within.begin(), within.end(), [](const TimingGap& a, const TimingGap& b) {
    return a.firstSample < b.firstSample;
  });
  std::vector<TimingGap> merged;
  for (const TimingGap& g : within) {
    // Once sorted, holes with the same first sample sit side by side, so comparing each with the
    // last kept entry merges all of them.
    if (!merged.empty() && merged.back().firstSample == g.firstSample)
      merged.back().micros += g.micros;
    else
      merged.push_back(g);
  }
  return merged;
}

std::string CaptureHolesText(const CaptureTiming& timing) {
  const int32_t n = timing.gapCount();
  if (n == 0) return {};
  return std::to_string(n) + (n == 1 ? " hole" : " holes") +
         " in this capture: " + MicrosText(timing.gapTimeUs()) + " in all, the longest " +
         MicrosText(timing.longestGapUs()) + " (magenta marks)";
}

}  // namespace korvalinx
