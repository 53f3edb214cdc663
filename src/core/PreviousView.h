#pragma once
// The view as the incremental redraw drew it last: what it erases before
// drawing the next one.

#include <cstdint>

namespace korvalinx {

// Held once, in the analyzer state; the window refers to it. InitView starts
// the first sample and the count at 0 and 100; the marks start unplaced.
// Only RedrawView records a drawn view in it.
struct PreviousView {
  int32_t first = 0;
  int32_t count = 100;
  int32_t mark1 = -1;
  int32_t mark2 = -1;
};

}  // namespace korvalinx
