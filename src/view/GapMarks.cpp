/*
 * Draws each capture hole as a vertical pen line from y = 11. The line goes at the column the
 * trace rule gives to the step into the hole's first sample, so it lines up with that step.
 */
#include "view/GapMarks.h"

#include <algorithm>

#include "core/Capture.h"
#include "view/TraceColumnRule.h"

namespace korvalinx {

void DrawGapMarks(Canvas& canvas, DisplaySize size, uint32_t colour,
                  std::span<const TimingGap> gaps, int32_t first, int32_t count) {
  if (gaps.empty() || !HasPlotWidth(size) || count < 1) return;
  if (first < 0 || first >= kCaptureBufferSize) return;
  const TraceColumnRule rule(size.width, count);
  // The steps the traces draw: between view samples j and j + 1, j < stop.
  const int64_t stop = std::min<int64_t>(count, kCaptureBufferSize - 1 - first);
  canvas.setPenColor(colour);
  int drawn = -1;
  for (const TimingGap& g : gaps) {
    // Example: with first = 100, a hole at sample 105 gives j = 4, the step between view samples 4
    // and 5.
    const int64_t j = static_cast<int64_t>(g.firstSample) - 1 - first;
    if (j < 0 || j >= stop) continue;
    const int x = rule.column(j);
    // Only a column equal to the one just drawn is skipped, so it merges neighbouring holes only
    // when they come in sample order.
    if (x == drawn) continue;
    canvas.moveTo(x, 11);
    canvas.lineTo(x, size.height - 181);
    drawn = x;
  }
}

}  // namespace korvalinx
