#pragma once
// The scripted port of the tests: every read asks the script for its value,
// every access is counted, every write recorded. A restore from a signal
// handler records nothing in memory (it may not allocate, and the process
// ends right after it): it writes its writes to standard error, one line
// each ("signal restore: write 0x77A=0x00"), for a death test to read.

#include <cstdint>
#include <functional>
#include <vector>

namespace korvalinx::scripted {

struct PortWrite {
  uint16_t address;
  uint8_t value;
  bool operator==(const PortWrite&) const = default;
};

// Runs after each write is recorded (not for a restore from a signal).
using WriteHook = std::function<void(const PortWrite&)>;

// The value of read number `index` (counted from 0 since the last reset) at
// `address`.
using ReadScript = std::function<uint8_t(uint64_t index, uint16_t address)>;

// The port's clock (PortClockNs) as a function of the reads made so far:
// the test's own clock, for example one that jumps at a given read.
using ClockScript = std::function<int64_t(uint64_t readsMade)>;

// Forgets the script, the clock, the counters, the write log and the hook;
// reads return 0 and the clock stands still at 0. The port prepared for a
// restore from a signal stays.
void Reset();
// Reads follow `script`.
void SetScript(ReadScript script);
// Reads return values[i] for read i, then the last value for ever (0 if empty).
void SetValues(std::vector<uint8_t> values);

// PortClockNs follows `clock`.
void SetClock(ClockScript clock);

uint64_t ReadCount();
const std::vector<uint16_t>& ReadAddresses();  // kept only while logging is on
void SetLogReads(bool on);
const std::vector<PortWrite>& Writes();
void SetWriteHook(WriteHook hook);
// How many writes there were since the last reset; any thread may ask, also
// while another writes.
uint64_t WriteCount();

}  // namespace korvalinx::scripted
