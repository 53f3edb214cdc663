#include "core/AnalyzerState.h"

namespace korvalinx {

AnalyzerState analyzerState;

void FollowFieldsUntilFirstCapture(AnalyzerState& state) {
  if (state.capture.origin == CaptureOrigin::None)
    SetTimeBase(state.capture, state.microsPerRead, state.divisor);
}

}  // namespace korvalinx
