/*
 * Holds the one analyzer state and lets a buffer that has never been filled take the fields' time
 * base.
 */
#include "core/AnalyzerState.h"

namespace korvalinx {

AnalyzerState analyzerState;

void FollowFieldsUntilFirstCapture(AnalyzerState& state) {
  if (state.capture.info.origin == CaptureOrigin::None)
    state.capture.info.timeBase = state.nextTimeBase();
}

}  // namespace korvalinx
