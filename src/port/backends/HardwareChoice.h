#pragma once
// Inside the real-port backend: which way to the port is in use, and the
// parport devices' address space (Linux).

#include "port/backends/PortGate.h"

#if defined(__linux__)
#include "port/parport/ParportIoSpace.h"
#endif

namespace korvalinx::hardware {

// Set once at start-up, before any other thread runs: true when every access
// is an in/out instruction.
extern bool directAccess;
// The ports direct access reaches (Linux); any other reads 0xFF.
extern PortGate directPorts;

#if defined(__linux__)
// Lives until the end of the process; its destruction gives back every port
// still held (File, Exit ends the process without the restore).
ParportIoSpace& Parports();
#endif

}  // namespace korvalinx::hardware
