/*
 * Draws the layers in a fixed order, each one over the pixels of the ones before it. The frame
 * comes first, then the hole marks and the traces. Marker lines come over both, and the input
 * boxes come last.
 */
#include "view/PaintDisplay.h"

#include "view/GapMarks.h"
#include "view/InputIndicator.h"
#include "view/Markers.h"
#include "view/PlotFrame.h"
#include "view/Traces.h"

namespace korvalinx {

void PaintDisplay(Canvas& canvas, DisplaySize size, const DisplayColours& colours,
                  const uint8_t* samples, int32_t first, int32_t count, int32_t mark1,
                  int32_t mark2, uint8_t inputLines, std::span<const TimingGap> gaps) {
  DrawPlotFrame(canvas, size, colours);
  DrawGapMarks(canvas, size, kGapMarkColour, gaps, first, count);
  DrawTraces(canvas, size, samples, colours.trace, first, count);
  DrawMarkers(canvas, size, kMarkerColour, first, count, mark1, mark2);
  DrawInputIndicator(canvas, size, inputLines);
}

}  // namespace korvalinx
