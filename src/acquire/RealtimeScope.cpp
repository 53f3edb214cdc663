#include "acquire/RealtimeScope.h"

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <mutex>
#endif

namespace korvalinx {

#ifdef __linux__

RealtimeScope::RealtimeScope(bool ask) {
  if (!ask) return;
  sched_param previous{};
  if (pthread_getschedparam(pthread_self(), &policy_, &previous) != 0) return;
  priority_ = previous.sched_priority;
  // Already real-time (a caller's own choice): left as it is, and counted.
  if (policy_ == SCHED_FIFO || policy_ == SCHED_RR) {
    active_ = true;
    policy_ = -1;  // nothing to give back
    return;
  }
  sched_param fifo{};
  fifo.sched_priority = kCapturePriority;
  // EPERM: no RLIMIT_RTPRIO and no CAP_SYS_NICE. The capture runs as it is.
  active_ = pthread_setschedparam(pthread_self(), SCHED_FIFO, &fifo) == 0;
}

RealtimeScope::~RealtimeScope() {
  if (!active_ || policy_ < 0) return;
  sched_param previous{};
  previous.sched_priority = priority_;
  // Lowering the policy is always allowed.
  (void)pthread_setschedparam(pthread_self(), policy_, &previous);
}

void KeepResident(uint8_t* data, std::size_t size) {
  if (data == nullptr || size == 0) return;
  {
    // The capture buffer is one range for the program's life: locked once.
    static std::mutex mutex;
    static const uint8_t* lockedData = nullptr;
    static std::size_t lockedSize = 0;
    const std::lock_guard<std::mutex> lock(mutex);
    if (data < lockedData || data + size > lockedData + lockedSize) {
      // ENOMEM or EPERM beyond RLIMIT_MEMLOCK: the touch below still helps.
      if (mlock(data, size) == 0) {
        lockedData = data;
        lockedSize = size;
      }
    }
  }
  const long page = sysconf(_SC_PAGESIZE);
  const std::size_t step = page > 0 ? static_cast<std::size_t>(page) : 4096;
  volatile uint8_t* const bytes = data;
  for (std::size_t at = 0; at < size; at += step) bytes[at] = bytes[at];
  bytes[size - 1] = bytes[size - 1];
}

#else

RealtimeScope::RealtimeScope(bool) {}
RealtimeScope::~RealtimeScope() = default;
void KeepResident(uint8_t*, std::size_t) {}

#endif

}  // namespace korvalinx
