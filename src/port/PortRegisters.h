#pragma once
// Where a parallel port's registers lie, as offsets from its base (the data
// register): said once here for the mode sequences, the parport device's
// register map and the direct-access grant.

#include <cstdint>

namespace korvalinx {

inline constexpr int32_t kDataRegisterOffset = 0;         // the eight lines
inline constexpr int32_t kStatusRegisterOffset = 1;       // never read by the program
inline constexpr int32_t kControlRegisterOffset = 2;      // the direction bit
inline constexpr int32_t kExtendedControlOffset = 0x402;  // the ECP mode

}  // namespace korvalinx
