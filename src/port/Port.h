#pragma once
// Byte access to I/O ports. Declared once here and defined by exactly one
// backend per executable (hardware, virtual, scripted or memory), chosen when
// the executable is linked: the capture loops call ReadPort directly, with no
// table of backends in between. What a backend does inside a read is its own,
// and each step costs nothing next to the port access it leads to:
//   - the real port (HardwarePort.cpp) tests, on Linux, a flag that is set
//     once at start-up and never changes: a branch predicted right every time.
//     The direct way then tests one bit of the granted ports' table
//     (PortGate.h, 8 KiB that stay in the cache) before the in instruction,
//     which takes about a microsecond on the port's bus (bench_port_gate);
//   - the parport device way (ParportIoSpace) reaches the device through the
//     ParportDevice interface, one indirect call per read, and before that
//     takes a shared lock and compares the address read last; the call ends
//     in an ioctl, a system call that costs far more (bench_parport);
//   - the demo's virtual port waits out each read to a real read's time.

#include <cstdint>

namespace korvalinx {

// One byte-wide input from the low 16 bits of `port`; nothing else.
uint8_t ReadPort(int32_t port);

// One byte-wide output of `value` to the low 16 bits of `port`; nothing else.
void WritePort(int32_t port, uint8_t value);

// The port base the program uses now, told whenever it changes. Only the
// demo's virtual port needs it: its signal generator drives the data
// register there. A real port is wherever its card is, and ignores it.
void UsePortBase(int32_t base);

}  // namespace korvalinx
