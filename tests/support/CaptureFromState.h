#pragma once
// A capture as the window takes it: into the analyzer state's capture, at its
// port base and with its calibration, from the four settings.

#include "acquire/CaptureSamples.h"
#include "core/AnalyzerState.h"

namespace korvalinx {

inline CaptureOutcome CaptureIntoState(int32_t delay, int32_t divisor, int32_t mask, int32_t count,
                                       CaptureProgress& progress,
                                       const QuietWaitBound& bound = {}) {
  CaptureRequest request;
  request.settings = {delay, divisor, mask, count};
  request.portBase = analyzerState.portBase;
  request.microsPerRead = analyzerState.microsPerRead;
  return CaptureSamples(analyzerState.capture, request, progress, bound);
}

}  // namespace korvalinx
