#include "port/permission/DirectPorts.h"

#include <algorithm>

namespace korvalinx {

std::vector<std::uint16_t> DirectPortAddresses(std::span<const std::uint16_t> bases) {
  std::vector<std::uint16_t> ports;
  for (const std::uint16_t base : bases) {
    for (const std::uint16_t offset : kPortRegisterOffsets) {
      ports.push_back(static_cast<std::uint16_t>(base + offset));
    }
  }
  std::sort(ports.begin(), ports.end());
  ports.erase(std::unique(ports.begin(), ports.end()), ports.end());
  return ports;
}

int GrantIoPorts(const std::vector<std::uint16_t>& ports, const IoPermissionFn& ioperm) {
  std::size_t first = 0;
  while (first < ports.size()) {
    std::size_t end = first + 1;
    while (end < ports.size() && ports[end] == ports[end - 1] + 1) ++end;
    const unsigned count = static_cast<unsigned>(end - first);
    if (const int error = ioperm(ports[first], count, true)) {
      // Nothing half-granted stays behind: the whole bitmap is cleared.
      ioperm(0, 65536, false);
      return error;
    }
    first = end;
  }
  return 0;
}

}  // namespace korvalinx
