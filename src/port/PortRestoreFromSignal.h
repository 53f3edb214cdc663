#pragma once
// The port's restore from a signal handler. Like ReadPort/WritePort (Port.h)
// both functions are defined by exactly one backend per executable: a
// handler may take no lock, allocate nothing and use no stdio, so the
// backend makes ready beforehand what it will need (the direct way: the
// registers; the parport device: its descriptor, kept up to date as the
// device is opened and closed; the demo's and the tests' ports: the
// registers of their own memory).

#include <cstdint>

namespace korvalinx {

// Outside any signal handler, before the port at `base` is put into input
// mode: what RestorePortFromSignal needs for that port. May lock and
// allocate. The last call counts.
void PreparePortRestore(int32_t base);

// Async-signal-safe: the prepared port back in standard mode (extended
// control 0, control 0: the data lines outputs again). Nothing when nothing
// was prepared or the port is no longer held.
void RestorePortFromSignal();

}  // namespace korvalinx
