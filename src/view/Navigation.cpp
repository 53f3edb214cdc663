/*
 * Pure arithmetic for zooming, scrolling and placing marks. The plot is W - 81 pixels wide and
 * starts after a 60-pixel margin. Counts are turned into scroll-bar steps by StepsFor. Clicks and
 * marker lines map between samples and columns with the same truncating linear rule, run in
 * opposite directions. WheelNotches is the only piece with state: the angle left over between
 * calls.
 */
#include "view/Navigation.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "core/Capture.h"

namespace korvalinx {
namespace {

constexpr uint32_t kLargestCount = std::numeric_limits<int32_t>::max();

// The steps are written straight to the scroll bar, so the small one may be 0.
ScrollSteps StepsFor(uint32_t count) {
  // Example: count 100 gives large 100 and small 5, and a count below 20 gives small 0. At
  // 0xA0000, count / 20 would pass 0x7FFF, which is where the cap applies.
  return {count < 0x8000 ? static_cast<int32_t>(count) : 0x7FFF,
          count < 0xA0000 ? static_cast<int32_t>(count / 20) : 0x7FFF};
}

}  // namespace

ZoomState ZoomIn(ZoomState state) {
  // The count stops halving at 10: 11 becomes 5, while 10 stays at 10.
  if (state.count > 10) state.count /= 2;
  state.steps = StepsFor(state.count);
  // Example: count 200 gives small 10, then 5.
  if (state.steps.small >= 2) state.steps.small /= 2;
  return state;
}

ZoomState ZoomOut(ZoomState state) {
  // From 100, thirteen doublings reach 819200, which is above 0x80000, so the count stops there.
  if (state.count < 0x80000) {
    state.count *= 2;
    state.steps = StepsFor(state.count);
  }
  return state;
}

std::optional<MarkedZoom> ZoomToMarks(int32_t mark1, int32_t mark2) {
  if (mark1 == mark2) return std::nullopt;
  const int64_t distance = std::llabs(static_cast<int64_t>(mark2) - mark1);
  // 1.2 is the double just below 1.2 and the product is extended, so a
  // distance whose 1.2-fold is whole gives one less: (6D - 1) / 5.
  const long double product = static_cast<long double>(distance) * static_cast<long double>(1.2);
  const auto wanted = static_cast<int64_t>(product);
  const auto count = static_cast<uint32_t>(std::min<int64_t>(wanted, kLargestCount));
  // Both halvings truncate, the signed sum toward zero.
  const int64_t position = (static_cast<int64_t>(mark1) + mark2) / 2 - count / 2;
  return MarkedZoom{count, position, StepsFor(count)};
}

int32_t ClampScrollPosition(int64_t position) {
  return static_cast<int32_t>(std::clamp<int64_t>(position, 0, kCaptureBufferSize));
}

std::optional<int32_t> MarkFromClick(int x, int32_t first, uint32_t count, int width) {
  if (x <= 60 || width <= 81) return std::nullopt;
  // Example: x = 160, count 100 and W = 281 give 100 x 100 / 200 = 50, so the mark is first + 50.
  const int64_t offset =
      (static_cast<int64_t>(x) - 60) * count / (static_cast<int64_t>(width) - 81);
  const int64_t mark = static_cast<int64_t>(first) + offset;
  return static_cast<int32_t>(std::clamp<int64_t>(mark, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

int64_t MarkerColumn(int32_t mark, int32_t first, int32_t count, int width) {
  const int64_t divisor = std::max<int32_t>(count, 1);
  return 60 + (static_cast<int64_t>(mark) - first) * (static_cast<int64_t>(width) - 81) / divisor;
}

int64_t FirstKeepingSampleUnder(int x, int32_t first, uint32_t countBefore, uint32_t countAfter,
                                int width) {
  if (width <= 81) return first;
  const int64_t plot = static_cast<int64_t>(width) - 81;
  const int64_t offset = std::clamp<int64_t>(static_cast<int64_t>(x) - 60, 0, plot);
  // Example: x = 160, W = 281, first 0 and a zoom from 100 to 50 give under = 50, so the new first
  // is 50 - 25 = 25.
  const int64_t under = first + offset * countBefore / plot;
  return under - offset * countAfter / plot;
}

MarkedZoom FitCapture(int32_t sampleCount) {
  const auto count =
      static_cast<uint32_t>(std::clamp<int64_t>(sampleCount, 1, static_cast<int64_t>(kWidestView)));
  return MarkedZoom{count, 0, StepsFor(count)};
}

int WheelNotches::take(int angle) {
  // A turn against the rest drops it: a rest of 90 followed by -30 leaves -30 and no notch.
  if ((rest_ > 0 && angle < 0) || (rest_ < 0 && angle > 0)) rest_ = 0;
  rest_ += angle;
  // A rest of 250 gives 2 notches and keeps 10; -250 gives -2 and keeps -10.
  const int notches = rest_ / 120;  // toward zero: a part notch stays
  rest_ -= notches * 120;
  return notches;
}

}  // namespace korvalinx
