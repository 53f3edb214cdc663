#pragma once
#include <chrono>
#include <cstdint>
#include <string>

#include "acquire/CaptureProgress.h"
#include "acquire/CaptureSettings.h"
#include "core/Capture.h"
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

// What a capture is taken with, besides its settings: the port, the
// calibrated time of one read (the time base and the base of the edge wait's
// limit) and the program that takes it.
struct CaptureRequest {
  CaptureSettings settings;
  int32_t portBase = 0x378;
  double microsPerRead = 0.6666;
  std::string program;  // e.g. "korvalinx 0.0.0.9", recorded with the capture
};

// One triggered capture into `capture`: a quiet wait until the trigger bit
// (`mask`) has kept its level for `delay` sample periods, an edge wait for a
// change of that bit (bounded by EdgeWaitLimit), then `count` samples, each
// followed by `divisor` discarded reads. Stores at most the buffer's
// 1,048,576 samples. A stop request (CaptureStop.h) ends any of the three
// phases within 65,536 reads; the samples stored before it stay, the rest of
// the buffer is untouched. A capture that stored samples describes itself in
// capture.info (its time base, count, settings, trigger, port, program and
// time); one that stored none leaves capture.info as it was. `progress` hears
// of each phase (CaptureProgress.h).
CaptureOutcome CaptureSamples(Capture& capture, const CaptureRequest& request,
                              CaptureProgress& progress, const QuietWaitBound& bound = {});

}  // namespace korvalinx
