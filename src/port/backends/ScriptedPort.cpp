/*
 * Implements the port functions over state a test sets up: each read asks the script with a
 * running index and the address, each write is appended to the log, counted and passed to the
 * hook, and PortClockNs hands the read count to the clock script, so a test's time can advance
 * with its reads. Reset clears all of this except the base stored by PreparePortRestore.
 * RestorePortFromSignal prints its two writes instead of storing them.
 */
#include "port/backends/ScriptedPort.h"

#include <unistd.h>

#include <atomic>
#include <utility>

#include "port/Port.h"
#include "port/PortClock.h"
#include "port/PortMode.h"
#include "port/PortRestoreFromSignal.h"

namespace korvalinx {
namespace scripted {
namespace {

ReadScript script;
ClockScript clock;
uint64_t readCount = 0;
bool logReads = false;
std::vector<uint16_t> readAddresses;
std::vector<PortWrite> writes;
WriteHook writeHook;

// Reset leaves these two alone, so a restore prepared earlier still applies after a reset.
std::atomic<bool> restorePrepared{false};
std::atomic<int32_t> restoreBase{0};

// "signal restore: write 0x77A=0x00\n" with write(2) alone: no stdio in a
// signal handler.
void EchoSignalWrite(uint16_t address, uint8_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  static constexpr char kPrefix[] = "signal restore: write 0x";
  char line[64];
  std::size_t n = 0;
  for (const char c : kPrefix) {
    // A range over the array also yields its terminating NUL, which must not enter the line.
    if (c != '\0') line[n++] = c;
  }
  bool leading = true;
  for (int shift = 12; shift >= 0; shift -= 4) {
    const int digit = (address >> shift) & 0xF;
    // Leading zero nibbles are dropped, but shift 0 always prints: 0x077A gives 77A and 0 gives 0.
    if (leading && digit == 0 && shift > 0) continue;
    leading = false;
    line[n++] = kDigits[digit];
  }
  // The value always takes two digits: 0x00 prints as 00.
  for (const char c : {'=', '0', 'x', kDigits[value >> 4], kDigits[value & 0xF], '\n'}) {
    line[n++] = c;
  }
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line, n);
}
std::atomic<uint64_t> writeCount{0};

}  // namespace

void Reset() {
  script = nullptr;
  clock = nullptr;
  readCount = 0;
  logReads = false;
  readAddresses.clear();
  writes.clear();
  writeHook = nullptr;
  writeCount = 0;
}

void SetScript(ReadScript s) {
  script = std::move(s);
}

void SetValues(std::vector<uint8_t> values) {
  script = [v = std::move(values)](uint64_t index, uint16_t) -> uint8_t {
    if (v.empty()) return 0;
    // With values {5, 9}, read 0 gives 5, read 1 gives 9 and read 7 gives 9.
    return index < v.size() ? v[index] : v.back();
  };
}

void SetClock(ClockScript c) {
  clock = std::move(c);
}

uint64_t ReadCount() {
  return readCount;
}
const std::vector<uint16_t>& ReadAddresses() {
  return readAddresses;
}
void SetLogReads(bool on) {
  logReads = on;
}
const std::vector<PortWrite>& Writes() {
  return writes;
}
void SetWriteHook(WriteHook hook) {
  writeHook = std::move(hook);
}
uint64_t WriteCount() {
  return writeCount.load();
}

}  // namespace scripted

uint8_t ReadPort(int32_t port) {
  using namespace scripted;
  const auto address = static_cast<uint16_t>(port);
  if (logReads) readAddresses.push_back(address);
  const uint64_t index = readCount++;
  return script ? script(index, address) : 0;
}

void WritePort(int32_t port, uint8_t value) {
  using namespace scripted;
  const PortWrite write{static_cast<uint16_t>(port), value};
  writes.push_back(write);
  ++writeCount;
  // The hook runs after the write is already in Writes() and counted.
  if (writeHook) writeHook(write);
}

void PreparePortRestore(int32_t base) {
  scripted::restoreBase = base;
  scripted::restorePrepared = true;
}

void RestorePortFromSignal() {
  using namespace scripted;
  if (!restorePrepared) return;
  const int32_t base = restoreBase;
  EchoSignalWrite(static_cast<uint16_t>(base + kExtendedControlOffset), 0x00);
  EchoSignalWrite(static_cast<uint16_t>(base + kControlRegisterOffset), 0x00);
}

void UsePortBase(int32_t) {}

int64_t PortClockNs() {
  return scripted::clock ? scripted::clock(scripted::readCount) : 0;
}

}  // namespace korvalinx
