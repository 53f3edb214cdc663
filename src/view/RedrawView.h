#pragma once
// The incremental redraw: erase the previously drawn view by drawing it again
// in the background colour, then draw the new one. The window is never
// cleared, so navigation touches only the pixels of old and new traces and
// marker lines.

#include <cstdint>
#include <span>

#include "core/CaptureTiming.h"
#include "core/PreviousView.h"
#include "view/Canvas.h"
#include "view/DisplayColours.h"
#include "view/DisplaySize.h"

namespace korvalinx {

// Erases `previous` (markers, hole marks, then traces, in the background
// colour), records the new view in it, and draws the new hole marks, the
// markers and then the traces over them. Erasing redraws from the present
// samples, holes, colours and size, so it removes exactly the old picture
// only while those are unchanged. The separators that erasing cut are
// mended by DrawChannelLines afterwards.
void RedrawView(Canvas& canvas, DisplaySize size, const DisplayColours& colours,
                const uint8_t* samples, PreviousView& previous, int32_t first, int32_t count,
                int32_t mark1, int32_t mark2, std::span<const TimingGap> gaps = {});

}  // namespace korvalinx
