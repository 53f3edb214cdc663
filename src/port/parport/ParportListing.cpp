/*
 * Reads the kernel's list of parallel ports from proc/sys/dev/parport under a given root. Each
 * parportN folder whose base-addr file starts with a number becomes an entry: N, that base, and
 * the device path dev/parportN under the same root. The entries come back sorted by N.
 */
#include "port/parport/ParportListing.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/NumberParse.h"

namespace korvalinx {

std::optional<std::uint16_t> ParseBaseAddress(std::string_view text) {
  const auto begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string_view::npos) return std::nullopt;
  text.remove_prefix(begin);
  int radix = 10;
  // Once the hex prefix is dropped, " 0x378\t0x7A8\n" reads as 0x378; without a prefix the digits
  // are read as decimal.
  if (HasHexPrefix(text)) {
    radix = 16;
    text.remove_prefix(2);
  }
  unsigned long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, radix);
  if (error != std::errc{} || end == text.data()) return std::nullopt;
  // Only the first number counts. It may be followed by a tab, blank or newline and anything after
  // that, but not by another character, as in "378x".
  if (end != text.data() + text.size() && *end != '\t' && *end != ' ' && *end != '\n') {
    return std::nullopt;
  }
  // A value such as 0x10000 would wrap in the cast, so it is refused.
  if (value > 0xFFFF) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

namespace {

// N of a folder named "parportN"; -1 for any other name ("default").
int PortNumber(const std::string& name) {
  constexpr std::string_view prefix = "parport";
  // Refuses "parport" alone and names such as "default".
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return -1;
  int number = -1;
  const char* first = name.data() + prefix.size();
  const char* last = name.data() + name.size();
  const auto [end, error] = std::from_chars(first, last, number);
  // A trailing non-digit fails the end check; "parport-1" parses as -1 and is refused here.
  if (error != std::errc{} || end != last || number < 0) return -1;
  return number;
}

}  // namespace

std::vector<ParportEntry> ListParports(const std::filesystem::path& root) {
  std::vector<ParportEntry> ports;
  std::error_code error;
  const auto folder = root / "proc/sys/dev/parport";
  // A missing or unreadable folder gives an empty list; an error while stepping ends the scan with
  // what was found so far.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const int number = PortNumber(it->path().filename().string());
    if (number < 0) continue;
    std::ifstream in(it->path() / "base-addr");
    // A file that cannot be opened reads as empty text, which ParseBaseAddress refuses, so that
    // folder is skipped.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto base = ParseBaseAddress(text);
    if (!base) continue;
    ports.push_back(
        {number, *base, (root / "dev" / ("parport" + std::to_string(number))).string()});
  }
  // Directory order is unspecified; sorting by N puts parport0 first.
  std::sort(ports.begin(), ports.end(),
            [](const ParportEntry& a, const ParportEntry& b) { return a.number < b.number; });
  return ports;
}

}  // namespace korvalinx
