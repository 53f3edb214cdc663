#pragma once
// What the capture thread asks of the system for its edge wait and capture
// loop, so that fewer holes land in a capture: real-time priority, and its
// samples resident in memory. Both are asked, never required: a refusal
// leaves the capture as it would have run without them. Linux only; a no-op
// elsewhere.

#include <cstddef>
#include <cstdint>

namespace korvalinx {

// The SCHED_FIFO priority of the capture loops: the lowest there is. Any
// real-time priority already runs before every normal thread, which is what
// keeps the loop's processor; the lowest leaves every other real-time thread
// (the kernel's interrupt threads at 50, an audio server's) ahead of a loop
// that spins for up to seconds, and it is what the smallest limits.conf line
// (rtprio 1) allows. The kernel's real-time throttle is left alone: it keeps
// 5 % of each second for everyone else, which keeps a one-processor machine
// alive.
inline constexpr int kCapturePriority = 1;

// While it lives, the calling thread runs at SCHED_FIFO kCapturePriority
// when `ask` and the system allows it (RLIMIT_RTPRIO, or CAP_SYS_NICE); at
// its end the thread is back at the policy and priority it had.
class RealtimeScope {
 public:
  explicit RealtimeScope(bool ask);
  ~RealtimeScope();
  RealtimeScope(const RealtimeScope&) = delete;
  RealtimeScope& operator=(const RealtimeScope&) = delete;

  // Whether the thread got real-time priority.
  bool active() const { return active_; }

 private:
  bool active_ = false;
  int policy_ = 0;
  int priority_ = 0;
};

// Keeps `size` bytes from `data` resident for a capture loop: locks the range
// in memory (once per range; within RLIMIT_MEMLOCK, a refusal is fine and
// nothing is unlocked later) and touches every page of it by writing back
// the byte it holds, so that no page fault (a first write to a page never
// written, a page swapped out) lands in the loop. No byte changes.
void KeepResident(uint8_t* data, std::size_t size);

}  // namespace korvalinx
