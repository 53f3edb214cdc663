#include "port/permission/PciIoDevices.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>

namespace korvalinx {

namespace {

// The kernel's resource flag of a region in the I/O port space.
constexpr std::uint64_t kIoResourceIo = 0x100;
// The six base address registers come first; the expansion ROM and, on a
// bridge, the windows it forwards follow, and belong to no device of their own.
constexpr int kBaseAddressRegisters = 6;

// A "0x..." hexadecimal number and nothing else.
std::optional<std::uint64_t> parseHex(std::string_view text) {
  if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return std::nullopt;
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data() + 2, end, value, 16);
  if (error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

std::optional<std::uint32_t> readClass(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string text;
  if (!(in >> text)) return std::nullopt;
  const std::optional<std::uint64_t> value = parseHex(text);
  if (!value || *value > 0xFFFFFF) return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

std::vector<IoRange> readIoRanges(const std::filesystem::path& file) {
  std::vector<IoRange> ranges;
  std::ifstream in(file);
  std::string line;
  for (int index = 0; index < kBaseAddressRegisters && std::getline(in, line); ++index) {
    std::istringstream fields(line);
    std::string start, end, flags;
    if (!(fields >> start >> end >> flags)) continue;
    const auto first = parseHex(start);
    const auto last = parseHex(end);
    const auto kind = parseHex(flags);
    if (!first || !last || !kind || (*kind & kIoResourceIo) == 0) continue;
    if (*last < *first || *first > kLastIoPort) continue;
    ranges.push_back({static_cast<std::uint32_t>(*first),
                      static_cast<std::uint32_t>(std::min<std::uint64_t>(*last, kLastIoPort))});
  }
  return ranges;
}

}  // namespace

bool PciIoDevice::owns(std::uint32_t port) const {
  return std::any_of(ioRanges.begin(), ioRanges.end(),
                     [port](const IoRange& r) { return port >= r.first && port <= r.last; });
}

std::vector<PciIoDevice> ListPciIoDevices(const std::filesystem::path& root) {
  std::vector<PciIoDevice> devices;
  std::error_code error;
  const auto folder = root / "sys/bus/pci/devices";
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    std::vector<IoRange> ranges = readIoRanges(it->path() / "resource");
    if (ranges.empty()) continue;
    // A device whose class cannot be read is no parallel port, but its
    // ports are still its own.
    devices.push_back({it->path().filename().string(), readClass(it->path() / "class").value_or(0),
                       std::move(ranges)});
  }
  std::sort(devices.begin(), devices.end(),
            [](const PciIoDevice& a, const PciIoDevice& b) { return a.address < b.address; });
  return devices;
}

}  // namespace korvalinx
