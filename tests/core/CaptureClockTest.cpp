// The measured time of a capture's samples: k sample periods plus the holes
// at or before k, and spans that give a capture without holes the very
// product of today's labels.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "core/AnalyzerState.h"
#include "core/CaptureClock.h"
#include "core/FormatSampleTime.h"

namespace korvalinx {
namespace {

CaptureInfo InfoWith(TimeBase timeBase, std::vector<TimingGap> gaps) {
  CaptureInfo info;
  info.timeBase = timeBase;
  info.timing.gaps = std::move(gaps);
  return info;
}

TEST(CaptureClock, WithoutHolesEveryTimeIsTheProductTheLabelsAlwaysShowed) {
  // Spans from any first sample: the difference of two products would
  // differ from the product of the difference in the last bits, and a text
  // in the last digit.
  for (const TimeBase base : {TimeBase{0.6666, 0}, TimeBase{0.6666, 3}, TimeBase{1000.0, 0},
                              TimeBase{0.7071, 4294967295u}}) {
    const CaptureInfo info = InfoWith(base, {});
    for (const int32_t count : {0, 1, 7, 100, 1500, 819200, 1048576, -3000}) {
      char text[kTimeTextSize];
      const std::string expected = FormatSampleTime(count, text, kTimeTextSize, base);
      EXPECT_EQ(SampleTimeUs(info, count), static_cast<long double>(count) * base.samplePeriodUs());
      EXPECT_EQ(MicrosText(SampleTimeUs(info, count)), expected);
      for (const int64_t from : {0, 1, 3333, 777777, 1048575}) {
        EXPECT_EQ(SpanTimeUs(info, from, count),
                  static_cast<long double>(count) * base.samplePeriodUs())
            << from << " " << count;
        EXPECT_EQ(MicrosText(SpanTimeUs(info, from, count)), expected);
      }
    }
  }
}

TEST(CaptureClock, HolesCountFromTheirFirstSampleOn) {
  // 1 us per sample; 50 us before sample 10, 100 us before sample 20. The
  // list is given out of order: a time file need not keep it sorted.
  const CaptureInfo info = InfoWith({1.0, 0}, {{20, 100}, {10, 50}});
  struct Sample {
    int64_t k;
    long double us;
  };
  for (const Sample s : {Sample{-1, -1}, {0, 0}, {9, 9}, {10, 60}, {19, 69}, {20, 170}, {30, 180}})
    EXPECT_EQ(SampleTimeUs(info, s.k), s.us) << s.k;

  struct Span {
    int64_t from, count;
    long double us;
  };
  const Span spans[] = {
      {0, 30, 180},    // both holes
      {9, 1, 51},      // the two samples either side of the first hole
      {10, 5, 5},      // from the first sample after a hole: it is behind
      {5, 10, 60},     // across the first only
      {19, 1, 101},    // across the second only
      {20, 0, 0},      //
      {15, -10, -60},  // backwards across the first: Delta with mark 2 first
      {25, -25, -175},
  };
  for (const Span& s : spans) {
    EXPECT_EQ(SpanTimeUs(info, s.from, s.count), s.us) << s.from << " " << s.count;
    EXPECT_EQ(SpanTimeUs(info, s.from, s.count),
              SampleTimeUs(info, s.from + s.count) - SampleTimeUs(info, s.from));
  }
  EXPECT_EQ(MicrosText(SpanTimeUs(info, 0, 30)), "180.00 us");
  EXPECT_EQ(MicrosText(SpanTimeUs(info, 15, -10)), "-60.00 us");
}

TEST(CaptureClock, TheWindowsTextSaysHowManyHowLongAndTheLongest) {
  EXPECT_EQ(CaptureHolesText({}), "");
  CaptureTiming one;
  one.gaps = {{400, 1234.5}};
  EXPECT_EQ(CaptureHolesText(one),
            "1 hole in this capture: 1.23 ms in all, the longest 1.23 ms (magenta marks)");
  CaptureTiming three;
  three.gaps = {{10, 20}, {5000, 6200}, {90000, 5980}};
  EXPECT_EQ(CaptureHolesText(three),
            "3 holes in this capture: 12.20 ms in all, the longest 6.20 ms (magenta marks)");
}

TEST(CaptureClock, AnExportShowsTheHolesBetweenItsSamplesInOrderOnceEach) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<TimingGap> gaps{{900, 5}, {0, 8},   {40, 20},  {1000, 9}, {40, 2.5},
                                    {41, 0},  {42, -3}, {43, nan}, {999, 7},  {1, 30}};
  EXPECT_EQ(HolesWithin(gaps, 1000),
            (std::vector<TimingGap>{{1, 30}, {40, 22.5}, {900, 5}, {999, 7}}));
  EXPECT_EQ(HolesWithin(gaps, 1), std::vector<TimingGap>{});
  EXPECT_EQ(HolesWithin({}, 1000), std::vector<TimingGap>{});
}

}  // namespace
}  // namespace korvalinx
