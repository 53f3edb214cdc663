/*
 * Erases by redrawing the old view's markers, hole marks and traces in the background colour. It
 * then draws the new view, with the traces last so they lie over the marker and hole lines.
 */
#include "view/RedrawView.h"

#include "view/GapMarks.h"
#include "view/Markers.h"
#include "view/Traces.h"

namespace korvalinx {

void RedrawView(Canvas& canvas, DisplaySize size, const DisplayColours& colours,
                const uint8_t* samples, PreviousView& previous, int32_t first, int32_t count,
                int32_t mark1, int32_t mark2, std::span<const TimingGap> gaps) {
  DrawMarkers(canvas, size, colours.background, previous.first, previous.count, previous.mark1,
              previous.mark2);
  DrawGapMarks(canvas, size, colours.background, gaps, previous.first, previous.count);
  DrawTraces(canvas, size, samples, colours.background, previous.first, previous.count);
  // The view is recorded before it is drawn, so the next call erases exactly what is drawn below.
  previous = {first, count, mark1, mark2};
  DrawGapMarks(canvas, size, kGapMarkColour, gaps, first, count);
  DrawMarkers(canvas, size, kMarkerColour, first, count, mark1, mark2);
  DrawTraces(canvas, size, samples, colours.trace, first, count);
}

}  // namespace korvalinx
