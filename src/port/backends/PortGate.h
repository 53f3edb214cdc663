#pragma once
// The ports that direct access was granted for, as the real-port backend
// sees them. An in or out instruction at any other address would fault, so
// such a read gives 0xFF, as an empty bus does, and such a write goes
// nowhere: the same as the parport device way does for a base it has no
// device for. The test is one bit of a table that stays in the cache.

#include <array>
#include <cstdint>
#include <span>

namespace korvalinx {

class PortGate {
 public:
  void allow(std::span<const std::uint16_t> ports) {
    for (const std::uint16_t port : ports) bits_[port >> 6] |= std::uint64_t{1} << (port & 63);
  }
  bool allows(std::uint16_t port) const { return (bits_[port >> 6] >> (port & 63)) & 1; }

  // `in(port)` when the port is granted, else 0xFF.
  template <typename In>
  std::uint8_t read(std::uint16_t port, In in) const {
    return allows(port) ? in(port) : std::uint8_t{0xFF};
  }
  // `out(port, value)` when the port is granted, else nothing.
  template <typename Out>
  void write(std::uint16_t port, std::uint8_t value, Out out) const {
    if (allows(port)) out(port, value);
  }

 private:
  std::array<std::uint64_t, 65536 / 64> bits_{};
};

}  // namespace korvalinx
