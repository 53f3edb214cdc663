#pragma once
// The program's colours are 24-bit values with red in the low byte
// (0x0000FF is red); Qt's have it the other way round. QtGui only, so that
// the waveform display's Canvas converts with the same function.

#include <QColor>
#include <cstdint>

namespace korvalinx {

inline QColor ToQColor(uint32_t colour) {
  const auto byte = [colour](int shift) { return static_cast<int>((colour >> shift) & 0xFF); };
  return QColor(byte(0), byte(8), byte(16));
}

uint32_t FromQColor(const QColor& colour);

}  // namespace korvalinx
