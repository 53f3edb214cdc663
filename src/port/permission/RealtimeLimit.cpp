/*
 * Raises the soft RLIMIT_RTPRIO to kCapturePriority, lifting the hard limit too when it is lower,
 * and silently ignores a failed read or write.
 */
#include "port/permission/RealtimeLimit.h"

#include <sys/resource.h>

#include "acquire/RealtimeScope.h"

namespace korvalinx {

void RaiseRealtimeLimitForCapture() {
  rlimit limit{};
  if (getrlimit(RLIMIT_RTPRIO, &limit) != 0) return;
  const auto wanted = static_cast<rlim_t>(kCapturePriority);
  // An unlimited or already sufficient soft limit is left as it is, so this never lowers the
  // limit.
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= wanted) return;
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted) limit.rlim_max = wanted;
  limit.rlim_cur = wanted;
  (void)setrlimit(RLIMIT_RTPRIO, &limit);
}

}  // namespace korvalinx
