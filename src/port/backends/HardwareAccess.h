#pragma once
// How the real-port program reaches the parallel port. Two ways, chosen once
// at start-up before the first port access:
//   - the kernel's parport devices (/dev/parportN through ppdev): the
//     default, no privilege needed, a system call per access;
//   - direct in/out instructions: only when the process was granted access to
//     the registers of the ports it may be asked for (ioperm), the fastest;
//     an address outside that grant reads 0xFF and takes no writes.
// ReadPort/WritePort (Port.h) dispatch on that choice with one predictable
// branch. On Windows only the direct way exists.

#include <cstdint>
#include <span>
#include <string>

#include "port/MessageFn.h"

namespace korvalinx {

// Start-up, after `ports` were granted and before any other thread starts:
// every later access to one of them is an in/out instruction; any other
// address reads 0xFF and takes no writes.
void UseDirectPortAccess(std::span<const std::uint16_t> ports);

// True when the kernel lists at least one parallel port
// (/proc/sys/dev/parport/parportN), so that the device way can work at all.
bool ParportDeviceListed();

// What is in use, for the user: "/dev/parport0 (ppdev), port base 0x378",
// "direct I/O instructions, port base 0x378", or "no parallel port device
// for port base 0x278", for the port at `portBase`.
std::string PortAccessDescription(int32_t portBase);

// Where the device way reports a device that is busy, denied, missing or
// gone (once for each device and reason, text and caption). May be called
// from the thread that captures: the function must not touch widgets itself.
void SetPortNoticeFn(MessageFn notice);

}  // namespace korvalinx
