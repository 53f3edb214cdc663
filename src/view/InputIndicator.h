#pragma once
// The eight live input boxes in the left margin.

#include <cstdint>

#include "view/Canvas.h"
#include "view/DisplaySize.h"

namespace korvalinx {

// Draws box k = 1..8 for data line k - 1 of `lines`, one read of the port
// that the caller made, from (40, kR - 10) to (50, kR): blue outline, white
// inside for a line at 1, black for a line at 0. Nothing else is drawn or
// erased.
void DrawInputIndicator(Canvas& canvas, DisplaySize size, uint8_t lines);

}  // namespace korvalinx
