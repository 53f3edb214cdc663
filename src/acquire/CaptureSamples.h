#pragma once
#include <chrono>
#include <cstdint>
#include <string>

#include "acquire/CaptureProgress.h"
#include "acquire/CaptureSettings.h"
#include "core/Capture.h"
#include "core/MonotonicClock.h"
#include "port/PortClock.h"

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
// limit), the program that takes it, the clock that times its samples and
// whether it asks for real-time priority.
struct CaptureRequest {
  CaptureSettings settings;
  int32_t portBase = 0x378;
  double microsPerRead = 0.6666;
  std::string program;  // e.g. "korvalinx 0.0.0.9", recorded with the capture
  // The port's own clock (PortClock.h): the real port's is the system's
  // monotonic clock, the demo's the instant its reads stand for, so a demo
  // capture has no holes. Read between blocks of reads, never in place of one.
  NanosecondClock clock = &PortClockNs;
  // Whether the edge wait and the capture loop ask for SCHED_FIFO
  // (RealtimeScope.h); a refusal is no error.
  bool realtime = true;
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
//
// Measured time (capture.info.timing): the loop looks at request.clock once
// before sample 0 and after every block of samples (a look every 17 to 32
// reads, or after every sample when one sample takes more reads). A step
// between two looks that took more than 10 sample periods longer than its
// samples is a hole: a TimingGap whose micros is that excess and whose
// firstSample is the first sample read after the look that found it (the
// hole lies somewhere in the block before; a hole in the last block is
// named at the last stored sample). The edge wait looks at the clock every
// 32 reads as well, so a hole between its last look and sample 0 (the edge
// was seen, then the thread was held up) is a gap at sample 0: sample 0 came
// that much later than one read after the edge. A time base of 0 or less
// judges no holes. The samples are kept resident (KeepResident) before the
// quiet wait; the edge wait and the loop run in a RealtimeScope.
CaptureOutcome CaptureSamples(Capture& capture, const CaptureRequest& request,
                              CaptureProgress& progress, const QuietWaitBound& bound = {});

}  // namespace korvalinx
