#include "acquire/CaptureSamples.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

#include "acquire/CaptureStop.h"
#include "acquire/EdgeWaitLimit.h"
#include "acquire/RealtimeScope.h"
#include "acquire/SystemVersion.h"
#include "port/Port.h"

namespace korvalinx {
namespace {

// Reads made between two looks at the clock or at a stop request: far apart
// enough that a look costs nothing next to the reads, near enough to stop
// within tens of milliseconds (65,536 reads of 0.67 us take 44 ms).
constexpr int64_t kReadsPerCheck = 1 << 16;

inline void DiscardReads(int32_t port, int32_t divisor) {
  for (int32_t d = 0; d < divisor; ++d) (void)ReadPort(port);
}

// The discarded reads of a sample period longer than one check's worth of
// reads, with a look for a stop request after each check's worth. Returns
// false when a stop was asked.
bool DiscardReadsChecked(int32_t port, int32_t divisor) {
  int32_t left = divisor;
  while (left > 0) {
    const auto chunk = static_cast<int32_t>(std::min<int64_t>(left, kReadsPerCheck));
    DiscardReads(port, chunk);
    left -= chunk;
    if (CaptureStopRequested()) return false;
  }
  return true;
}

#ifdef _WIN32
inline void DisableInterrupts() {
  __asm__ __volatile__("cli");
}
inline void EnableInterrupts() {
  __asm__ __volatile__("sti");
}
#else
inline void DisableInterrupts() {}
inline void EnableInterrupts() {}
#endif

// Returns false when a stop was asked.
bool QuietWait(int32_t port, int32_t delay, int32_t divisor, int32_t mask, double microsPerRead,
               const QuietWaitBound& bound) {
  const int64_t readsPerPass = 1 + static_cast<int64_t>(std::max(divisor, 0));
  // The deadline: the nominal time of the asked quiet period plus the grace.
  const long double askedNs =
      static_cast<long double>(std::max(delay, 0)) * readsPerPass * microsPerRead * 1000.0L;
  const int64_t graceNs = bound.grace.count();
  const int64_t limitNs =
      askedNs > 4.0e18L ? INT64_MAX / 2 : static_cast<int64_t>(std::max(askedNs, 0.0L)) + graceNs;
  const int64_t passesPerCheck = std::max<int64_t>(1, kReadsPerCheck / readsPerPass);
  const bool longPass = readsPerPass > kReadsPerCheck;

  int32_t reference = ReadPort(port) & mask;
  if (delay <= 0) return true;
  const int64_t started = bound.clock();
  int64_t untilCheck = passesPerCheck;
  int32_t n = 0;
  while (n < delay) {
    if (longPass) {
      if (!DiscardReadsChecked(port, divisor)) return false;
    } else {
      DiscardReads(port, divisor);
    }
    const int32_t v = ReadPort(port) & mask;
    if (v != reference) {
      reference = ReadPort(port) & mask;  // a fresh read, not v
      n = 0;
    } else {
      ++n;
    }
    if (--untilCheck == 0) {
      untilCheck = passesPerCheck;
      if (CaptureStopRequested()) return false;
      if (bound.clock() - started > limitNs) return true;  // as if it had been quiet
    }
  }
  return true;
}

// Reads between two looks at the port's clock, at most. A look (the vDSO's
// clock_gettime) costs some 60 ns, a port read 0.6 to 1 us: one look per 17
// to 32 reads costs well under 1 % of the loop (bench/CaptureTimingBench.cpp)
// and places a hole within 32 reads.
constexpr int64_t kReadsPerLook = 32;

// The edge wait's last look at the clock: when it was, and the reads made
// after it up to and including the one that ended the wait.
struct EdgeWaitEnd {
  int64_t lookNs = 0;
  int64_t readsAfterLook = 0;
};

// At full read rate, either direction ends it; at most limit + 1
// comparisons. The read that ends it is not stored. The clock is looked at
// before every 32 comparisons, so that the time of the edge is known within
// them (`end`).
TriggerOutcome EdgeWait(int32_t port, int32_t mask, int32_t limit, NanosecondClock clock,
                        EdgeWaitEnd& end) {
  const int32_t reference = ReadPort(port) & mask;
  int64_t left = static_cast<int64_t>(std::max(limit, 0)) + 1;
  for (;;) {
    int64_t chunk = std::min(left, kReadsPerCheck);
    left -= chunk;
    while (chunk > 0) {
      const int64_t block = std::min(chunk, kReadsPerLook);
      chunk -= block;
      end.lookNs = clock();
      for (int64_t k = 0; k < block; ++k) {
        if ((ReadPort(port) & mask) != reference) {
          end.readsAfterLook = k + 1;
          return TriggerOutcome::EdgeSeen;
        }
      }
      end.readsAfterLook = block;
    }
    if (left == 0) return TriggerOutcome::WaitedOut;  // capture untriggered
    if (CaptureStopRequested()) return TriggerOutcome::Stopped;
  }
}

// A step between two looks is a hole when it took more than this many sample
// periods longer than the samples it spans.
constexpr double kHolePeriods = 10.0;

// Beyond this many holes a capture is broken anyway: a longer list may
// allocate in the loop (after a hole, where it costs nothing more).
constexpr int64_t kGapsReserved = 4096;

// The capture loop's looks at the clock: one before sample 0, one after each
// block of samples. Each step between two looks is either steady (it counts
// towards the measured period) or a hole (a TimingGap).
class LoopClock {
 public:
  LoopClock(NanosecondClock clock, long double periodUs, double microsPerRead, int64_t looks)
      : clock_(clock),
        periodNs_(static_cast<double>(periodUs * 1000.0L)),
        readNs_(microsPerRead * 1000.0),
        // A time base of 0 or less cannot tell a hole from a read.
        holeNs_(periodNs_ > 0 ? kHolePeriods * periodNs_
                              : std::numeric_limits<double>::infinity()) {
    gaps_.reserve(static_cast<std::size_t>(std::clamp<int64_t>(looks, 1, kGapsReserved)));
  }

  // The first look, before sample 0's read. The step from the edge wait's
  // last look spans `edge.readsAfterLook` reads; longer by a hole, it is a
  // gap at sample 0.
  void start(const EdgeWaitEnd& edge) {
    firstNs_ = lastNs_ = clock_();
    const double excess = static_cast<double>(lastNs_ - edge.lookNs) -
                          static_cast<double>(edge.readsAfterLook) * readNs_;
    if (excess > holeNs_) gaps_.push_back({0, excess / 1000.0});
  }

  // The look after `samples` more samples; `next` is the first sample after it.
  void look(int32_t samples, int32_t next) {
    const int64_t now = clock_();
    const int64_t step = now - lastNs_;
    lastNs_ = now;
    const double excess = static_cast<double>(step) - samples * periodNs_;
    if (excess > holeNs_) {
      gaps_.push_back({next, excess / 1000.0});
    } else {
      steadyNs_ += step;
      steadySamples_ += samples;
    }
  }

  // The record of a loop that stored `stored` samples (at least one).
  CaptureTiming finish(int32_t stored) const {
    CaptureTiming timing;
    timing.measuredDurationUs = static_cast<double>(lastNs_ - firstNs_) / 1000.0;
    if (steadySamples_ > 0) {
      timing.measuredPeriodUs =
          static_cast<double>(steadyNs_) / 1000.0 / static_cast<double>(steadySamples_);
    }
    for (TimingGap gap : gaps_) {
      // A hole in the last block has no sample after its look: it is named
      // at the last one (and joins a gap already there).
      gap.firstSample = std::min(gap.firstSample, stored - 1);
      if (!timing.gaps.empty() && timing.gaps.back().firstSample == gap.firstSample) {
        timing.gaps.back().micros += gap.micros;
      } else {
        timing.gaps.push_back(gap);
      }
    }
    return timing;
  }

 private:
  NanosecondClock clock_;
  double periodNs_;
  double readNs_;
  double holeNs_;
  int64_t firstNs_ = 0;
  int64_t lastNs_ = 0;
  int64_t steadyNs_ = 0;
  int64_t steadySamples_ = 0;
  std::vector<TimingGap> gaps_;
};

// Samples per look: a look every 17 to 32 reads, or after every sample when
// one sample takes more reads than that.
int64_t SamplesPerLook(int64_t readsPerSample) {
  return std::max<int64_t>(1, kReadsPerLook / readsPerSample);
}

// One stored read per sample period, then `divisor` discarded reads. Each
// inner loop is the bare loop over one block of samples, followed by one look
// at the clock (which reads no port); a stop request is looked at once per
// check's worth of reads, and what was stored before it stays. Returns the
// number of samples stored.
int32_t CaptureLoop(uint8_t* const samples, int32_t n, int32_t port, int32_t divisor,
                    LoopClock& clock, const EdgeWaitEnd& edge) {
  if (n <= 0) return 0;
  const int64_t readsPerSample = 1 + static_cast<int64_t>(std::max(divisor, 0));
  clock.start(edge);
  if (readsPerSample > kReadsPerCheck) {
    for (int32_t i = 0; i < n; ++i) {
      samples[i] = ReadPort(port);
      const bool goOn = DiscardReadsChecked(port, divisor);
      clock.look(1, i + 1);
      if (!goOn) return i + 1;
    }
    return n;
  }
  const auto perLook = static_cast<int32_t>(SamplesPerLook(readsPerSample));
  const int64_t looksPerCheck = std::max<int64_t>(1, kReadsPerCheck / (perLook * readsPerSample));
  int32_t i = 0;
  while (i < n) {
    for (int64_t look = 0; look < looksPerCheck && i < n; ++look) {
      const int32_t from = i;
      const int32_t end = n - i > perLook ? i + perLook : n;
      if (divisor > 0) {
        for (; i < end; ++i) {
          samples[i] = ReadPort(port);
          DiscardReads(port, divisor);
        }
      } else {
        for (; i < end; ++i) samples[i] = ReadPort(port);
      }
      clock.look(end - from, end);
    }
    if (CaptureStopRequested()) return i;
  }
  return i;
}

void Describe(CaptureInfo& info, const CaptureRequest& request, const CaptureOutcome& outcome,
              CaptureTiming timing) {
  const CaptureSettings& settings = request.settings;
  info = CaptureInfo{};
  info.origin = CaptureOrigin::Sampled;
  info.timeBase = {request.microsPerRead, static_cast<uint32_t>(settings.divisor)};
  info.sampleCount = outcome.stored;
  info.timing = std::move(timing);
  info.channel = std::countr_zero(static_cast<uint32_t>(settings.mask)) + 1;
  info.delay = settings.delay;
  info.portBase = request.portBase;
  info.trigger = outcome.trigger;
  info.capturedUtc = UtcTimeNow();
  info.program = request.program;
}

}  // namespace

CaptureOutcome CaptureSamples(Capture& capture, const CaptureRequest& request,
                              CaptureProgress& progress, const QuietWaitBound& bound) {
  const CaptureSettings& s = request.settings;
  const int32_t limit = EdgeWaitLimit(s.divisor, request.microsPerRead);
  const int32_t port = request.portBase;
  // The count is clamped to the buffer: nothing is ever written past its
  // last sample.
  const int32_t n = std::clamp(s.count, 0, kCaptureBufferSize);
  // Before the quiet wait, so that the edge wait and the loop find their
  // pages in place and the edge is not kept waiting for them.
  KeepResident(capture.samples.data(), static_cast<std::size_t>(n));
  progress.capturePhase(CapturePhase::QuietWait);

  CaptureOutcome outcome{TriggerOutcome::Stopped, 0};
  CaptureTiming timing;
  if (QuietWait(port, s.delay, s.divisor, s.mask, request.microsPerRead, bound)) {
    progress.capturePhase(CapturePhase::EdgeWait);
    // The edge wait and the loop only, never the quiet wait: it may last for
    // ever, and a real-time thread that spins for ever starves the machine.
    const RealtimeScope realtime(request.realtime);
    if (IsWin9x()) DisableInterrupts();
    EdgeWaitEnd edge;
    outcome.trigger = EdgeWait(port, s.mask, limit, request.clock, edge);
    if (outcome.trigger != TriggerOutcome::Stopped) {
      progress.capturePhase(CapturePhase::Capturing);
      const TimeBase timeBase{request.microsPerRead, static_cast<uint32_t>(s.divisor)};
      const int64_t looks = n / SamplesPerLook(1 + std::max<int64_t>(s.divisor, 0)) + 1;
      LoopClock clock(request.clock, timeBase.samplePeriodUs(), request.microsPerRead, looks);
      outcome.stored = CaptureLoop(capture.samples.data(), n, port, s.divisor, clock, edge);
      if (outcome.stored < n) outcome.trigger = TriggerOutcome::Stopped;
      if (outcome.stored > 0) {
        timing = clock.finish(outcome.stored);
        timing.realtime = realtime.active();
      }
    }
    if (IsWin9x()) EnableInterrupts();  // asked again, as before the loops
  }
  // Samples past the stored ones belong to whatever the buffer held before;
  // a capture stopped before its trigger keeps the one before it whole.
  if (outcome.stored > 0) Describe(capture.info, request, outcome, std::move(timing));

  progress.capturePhase(CapturePhase::Idle);
  return outcome;
}

}  // namespace korvalinx
