#pragma once
// A capture as one value: its samples and how many of them it holds, its time
// (the time base it was taken with and what the loop measured), and how it
// was taken. The capture routine fills it; the time labels, the time file,
// Save, Export, Stats, F and Open in PulseView read it. The fields of the
// window only say how the next capture is taken.

#include <array>
#include <cstdint>
#include <string>

#include "core/CaptureTiming.h"
#include "core/TimeBase.h"

namespace korvalinx {

// The capture buffer: 1,048,576 samples, the most one capture holds.
inline constexpr int32_t kCaptureBufferSize = 0x100000;

// Where a capture's samples came from.
enum class CaptureOrigin {
  None,      // nothing captured yet: the times follow the fields
  Sampled,   // taken from the port by this program
  Imported,  // rebuilt from an event file, one time unit per sample
  Loaded,    // read from a capture file with no time base beside it
};

// How a sampled capture's trigger wait ended.
enum class TriggerOutcome {
  Unknown,    // not a sampled capture, or not recorded
  EdgeSeen,   // the trigger channel changed
  WaitedOut,  // the edge wait's limit ran out: captured untriggered
  Stopped,    // Escape ended the capture early
  Closed,     // closing the window (or a signal, or the program's end) ended it
};

// Everything of a capture but its samples: what its time file keeps.
struct CaptureInfo {
  // The samples the capture holds from sample 0 (its Samplesize, fewer when
  // it was stopped), or the whole buffer for a loaded or imported one.
  int32_t sampleCount = kCaptureBufferSize;
  TimeBase timeBase;
  CaptureTiming timing;

  CaptureOrigin origin = CaptureOrigin::None;
  // The settings it was taken with, when it was sampled (or read from a
  // file that recorded them); 0 when not known.
  int32_t channel = 0;  // trigger channel 1..8
  int32_t delay = 0;    // quiet sample periods before the edge wait
  int32_t portBase = 0;
  TriggerOutcome trigger = TriggerOutcome::Unknown;
  // When it was taken, "YYYY-MM-DDThh:mm:ss.mmmZ"; empty when not known.
  std::string capturedUtc;
  // The program and build that took it, e.g. "korvalinx 0.0.0.9".
  std::string program;
};

struct Capture {
  // Sample i: bit n is channel n+1 (data line n), 1 = high. Samples past
  // info.sampleCount belong to whatever the buffer held before.
  std::array<uint8_t, kCaptureBufferSize> samples{};
  CaptureInfo info;
};

// A moment as captures record it: "2026-12-12T14:50:01.123Z" for
// `unixMillis` milliseconds since 1970-01-01 00:00 UTC.
std::string UtcTimeText(int64_t unixMillis);

// The present moment as UtcTimeText gives it.
std::string UtcTimeNow();

}  // namespace korvalinx
