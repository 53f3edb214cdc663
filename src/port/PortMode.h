#pragma once
#include <cstdint>

namespace korvalinx {

inline constexpr int32_t kControlRegisterOffset = 2;
inline constexpr int32_t kExtendedControlOffset = 0x402;

// Byte mode in the ECP control register, then the direction bit: the data
// lines become inputs, at the port whose data register is at `base`.
void SetInputMode(int32_t base);

// Standard mode, then all control bits 0: the data lines are outputs again.
void RestorePortMode(int32_t base);

}  // namespace korvalinx
