#pragma once
// The capture on screen: its own time base and how many of its samples it
// asked for. The time labels and every export read it; the fields only say
// how the next capture is taken.

#include <cstdint>

namespace korvalinx {

inline constexpr int32_t kWholeCaptureBuffer = 0x100000;  // 1,048,576 samples

struct DisplayedCapture {
  // How long one stored sample lasts, in microseconds.
  double microsPerSample = 0.6666;
  // The samples the capture asked for (its Samplesize), or the whole buffer
  // for a loaded or imported one.
  int32_t sampleCount = kWholeCaptureBuffer;
};

}  // namespace korvalinx
