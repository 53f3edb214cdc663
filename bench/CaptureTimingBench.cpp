// What measured time costs and what it finds, on a port whose read costs
// about 1 us like a real one (CostModelPort.cpp).
//
// BM_LooksAgainstBareReads (argument: the divisor): the capture routine with
// its looks at the clock (one per 17 to 32 reads) against the same reads
// stored by a bare loop, in pairs of runs; ratio_fastest and ratio_median
// should be at most 1.02. BM_ClockLook gives the cost of one look, to set
// against the 17 to 32 reads of a look interval. The capture does not ask
// for real-time priority here, so only the loop is compared; on a shared
// machine run the whole program at real-time priority (chrt) so that other
// processes take the processor in fewer of the runs.
//
// BM_HolesFound (argument: 1 = ask for real-time priority): a whole capture
// (1,048,576 samples) while a busy process that the benchmark starts (and
// ends) shares the capture's processor. It compares the hole time that the
// capture records (recorded_ms, timing.gapTimeUs) with the time the loop
// lost as an outside clock measures it: the CLOCK_MONOTONIC duration of the
// capture minus count x the period (lost_ms, against the typical read time,
// which is also the capture's time base; lost_fastest_ms, against the
// fastest, which also counts as lost the delays shorter than 10 sample
// periods that no look calls a hole). found_pct and found_fastest_pct are
// their ratios. Run it on one processor, so that the busy process (which
// inherits the affinity) shares it:
//
//   taskset -c 1 build/default/bench/bench_capture_timing
//       --benchmark_filter=BM_HolesFound
//   chrt -f 1 build/default/bench/bench_capture_timing
//       --benchmark_filter='BM_LooksAgainstBareReads|BM_ClockLook'
//
// Real-time priority needs root or an RLIMIT_RTPRIO of at least 1; without
// it the counter `realtime` stays 0.

#include <benchmark/benchmark.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "acquire/CaptureSamples.h"
#include "acquire/CaptureStop.h"
#include "acquire/RealtimeScope.h"
#include "core/Capture.h"
#include "core/MonotonicClock.h"
#include "port/Port.h"
#include "port/PortClock.h"

namespace korvalinx {
namespace {

constexpr int32_t kPort = 0x378;
// About 16 ms of reads per run, whatever the divisor: short enough that
// many runs meet no other process.
constexpr int64_t kLoopReads = 1 << 14;

int32_t LoopSamples(int32_t divisor) {
  return static_cast<int32_t>(kLoopReads / (1 + divisor));
}

Capture& TheCapture() {
  static const auto capture = std::make_unique<Capture>();
  return *capture;
}

CaptureRequest Request(int32_t divisor, int32_t count, double microsPerRead, bool realtime) {
  CaptureRequest request;
  request.settings = {0, divisor, 0x01, count};
  request.portBase = kPort;
  request.microsPerRead = microsPerRead;
  request.realtime = realtime;
  return request;
}

// One bare loop of `count` samples: each stored, then `divisor` discarded
// reads.
void BareReads(uint8_t* samples, int32_t count, int32_t divisor) {
  for (int32_t i = 0; i < count; ++i) {
    samples[i] = ReadPort(kPort);
    for (int32_t d = 0; d < divisor; ++d) (void)ReadPort(kPort);
  }
  benchmark::ClobberMemory();
}

template <typename Work>
double TimedMs(Work&& work) {
  const int64_t start = MonotonicNowNs();
  work();
  return static_cast<double>(MonotonicNowNs() - start) / 1e6;
}

// Pairs of runs, a bare loop and then the capture routine over the same
// number of samples, taken one right after the other so that both meet the
// same machine. Counters: the fastest of each (the least disturbed run) and
// their ratio, and the median of the pairs' ratios.
void BM_LooksAgainstBareReads(benchmark::State& state) {
  const auto divisor = static_cast<int32_t>(state.range(0));
  const int32_t count = LoopSamples(divisor);
  ClearCaptureStop();
  UnshownCapture unshown;
  // A time base of 1 us per read: the edge wait ends at the first changed
  // read, and the loop judges its steps as a capture does.
  const CaptureRequest request = Request(divisor, count, 1.0, false);
  uint8_t* const samples = TheCapture().samples.data();
  CaptureSamples(TheCapture(), request, unshown);  // the samples locked once
  std::vector<double> bare;
  std::vector<double> looked;
  std::vector<double> ratios;
  for (auto _ : state) {
    bare.push_back(TimedMs([&] { BareReads(samples, count, divisor); }));
    looked.push_back(TimedMs([&] { CaptureSamples(TheCapture(), request, unshown); }));
    ratios.push_back(looked.back() / bare.back());
  }
  std::sort(ratios.begin(), ratios.end());
  const double fastestBare = *std::min_element(bare.begin(), bare.end());
  const double fastestLooked = *std::min_element(looked.begin(), looked.end());
  state.counters["bare_ms"] = fastestBare;
  state.counters["capture_ms"] = fastestLooked;
  state.counters["ratio_fastest"] = fastestLooked / fastestBare;
  state.counters["ratio_median"] = ratios[ratios.size() / 2];
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_LooksAgainstBareReads)
    ->Arg(0)
    ->Arg(1)
    ->Arg(3)
    ->Arg(40)
    ->Iterations(200)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// One look at the port's clock, as the loop makes it: through the request's
// function pointer. Its cost over the reads of one look interval (17 to 32
// reads of about 1 us) is the share of the loop that the looks take.
void BM_ClockLook(benchmark::State& state) {
  const NanosecondClock clock = CaptureRequest{}.clock;
  for (auto _ : state) benchmark::DoNotOptimize(clock());
}
BENCHMARK(BM_ClockLook);

// The time of one read, from twenty runs of 20,000 reads at real-time
// priority (where that is allowed), made right before each capture so that
// it meets the machine the capture meets (on a virtual machine whose
// processors share a core, a read's cost follows the other processor's load
// by a few per cent).
struct ReadTime {
  // The median run: a calibration's time of one read, with the short
  // delays of every run (the timer's interrupt, the host's) averaged in as
  // the program's own calibration has them, and without the holes that a
  // million reads at normal priority would also count in.
  double typicalUs = 0;
  // The fastest run: a read with as little of those delays as was seen.
  double fastestUs = 0;
};

ReadTime MeasureReadTime() {
  const RealtimeScope realtime(true);
  constexpr int32_t kReads = 20000;
  std::vector<int64_t> runsNs;
  for (int run = 0; run < 20; ++run) {
    const int64_t start = PortClockNs();
    for (int32_t k = 0; k < kReads; ++k) benchmark::DoNotOptimize(ReadPort(kPort));
    runsNs.push_back(PortClockNs() - start);
  }
  std::sort(runsNs.begin(), runsNs.end());
  return {static_cast<double>(runsNs[runsNs.size() / 2]) / 1000.0 / kReads,
          static_cast<double>(runsNs.front()) / 1000.0 / kReads};
}

// A process that spins for as long as it lives, on the processors this one
// may use.
class BusyProcess {
 public:
  BusyProcess() : pid_(fork()) {
    if (pid_ == 0) {
      for (;;) asm volatile("" ::: "memory");
    }
  }
  ~BusyProcess() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0) {
    }
  }
  BusyProcess(const BusyProcess&) = delete;
  BusyProcess& operator=(const BusyProcess&) = delete;
  bool running() const { return pid_ > 0; }

 private:
  pid_t pid_;
};

void BM_HolesFound(benchmark::State& state) {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (sched_getaffinity(0, sizeof cpus, &cpus) != 0 || CPU_COUNT(&cpus) != 1) {
    state.SkipWithError("run under taskset -c <one processor>: the capture must share it");
    return;
  }
  const bool realtime = state.range(0) != 0;
  ClearCaptureStop();
  UnshownCapture unshown;
  CaptureSamples(TheCapture(), Request(0, 1024, 1.0, false), unshown);  // locks the samples

  const BusyProcess busy;
  if (!busy.running()) {
    state.SkipWithError("fork failed");
    return;
  }
  double lostUs = 0;
  double recordedUs = 0;
  double loopLostUs = 0;
  double loopPeriodUs = 0;
  double calibratedUs = 0;
  double fastestUs = 0;
  double lostFastestUs = 0;
  int64_t gaps = 0;
  int64_t ranRealtime = 0;
  for (auto _ : state) {
    const ReadTime read = MeasureReadTime();
    const double periodUs = read.typicalUs;
    calibratedUs += periodUs;
    fastestUs += read.fastestUs;
    const CaptureRequest request = Request(0, kCaptureBufferSize, periodUs, realtime);
    const int64_t start = MonotonicNowNs();
    const CaptureOutcome outcome = CaptureSamples(TheCapture(), request, unshown);
    const int64_t end = MonotonicNowNs();
    const CaptureTiming& timing = TheCapture().info.timing;
    const double nominalUs = outcome.stored * periodUs;
    lostUs += static_cast<double>(end - start) / 1000.0 - nominalUs;
    lostFastestUs += static_cast<double>(end - start) / 1000.0 - outcome.stored * read.fastestUs;
    loopLostUs += timing.measuredDurationUs - nominalUs;
    loopPeriodUs += timing.measuredPeriodUs;
    recordedUs += timing.gapTimeUs();
    gaps += timing.gapCount();
    ranRealtime += timing.realtime ? 1 : 0;
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["us_per_read"] = calibratedUs / n;
  state.counters["loop_period_us"] = loopPeriodUs / n;
  state.counters["lost_ms"] = lostUs / n / 1000.0;
  state.counters["loop_lost_ms"] = loopLostUs / n / 1000.0;
  state.counters["recorded_ms"] = recordedUs / n / 1000.0;
  state.counters["found_pct"] = 100.0 * recordedUs / lostUs;
  state.counters["us_per_read_fastest"] = fastestUs / n;
  state.counters["lost_fastest_ms"] = lostFastestUs / n / 1000.0;
  state.counters["found_fastest_pct"] = 100.0 * recordedUs / lostFastestUs;
  state.counters["gaps"] = static_cast<double>(gaps) / n;
  state.counters["realtime"] = static_cast<double>(ranRealtime) / n;
}
BENCHMARK(BM_HolesFound)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvalinx

BENCHMARK_MAIN();
