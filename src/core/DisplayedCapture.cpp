/*
 * Derives a sample's length from one read's time and the reads discarded after each stored one,
 * and keeps all three together.
 */
#include "core/DisplayedCapture.h"

namespace korvalinx {

double MicrosPerSample(double microsPerRead, uint32_t divisor) {
  // A divisor with its top bit set reads as negative and discards none, so 0x80000000 gives one
  // read per sample.
  const auto discarded = static_cast<int32_t>(divisor) > 0 ? divisor : 0u;
  return static_cast<double>(static_cast<long double>(microsPerRead) *
                             (1.0L + static_cast<long double>(discarded)));
}

void SetTimeBase(DisplayedCapture& capture, double microsPerRead, uint32_t divisor) {
  capture.microsPerRead = microsPerRead;
  capture.divisor = divisor;
  capture.microsPerSample = MicrosPerSample(microsPerRead, divisor);
}

}  // namespace korvalinx
