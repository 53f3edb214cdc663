/*
 * Draws one 10x10 box per channel, ending at that row's height. The brush is switched per bit,
 * giving white for a line at 1 and black for a line at 0.
 */
#include "view/InputIndicator.h"

#include "view/DisplayColours.h"
#include "view/RowGeometry.h"

namespace korvalinx {

void DrawInputIndicator(Canvas& canvas, DisplaySize size, uint8_t lines) {
  const RowGeometry rows = RowGeometry::ForHeight(size.height);
  canvas.setBrushColor(kInputBoxHigh);
  canvas.setPenColor(kInputBoxOutline);
  for (int k = 1; k <= kChannelCount; ++k) {
    canvas.setBrushColor((lines >> (k - 1)) & 1 ? kInputBoxHigh : kInputBoxLow);
    canvas.rectangle(40, k * rows.rowHeight - 10, 50, k * rows.rowHeight);
  }
}

}  // namespace korvalinx
