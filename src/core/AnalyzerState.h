#pragma once
// The one process-wide analyzer state. It belongs to the window: the handlers
// read and write it, and hand what the layers below need (the port base, the
// capture to fill, the time base) as arguments; nothing below the window reads
// it. It is ready (with its initial values) before the window exists.

#include <cstdint>

#include "core/Capture.h"
#include "core/PreviousView.h"
#include "core/TimeBase.h"

namespace korvalinx {

inline constexpr int32_t kTimeTextSize = 36;

struct AnalyzerState {
  // I/O address of the data register; only the low 16 bits reach a port.
  int32_t portBase = 0x378;
  // The time base: how long one port read takes, in microseconds.
  double microsPerRead = 0.6666;
  // Markers: sample indexes, -1 until placed.
  int32_t mark1 = -1;
  int32_t mark2 = -1;
  // The view as the incremental redraw last drew it: the previous marks,
  // and the previous first sample and count that the window refers to.
  PreviousView previousView;
  // While non-zero, Sample and the Continous box warn first.
  int32_t firstUseWarning = 1;
  // Port reads discarded after each stored sample; mirrors txtRate.
  uint32_t divisor = 0;
  // Samples in the view window.
  uint32_t visibleCount = 100;
  // Where the display handlers have their time texts written.
  char timeText[kTimeTextSize] = {};
  // The capture buffer and what it holds: its time base and extent.
  Capture capture;

  // The time base of the next capture: the calibration and the divisor.
  TimeBase nextTimeBase() const { return {microsPerRead, divisor}; }
};

// The single instance. Lives in static storage for the whole process, so the
// capture buffer is never allocated per capture.
extern AnalyzerState analyzerState;

// Until the first capture the buffer has no time of its own: its time base
// follows the time of one read and the divisor in force. Called whenever
// either changes; a capture, an import or a load ends it.
void FollowFieldsUntilFirstCapture(AnalyzerState& state);

}  // namespace korvalinx
