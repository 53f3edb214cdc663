#pragma once
#include <cstdint>

#include "port/PortRegisters.h"

namespace korvalinx {

// Byte mode in the ECP control register, then the direction bit: the data
// lines become inputs, at the port whose data register is at `base`.
void SetInputMode(int32_t base);

// Standard mode, then all control bits 0: the data lines are outputs again.
void RestorePortMode(int32_t base);

// In a signal handler, before the signal ends the process: the port that
// SetInputMode last put into input mode back in standard mode, whatever the
// port base is now. Async-signal-safe. An input-mode write under way on
// another thread ends first, and none begins afterwards (InputModeWrites.h).
// Writing standard mode again after the close sequence did is harmless; a
// parport device that the close sequence gave back is not touched.
void RestorePortModeFromSignal();

}  // namespace korvalinx
