#pragma once
// The program's one monotonic clock, and the form in which a clock reaches
// the code that reads it: a NanosecondClock that the caller hands in, as an
// argument (MeasureMicrosPerRead) or in the options it passes (QuietWaitBound,
// WindowOptions), where it is this clock unless the caller names another (the
// demo's port clock, a test's fake). Nothing sets a clock behind the code's
// back. Inline: the demo's port reads it on every read, and steady_clock is
// read through the vDSO on Linux, without a system call.

#include <chrono>
#include <cstdint>

namespace korvalinx {

// A monotonic clock in nanoseconds.
using NanosecondClock = int64_t (*)();

inline int64_t MonotonicNowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace korvalinx
