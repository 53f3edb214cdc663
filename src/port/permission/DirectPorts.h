#pragma once
// Direct port access covers the registers the program uses of the parallel
// ports the machine has, and no other port: not a base that a user's file or
// field names, nor the PCI configuration space or any other device. A font,
// an input method or a fault running inside the window's process cannot
// reach them either.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "port/PortRegisters.h"
#include "port/permission/PciIoDevices.h"

namespace korvalinx {

// The bases of a PC's parallel ports.
inline constexpr std::uint16_t kStandardPortBases[] = {0x378, 0x278, 0x3BC};

// The registers the program uses, as offsets from a port base: the data
// register (read), the control register and the extended control register
// (the two mode sequences).
inline constexpr std::uint16_t kPortRegisterOffsets[] = {
    kDataRegisterOffset, kControlRegisterOffset, kExtendedControlOffset};

// The registers of the parallel-port hardware, ascending, once each: of
// every base the kernel lists (`listedBases`), of the standard bases, and of
// the start of every I/O range of a PCI parallel-port controller. A register
// counts only where it belongs to the same device as its base: inside that
// PCI device's I/O ranges, or, for a base that no PCI device owns (the PC's
// own ports), outside every PCI device's. None lies past 0xFFFF: a register
// that would is left out, never wrapped round to the bottom of the I/O space.
std::vector<std::uint16_t> ParallelPortRegisters(std::span<const std::uint16_t> listedBases,
                                                 std::span<const PciIoDevice> pciDevices);

// The kernel's ioperm(from, count, on): 0, or the errno value.
using IoPermissionFn = std::function<int(unsigned from, unsigned count, bool on)>;

// Asks for `ports` (ascending) with one call per run of neighbouring
// addresses. 0 when every call succeeded; otherwise the errno value of the
// call that failed, after every port granted so far has been given up.
int GrantIoPorts(const std::vector<std::uint16_t>& ports, const IoPermissionFn& ioperm);

}  // namespace korvalinx
