#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "acquire/CaptureProgress.h"
#include "acquire/CaptureSamples.h"
#include "acquire/RealtimeScope.h"
#include "core/Capture.h"
#include "port/backends/ScriptedPort.h"
#include "port/permission/RealtimeLimit.h"

namespace korvalinx {
namespace {

// What a capture in a child process saw of its scheduling, as bits of the
// child's exit status.
enum Seen : int {
  kRecorded = 1,         // capture.info.timing.realtime
  kFifoInLoop = 2,       // SCHED_FIFO at kCapturePriority during a sample's read
  kFifoInQuietWait = 4,  // SCHED_FIFO during the quiet wait's reads
  kFifoAfter = 8,        // SCHED_FIFO once the capture returned
  kNoRaise = 32,         // RLIMIT_RTPRIO could not be raised (no CAP_SYS_RESOURCE)
  kFailed = 64,          // the child could not set itself up
};

bool RunsFifoAtCapturePriority() {
  sched_param param{};
  return sched_getscheduler(0) == SCHED_FIFO && sched_getparam(0, &param) == 0 &&
         param.sched_priority == kCapturePriority;
}

// Runs one capture in a child that first sets RLIMIT_RTPRIO to `rtprio` and
// then, when `uid` is not 0, becomes that user (and group), as a process
// without privilege does.
int CaptureInChild(uint32_t uid, rlim_t rtprio, bool ask) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    const rlimit limit{rtprio, rtprio};
    if (setrlimit(RLIMIT_RTPRIO, &limit) != 0) _exit(rtprio > 0 ? kNoRaise : kFailed);
    if (uid != 0 && (setresgid(uid, uid, uid) != 0 || setresuid(uid, uid, uid) != 0)) {
      _exit(kFailed);
    }
    static int seen = 0;
    scripted::Reset();
    // Reads: 0-2 quiet wait (delay 2), 3 edge reference, 4 the edge, then
    // samples.
    scripted::SetScript([](uint64_t i, uint16_t) -> uint8_t {
      if (i == 1 && RunsFifoAtCapturePriority()) seen |= kFifoInQuietWait;
      if (i == 10 && RunsFifoAtCapturePriority()) seen |= kFifoInLoop;
      return i >= 4 ? 1 : 0;
    });
    static Capture capture;
    CaptureRequest request;
    request.settings = {2, 0, 0x01, 100};
    request.microsPerRead = 1.0;
    request.realtime = ask;
    UnshownCapture progress;
    if (CaptureSamples(capture, request, progress).stored != 100) _exit(kFailed);
    if (capture.info.timing.realtime) seen |= kRecorded;
    if (sched_getscheduler(0) == SCHED_FIFO) seen |= kFifoAfter;
    _exit(seen);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RealtimeScope, TheEdgeWaitAndLoopRunAtRealTimePriorityWhereTheLimitAllowsIt) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to set another user's limit";
  constexpr uint32_t kNobody = 65534;
  struct Case {
    const char* what;
    uint32_t uid;
    rlim_t rtprio;
    bool ask;
    int seen;
  };
  const Case cases[] = {
      {"root, whatever its limit", 0, 0, true, kRecorded | kFifoInLoop},
      {"a user without a limits.conf line: refused, no error", kNobody, 0, true, 0},
      {"a user whose limit allows priority 1", kNobody, kCapturePriority, true,
       kRecorded | kFifoInLoop},
      {"a request that does not ask", 0, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int seen = CaptureInChild(c.uid, c.rtprio, c.ask);
    // A container may hold root without CAP_SYS_RESOURCE.
    if (seen == kNoRaise) {
      std::printf("[  SKIPPED ] %s: RLIMIT_RTPRIO cannot be raised here\n", c.what);
      continue;
    }
    // Never the quiet wait, and normal scheduling again after the capture.
    EXPECT_EQ(seen, c.seen);
  }
}

// The limit a start through sudo leaves itself, from the soft and hard
// limits it had: in a child, packed as soft * 1000 + hard; kCannotSetUp when
// those limits cannot be set (a hard limit above the present one takes
// CAP_SYS_RESOURCE), -1 on a failure.
constexpr int kCannotSetUp = -2;

int RaisedLimitInChild(rlim_t soft, rlim_t hard) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    const rlimit before{soft, hard};
    if (setrlimit(RLIMIT_RTPRIO, &before) != 0) _exit(255);
    RaiseRealtimeLimitForCapture();
    rlimit after{};
    if (getrlimit(RLIMIT_RTPRIO, &after) != 0 || after.rlim_cur > 99 || after.rlim_max > 99) {
      _exit(254);
    }
    _exit(static_cast<int>(after.rlim_cur * 10 + after.rlim_max));
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 255) return kCannotSetUp;
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 254) return -1;
  const int packed = WEXITSTATUS(status);
  return (packed / 10) * 1000 + packed % 10;
}

TEST(RealtimeLimit, ASudoStartRaisesOnlyAsFarAsTheCaptureLoopsNeed) {
  struct Case {
    rlim_t soft, hard;
    int after;  // soft * 1000 + hard
  };
  // Raising the soft limit within the hard one needs no privilege; a hard
  // limit already high enough is kept, and a higher soft one too.
  for (const Case& c : {Case{0, 5, 1005}, Case{3, 3, 3003}, Case{1, 9, 1009}}) {
    SCOPED_TRACE(testing::Message() << c.soft << "/" << c.hard);
    const int after = RaisedLimitInChild(c.soft, c.hard);
    if (after == kCannotSetUp) {
      std::printf("[  SKIPPED ] limits %d/%d: cannot be set here\n", static_cast<int>(c.soft),
                  static_cast<int>(c.hard));
      continue;
    }
    EXPECT_EQ(after, c.after);
  }
  // Above the hard limit it takes CAP_SYS_RESOURCE, which root holds outside
  // a container; without it the limit stays as it was, and that is no error.
  const int fromNothing = RaisedLimitInChild(0, 0);
  EXPECT_TRUE(fromNothing == 1001 || fromNothing == 0) << fromNothing;
}

}  // namespace
}  // namespace korvalinx
