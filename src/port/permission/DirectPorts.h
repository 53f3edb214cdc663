#pragma once
// Direct port access covers the registers the program uses, of the port
// bases it may be asked for, and no other port of the machine: a font, an
// input method or a fault running inside the window's process cannot reach
// the PCI configuration space or any other device.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace korvalinx {

// The bases of a PC's parallel ports.
inline constexpr std::uint16_t kStandardPortBases[] = {0x378, 0x278, 0x3BC};

// The registers the program uses, as offsets from a port base: the data
// register (read), the control register and the extended control register
// (the two mode sequences).
inline constexpr std::uint16_t kPortRegisterOffsets[] = {0, 2, 0x402};

// Every register of every base in `bases` (each address its low 16 bits, as
// the port sees it), ascending, once each.
std::vector<std::uint16_t> DirectPortAddresses(std::span<const std::uint16_t> bases);

// The kernel's ioperm(from, count, on): 0, or the errno value.
using IoPermissionFn = std::function<int(unsigned from, unsigned count, bool on)>;

// Asks for `ports` (ascending) with one call per run of neighbouring
// addresses. 0 when every call succeeded; otherwise the errno value of the
// call that failed, after every port granted so far has been given up.
int GrantIoPorts(const std::vector<std::uint16_t>& ports, const IoPermissionFn& ioperm);

}  // namespace korvalinx
