#include "app/WindowPlace.h"

#include <algorithm>

namespace korvalinx {
namespace {

// One axis: the start that keeps [start, start + length) within
// [areaStart, areaStart + areaLength), the area's start first.
int Fit(int start, int length, int areaStart, int areaLength) {
  const long long areaEnd = static_cast<long long>(areaStart) + areaLength;
  long long s = start;
  if (s + length > areaEnd) s = areaEnd - length;
  if (s < areaStart) s = areaStart;
  return static_cast<int>(s);
}

}  // namespace

QPoint PlaceWithin(const QRect& available, const QRect& frame) {
  if (available.isEmpty()) return frame.topLeft();  // no screen to fit: leave it
  return {Fit(frame.x(), frame.width(), available.x(), available.width()),
          Fit(frame.y(), frame.height(), available.y(), available.height())};
}

}  // namespace korvalinx
