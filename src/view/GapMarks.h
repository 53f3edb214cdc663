#pragma once
// The holes of a capture on its traces: where the capture loop lost the
// processor, a thin vertical line in a colour of its own.

#include <cstdint>
#include <span>

#include "core/CaptureTiming.h"
#include "view/Canvas.h"
#include "view/DisplaySize.h"

namespace korvalinx {

// Draws, in `colour`, a line from y = 11 down to H - 181 (excluded), the
// height of a marker line, at the column where the traces draw the step into
// each hole's first sample g: rule.column(g - 1 - first) of the view (first,
// count). A hole is drawn when that step is in the view (first < g, and g no
// further than the traces reach); a capture without holes, a plot without
// width, a count below 1 or a `first` outside the buffer draws nothing.
// Holes that share a column draw it once when they come in sample order.
void DrawGapMarks(Canvas& canvas, DisplaySize size, uint32_t colour,
                  std::span<const TimingGap> gaps, int32_t first, int32_t count);

}  // namespace korvalinx
