#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "acquire/CaptureProgress.h"
#include "acquire/CaptureSamples.h"
#include "acquire/CaptureStop.h"
#include "core/AnalyzerState.h"
#include "port/backends/ScriptedPort.h"
#include "support/CaptureFromState.h"

namespace korvalinx {
namespace {

// Bit 0 is the trigger channel; the upper bits carry the read's index so that
// a stored sample tells which read it came from.
uint8_t Tagged(uint64_t index, bool trigger) {
  return static_cast<uint8_t>(((index & 0x7F) << 1) | (trigger ? 1 : 0));
}

// Each phase as it was told, with the number of reads made before it.
class RecordingProgress : public CaptureProgress {
 public:
  void capturePhase(CapturePhase phase) override {
    static constexpr const char* kNames[] = {"idle", "quiet wait", "edge wait", "capturing"};
    log.push_back(std::string(kNames[static_cast<int>(phase)]) + " after " +
                  std::to_string(scripted::ReadCount()));
  }
  std::vector<std::string> log;
};

class CaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scripted::Reset();
    ClearCaptureStop();
    saved = analyzerState.microsPerRead;
    analyzerState.capture.samples.fill(0xAA);
  }
  void TearDown() override {
    ClearCaptureStop();
    analyzerState.microsPerRead = saved;
    analyzerState.capture.samples.fill(0);
  }
  // A trigger level per read index; reads past the script keep the last level.
  void ScriptTrigger(std::vector<bool> levels) {
    scripted::SetScript([levels = std::move(levels)](uint64_t i, uint16_t) {
      return Tagged(i, i < levels.size() ? levels[i] : levels.back());
    });
  }
  double saved = 0;
  RecordingProgress progress;
};

TEST_F(CaptureTest, ReadOrderOfQuietWaitEdgeWaitAndCapture) {
  // 0: reference 0 | 1: change -> 2: fresh reference 1 | 3,4: quiet passes
  // 5: edge reference 1 | 6: edge (not stored) | 7,8,9: samples
  ScriptTrigger({0, 1, 1, 1, 1, 1, 0, 0});
  scripted::SetLogReads(true);
  CaptureIntoState(2, 0, 0x01, 3, progress);
  EXPECT_EQ(scripted::ReadCount(), 10u);
  EXPECT_EQ(analyzerState.capture.samples[0], Tagged(7, false));
  EXPECT_EQ(analyzerState.capture.samples[1], Tagged(8, false));
  EXPECT_EQ(analyzerState.capture.samples[2], Tagged(9, false));
  EXPECT_EQ(analyzerState.capture.samples[3], 0xAA);
  for (uint16_t a : scripted::ReadAddresses()) EXPECT_EQ(a, 0x378);
}

TEST_F(CaptureTest, ChangeDuringQuietWaitRestartsTheCountWithAFreshRead) {
  // The fresh reference (read 2) is low again, so read 3 (high) differs from
  // it and restarts the count once more; a reference taken from v (read 1)
  // would not have.
  ScriptTrigger({0, 1, 0, 1, 1, 1, 1, 1, 0, 0});
  CaptureIntoState(2, 0, 0x01, 1, progress);
  // 0 ref | 1 change, 2 fresh ref(0) | 3 change, 4 fresh ref(1) | 5,6 quiet
  // 7 edge ref(1) | 8 edge | 9 sample
  EXPECT_EQ(scripted::ReadCount(), 10u);
  EXPECT_EQ(analyzerState.capture.samples[0], Tagged(9, false));
}

TEST_F(CaptureTest, DiscardedReadsAreRealReadsInEveryPhase) {
  // divisor 2: each quiet pass is 3 reads, each sample 1 + 2 reads.
  ScriptTrigger({0, 0, 0, 0, 0, 0, 0, 0, 1});
  CaptureIntoState(2, 2, 0x01, 3, progress);
  // 0 ref | 1,2 discard 3 cmp | 4,5 discard 6 cmp | 7 edge ref | 8 edge
  // samples at 9, 12, 15, each followed by two discarded reads
  EXPECT_EQ(scripted::ReadCount(), 18u);
  EXPECT_EQ(analyzerState.capture.samples[0], Tagged(9, true));
  EXPECT_EQ(analyzerState.capture.samples[1], Tagged(12, true));
  EXPECT_EQ(analyzerState.capture.samples[2], Tagged(15, true));
}

TEST_F(CaptureTest, EdgeWaitMakesAtMostLimitPlusOneComparisons) {
  struct Case {
    double microsPerRead;  // with divisor 0: T = 5,000,000 x this
    uint64_t comparisons;
  };
  for (const Case& c : {Case{2.5e-6, 13}, Case{0.0, 1}, Case{-1e-6, 1}}) {
    scripted::Reset();
    scripted::SetValues({0});
    analyzerState.microsPerRead = c.microsPerRead;
    const CaptureOutcome outcome = CaptureIntoState(0, 0, 0x01, 2, progress);
    // quiet reference + edge reference + comparisons + two samples
    EXPECT_EQ(scripted::ReadCount(), 1 + 1 + c.comparisons + 2) << c.microsPerRead;
    // No edge came: the capture ran untriggered, and says so.
    EXPECT_EQ(outcome, (CaptureOutcome{TriggerOutcome::WaitedOut, 2})) << c.microsPerRead;
  }
}

TEST_F(CaptureTest, BothEdgeDirectionsEndTheWaitAndOtherChannelsNever) {
  analyzerState.microsPerRead = 2e-6;  // T = 10
  for (bool rising : {true, false}) {
    scripted::Reset();
    // channel 2 toggles on every read; the trigger changes at read 4
    scripted::SetScript([rising](uint64_t i, uint16_t) -> uint8_t {
      const bool trig = (i >= 4) == rising;
      return static_cast<uint8_t>((trig ? 1 : 0) | ((i & 1) ? 2 : 0));
    });
    const CaptureOutcome outcome = CaptureIntoState(2, 0, 0x01, 1, progress);
    // 0 ref | 1,2 quiet | 3 edge ref | 4 edge | 5 sample
    EXPECT_EQ(scripted::ReadCount(), 6u) << rising;
    EXPECT_EQ(outcome, (CaptureOutcome{TriggerOutcome::EdgeSeen, 1})) << rising;
  }
}

TEST_F(CaptureTest, NothingIsStoredForAZeroOrNegativeCount) {
  for (int32_t count : {0, -1, INT32_MIN}) {
    scripted::Reset();
    scripted::SetValues({0x55});
    analyzerState.microsPerRead = 0.0;
    const CaptureOutcome outcome = CaptureIntoState(0, 0, 0x01, count, progress);
    // quiet reference, edge reference, one comparison; no sample
    EXPECT_EQ(scripted::ReadCount(), 3u);
    EXPECT_EQ(outcome.stored, 0);
    EXPECT_EQ(analyzerState.capture.samples[0], 0xAA);
  }
}

TEST_F(CaptureTest, ACountBeyondTheBufferIsClamped) {
  analyzerState.microsPerRead = 0.0;
  scripted::SetScript([](uint64_t i, uint16_t) { return static_cast<uint8_t>(i); });
  CaptureIntoState(0, 0, 0x01, 2000000, progress);
  EXPECT_EQ(scripted::ReadCount(), 3u + kCaptureBufferSize);
  EXPECT_EQ(analyzerState.capture.samples[kCaptureBufferSize - 1],
            static_cast<uint8_t>(3 + kCaptureBufferSize - 1));
}

TEST_F(CaptureTest, EachPhaseIsToldBeforeItsFirstReadAndIdleAfterTheLast) {
  // As in the read order above: 0-4 quiet wait, 5-6 edge wait, 7-9 samples.
  ScriptTrigger({0, 1, 1, 1, 1, 1, 0, 0});
  CaptureIntoState(2, 0, 0x01, 3, progress);
  EXPECT_EQ(progress.log, (std::vector<std::string>{"quiet wait after 0", "edge wait after 5",
                                                    "capturing after 7", "idle after 10"}));
}

int64_t fakeNow = 0;
int64_t FakeClock() {
  return fakeNow += 1000000;
}  // 1 ms per look

TEST_F(CaptureTest, AQuietWaitThatNeverEndsIsBounded) {
  fakeNow = 0;
  QuietWaitBound bound;
  bound.grace = std::chrono::milliseconds(50);
  bound.clock = &FakeClock;
  analyzerState.microsPerRead = 2e-6;  // T = 10
  // The trigger line toggles on every read: it is never quiet.
  scripted::SetScript([](uint64_t i, uint16_t) { return static_cast<uint8_t>(i & 1); });
  CaptureIntoState(1000, 0, 0x01, 4, progress, bound);
  // About 50 looks at the clock, 65,536 reads between looks; then an edge
  // wait and four samples all the same.
  EXPECT_GT(scripted::ReadCount(), 40u * 65536u);
  EXPECT_LT(scripted::ReadCount(), 60u * 2u * 65536u);
  EXPECT_EQ(progress.log.back().rfind("idle", 0), 0u);
}

TEST_F(CaptureTest, TheBoundLeavesTheAskedQuietPeriodItsTime) {
  fakeNow = 0;
  QuietWaitBound bound;
  bound.grace = std::chrono::milliseconds(0);
  bound.clock = &FakeClock;
  // 200,000 passes of 1 read at 1 us each = 200 ms asked; the fake clock moves
  // only 1 ms per look (every 65,536 passes), so the quiet wait completes.
  analyzerState.microsPerRead = 1.0;
  scripted::SetValues({0});
  CaptureIntoState(200000, 0, 0x01, 0, progress, bound);
  EXPECT_EQ(scripted::ReadCount(), 1u + 200000u + 1u + 5000001u);
}

TEST_F(CaptureTest, AStopRequestEndsEveryPhaseWithinOneCheckAndKeepsWhatWasStored) {
  constexpr uint64_t kStopAt = 200000;  // the read at which the stop is asked
  constexpr uint64_t kCheck = 65536;
  struct Case {
    const char* what;
    int32_t delay, divisor, count;
    double microsPerRead;
    uint8_t (*value)(uint64_t);
    uint64_t maxReadsAfterStop;
  };
  // Values below 100 never equal the 0xAA that marks an untouched element;
  // bit 0 is the trigger.
  auto toggling = [](uint64_t i) { return static_cast<uint8_t>(i % 100); };
  auto steady = [](uint64_t) -> uint8_t { return 0; };
  const Case cases[] = {
      // A pass that sees a change makes two reads, so a trigger that changes
      // at every pass doubles the reads between looks.
      {"quiet wait, never quiet", 1000, 0, 10, 1e6, toggling, 2 * kCheck + 2},
      {"quiet wait, longest sample period", 1000, INT32_MAX, 10, 1.0, steady, kCheck + 2},
      {"edge wait, no edge (limit 2,000,000,000)", 0, 0, 10, 400.0, steady, kCheck},
      {"capture loop", 0, 0, kCaptureBufferSize, 0.0, toggling, kCheck},
      {"capture loop, divisor 3", 0, 3, kCaptureBufferSize, 0.0, toggling, kCheck},
      {"capture loop, long sample period", 0, 100000, 1000, 0.0, toggling, kCheck + 1},
      {"capture loop, longest sample period", 0, INT32_MAX, 1000, 0.0, toggling, kCheck + 1},
  };
  QuietWaitBound bound;  // far beyond what any case asks
  bound.grace = std::chrono::hours(24);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scripted::Reset();
    ClearCaptureStop();
    progress.log.clear();
    analyzerState.capture.samples.fill(0xAA);
    analyzerState.microsPerRead = c.microsPerRead;
    scripted::SetScript([&c](uint64_t i, uint16_t) {
      if (i == kStopAt) RequestCaptureStop();
      return c.value(i);
    });
    const CaptureOutcome outcome =
        CaptureIntoState(c.delay, c.divisor, 0x01, c.count, progress, bound);
    ASSERT_GT(scripted::ReadCount(), kStopAt);
    EXPECT_EQ(outcome.trigger, TriggerOutcome::Stopped);
    EXPECT_LE(scripted::ReadCount() - kStopAt, c.maxReadsAfterStop);
    ASSERT_FALSE(progress.log.empty());
    EXPECT_EQ(progress.log.front(), "quiet wait after 0");
    EXPECT_EQ(progress.log.back().rfind("idle", 0), 0u) << "the end is told however it ended";

    // Stored: the samples read before the stop, each the scripted value of
    // its read (quiet reference, edge reference and one comparison come
    // first); the rest untouched.
    int32_t stored = 0;
    while (stored < c.count && analyzerState.capture.samples[stored] != 0xAA) ++stored;
    EXPECT_EQ(outcome.stored, stored) << "the outcome counts what was stored";
    if (c.count == 10) {
      EXPECT_EQ(stored, 0) << "a stop in a wait stores nothing";
      continue;
    }
    const uint64_t readsPerSample = 1 + static_cast<uint64_t>(c.divisor);
    EXPECT_GT(3 + stored * readsPerSample, kStopAt) << "the sample under way is finished";
    EXPECT_LT(stored, c.count) << "stopped midway";
    for (int32_t j = 0; j < stored; ++j)
      ASSERT_EQ(analyzerState.capture.samples[j], c.value(3 + j * readsPerSample)) << j;
    for (int32_t j = stored; j < kCaptureBufferSize; ++j)
      ASSERT_EQ(analyzerState.capture.samples[j], 0xAA) << j;
  }
}

// Measured time. The trigger changes at read `edgeRead`, so the edge wait
// ends there and sample k is read edgeRead + 1 + k x (1 + divisor); the
// calibration says 1 us per read and the scripted clock runs as the test
// says, as a function of the reads made before each look.
class TimedCaptureTest : public CaptureTest {
 protected:
  CaptureOutcome Capture(int32_t divisor, int32_t count, uint64_t edgeRead,
                         scripted::ClockScript clock) {
    analyzerState.microsPerRead = 1.0;
    scripted::SetScript([edgeRead](uint64_t i, uint16_t) { return Tagged(i, i >= edgeRead); });
    scripted::SetClock(std::move(clock));
    return CaptureIntoState(0, divisor, 0x01, count, progress);
  }
  const CaptureTiming& Timing() const { return analyzerState.capture.info.timing; }
};

// 1 us per read, and `holeUs` more for every look made once `holeAt` reads
// were made: the thread was held up right after read holeAt - 1.
scripted::ClockScript ClockWithHole(uint64_t holeAt, int64_t holeUs, double readUs = 1.0) {
  return [=](uint64_t reads) {
    return static_cast<int64_t>(static_cast<double>(reads) * readUs * 1000.0) +
           (reads >= holeAt ? holeUs * 1000 : 0);
  };
}

TEST_F(TimedCaptureTest, AHoleIsFoundWithinOneLookIntervalAfterItAndMeasured) {
  struct Case {
    const char* what;
    int32_t divisor, count;
    uint64_t edgeRead;
    uint64_t holeAt;         // the first read after the hole
    int32_t samplesPerLook;  // the look interval in samples
    int64_t holeUs = 5000;   // more than 10 sample periods
  };
  const Case cases[] = {
      {"divisor 0, mid-block", 0, 5000, 2, 3 + 1005, 32},
      {"divisor 0, in the first block", 0, 5000, 2, 3 + 1, 32},
      {"divisor 3, in a sample's discarded reads", 3, 5000, 2, 3 + 4 * 700 + 2, 8},
      {"divisor 2, blocks of 10", 2, 5000, 2, 3 + 3 * 555, 10},
      {"divisor 40, one look per sample", 40, 500, 2, 3 + 41 * 123 + 7, 1},
      {"long divisor, looks between check's worths", 100000, 30, 2, 3 + 100001 * 17 + 50000, 1,
       3000000},
      {"in the last block: named at the last sample", 0, 100, 2, 3 + 99, 32},
      {"between the edge and sample 0: a gap at sample 0", 0, 5000, 2, 3, 32},
      {"late edge, hole after the edge wait's last look", 0, 5000, 1000, 1001, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scripted::Reset();
    const CaptureOutcome outcome =
        Capture(c.divisor, c.count, c.edgeRead, ClockWithHole(c.holeAt, c.holeUs));
    ASSERT_EQ(outcome.stored, c.count);
    const uint64_t readsPerSample = 1 + static_cast<uint64_t>(c.divisor);
    const uint64_t sample0 = c.edgeRead + 1;
    // The first sample read at or after the hole.
    const auto after = static_cast<int32_t>(
        c.holeAt <= sample0 ? 0 : (c.holeAt - sample0 + readsPerSample - 1) / readsPerSample);
    const double periodUs = static_cast<double>(readsPerSample);
    ASSERT_EQ(Timing().gapCount(), 1);
    const TimingGap gap = Timing().gaps[0];
    EXPECT_GE(gap.firstSample, after);
    EXPECT_LE(gap.firstSample, std::min(after + c.samplesPerLook, c.count - 1));
    EXPECT_NEAR(gap.micros, static_cast<double>(c.holeUs), c.samplesPerLook * periodUs);
    EXPECT_DOUBLE_EQ(Timing().measuredPeriodUs, periodUs);
    // From sample 0 to the end of the last: a hole before sample 0 is not in it.
    EXPECT_DOUBLE_EQ(Timing().measuredDurationUs,
                     c.count * periodUs + (c.holeAt > sample0 ? static_cast<double>(c.holeUs) : 0));
  }
}

TEST_F(TimedCaptureTest, AHoleDuringTheEdgeWaitBeforeItsLastLookIsNoGap) {
  // The edge comes at read 5000, the hole at read 100: the edge wait looked
  // at the clock many times since.
  Capture(0, 1000, 5000, ClockWithHole(100, 5000));
  EXPECT_EQ(Timing().gapCount(), 0);
  EXPECT_DOUBLE_EQ(Timing().measuredDurationUs, 1000.0);
}

TEST_F(TimedCaptureTest, OnlyAStepLongerThanTenSamplePeriodsIsAHole) {
  struct Case {
    int32_t divisor;
    double holePeriods;  // how much longer than its samples one step took
    int32_t gaps;
  };
  for (const Case& c : {Case{0, 9.9, 0}, Case{0, 10.2, 1}, Case{3, 9.9, 0}, Case{3, 10.2, 1},
                        Case{100, 9.9, 0}, Case{100, 10.2, 1}}) {
    SCOPED_TRACE(testing::Message() << "divisor " << c.divisor << ", " << c.holePeriods);
    scripted::Reset();
    const double periodUs = 1.0 + c.divisor;
    const auto holeNs = static_cast<int64_t>(c.holePeriods * periodUs * 1000.0);
    const uint64_t holeAt = 3 + static_cast<uint64_t>(periodUs) * 1000 + 1;
    Capture(c.divisor, 2000, 2, [holeNs, holeAt](uint64_t reads) {
      return static_cast<int64_t>(reads) * 1000 + (reads >= holeAt ? holeNs : 0);
    });
    ASSERT_EQ(Timing().gapCount(), c.gaps);
    if (c.gaps == 1) {
      EXPECT_NEAR(Timing().gaps[0].micros, c.holePeriods * periodUs, 1e-3);
    }
  }
}

TEST_F(TimedCaptureTest, JitterBelowTenSamplePeriodsMakesNoGaps) {
  for (int32_t divisor : {0, 3, 40}) {
    SCOPED_TRACE(divisor);
    scripted::Reset();
    const double periodUs = 1.0 + divisor;
    // Every look comes up to 9.5 sample periods late, by an amount that
    // changes from look to look.
    const auto jitterNs = static_cast<uint64_t>(9.5 * periodUs * 1000.0);
    Capture(divisor, 20000, 2, [jitterNs](uint64_t reads) {
      return static_cast<int64_t>(reads * 1000 + (reads * 2654435761u) % jitterNs);
    });
    EXPECT_EQ(Timing().gapCount(), 0);
    EXPECT_NEAR(Timing().measuredPeriodUs, periodUs, 10 * periodUs / 20000);
  }
}

TEST_F(TimedCaptureTest, AGapFreeClockGivesItsOwnPeriodAndNoGaps) {
  // The port reads 2 % slower than the calibration says: no hole, and the
  // measured period is the clock's, not the calibration's.
  for (int32_t divisor : {0, 3, 100000}) {
    SCOPED_TRACE(divisor);
    scripted::Reset();
    const int32_t count = divisor > 1000 ? 30 : 5000;
    Capture(divisor, count, 2, ClockWithHole(UINT64_MAX, 0, 1.02));
    const double periodUs = 1.02 * (1 + divisor);
    EXPECT_EQ(Timing().gapCount(), 0);
    EXPECT_NEAR(Timing().measuredPeriodUs, periodUs, 1e-6);
    EXPECT_NEAR(Timing().measuredDurationUs, count * periodUs, 1e-3);
  }
}

TEST_F(TimedCaptureTest, AStopMidCaptureKeepsTheGapsUpToIt) {
  for (int32_t divisor : {0, 3, 100000}) {
    SCOPED_TRACE(divisor);
    scripted::Reset();
    ClearCaptureStop();
    const uint64_t readsPerSample = 1 + static_cast<uint64_t>(divisor);
    const uint64_t holeAt = 3 + readsPerSample * 10;
    const uint64_t stopAt = holeAt + 300000;
    analyzerState.microsPerRead = 1.0;
    scripted::SetScript([stopAt](uint64_t i, uint16_t) {
      if (i == stopAt) RequestCaptureStop();
      return Tagged(i, i >= 2);
    });
    // 20 sample periods, at least 5 ms.
    const int64_t holeUs = std::max<int64_t>(5000, 20 * static_cast<int64_t>(readsPerSample));
    scripted::SetClock(ClockWithHole(holeAt, holeUs));
    const CaptureOutcome outcome = CaptureIntoState(0, divisor, 0x01, kCaptureBufferSize, progress);
    ASSERT_EQ(outcome.trigger, TriggerOutcome::Stopped);
    ASSERT_GT(outcome.stored, 10);
    ASSERT_EQ(Timing().gapCount(), 1);
    EXPECT_GE(Timing().gaps[0].firstSample, 10);
    EXPECT_LE(Timing().gaps[0].firstSample, 10 + 32);
    EXPECT_DOUBLE_EQ(Timing().gaps[0].micros, static_cast<double>(holeUs));
    // Up to the look that followed the stop: at the end of the last sample,
    // or within it for a sample whose discarded reads the stop cut short.
    const double fullUs = static_cast<double>(outcome.stored * readsPerSample + holeUs);
    EXPECT_LE(Timing().measuredDurationUs, fullUs);
    EXPECT_GT(Timing().measuredDurationUs, fullUs - static_cast<double>(readsPerSample));
    EXPECT_EQ(analyzerState.capture.info.sampleCount, outcome.stored);
  }
}

}  // namespace
}  // namespace korvalinx
