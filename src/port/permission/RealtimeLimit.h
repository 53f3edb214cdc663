#pragma once
// The one limit that a start through sudo or pkexec raises for itself
// before it gives up root: RLIMIT_RTPRIO, so that the capture loops may ask
// for real-time priority afterwards (acquire/RealtimeScope.h). Nothing else
// of root's is kept. A set-user-id or file-capable copy never calls it: it
// follows what the administrator's limits.conf gives its user.

namespace korvalinx {

// Raises the soft and hard RLIMIT_RTPRIO to the capture loops' priority when
// they are lower. A refusal (no CAP_SYS_RESOURCE) is no error: the captures
// then run at normal priority and say so.
void RaiseRealtimeLimitForCapture();

}  // namespace korvalinx
