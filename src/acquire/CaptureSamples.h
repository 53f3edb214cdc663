#pragma once
#include <chrono>
#include <cstdint>

#include "acquire/CaptureProgress.h"
#include "core/DisplayedCapture.h"
#include "core/MonotonicClock.h"

namespace korvalinx {

// How a capture ended: how its trigger wait ended and how many samples it
// stored from sample 0 (fewer than asked when it was stopped, none when it
// was stopped before the trigger).
struct CaptureOutcome {
  TriggerOutcome trigger = TriggerOutcome::Unknown;
  int32_t stored = 0;
  bool operator==(const CaptureOutcome&) const = default;
};

// The quiet wait gives up (and goes on with the edge wait) once it has run
// `grace` longer than the quiet period it was asked for would take, so a
// trigger line that never stays quiet cannot hold the program for ever.
struct QuietWaitBound {
  std::chrono::nanoseconds grace{std::chrono::seconds(3)};
  // Read once per 65,536 reads at most.
  NanosecondClock clock = &MonotonicNowNs;
};

// One triggered capture into the capture buffer: a quiet wait until the
// trigger bit (`mask`) has kept its level for `delay` sample periods, an edge
// wait for a change of that bit (bounded by EdgeWaitLimit), then `count`
// samples, each followed by `divisor` discarded reads. Stores at most the
// buffer's 1,048,576 samples. A stop request (CaptureStop.h) ends any of the
// three phases within 65,536 reads; the samples stored before it stay, the
// rest of the buffer is untouched. `progress` hears of the start before the
// first read and of the end after the last, however the capture ended.
CaptureOutcome CaptureSamples(int32_t delay, int32_t divisor, int32_t mask, int32_t count,
                              CaptureProgress& progress, const QuietWaitBound& bound = {});

}  // namespace korvalinx
