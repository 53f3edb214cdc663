#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/InstanceMarker.h"
#include "support/ChildProcess.h"

namespace korvalinx {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;

// Names of their own per test process, so that runs side by side do not meet.
std::string uniqueName(const std::string& tag) {
  return tag + std::to_string(getpid());
}

TEST(InstanceMarker, SecondProcessIsHeldBackUntilTheFirstEnds) {
  const std::string name = uniqueName("TWO");

  ChildProcess first({KORVALINX_MARKER_HELPER, "hold", name});
  ASSERT_TRUE(first.started());
  EXPECT_EQ(first.readLine(10s), "held");

  ChildProcess second({KORVALINX_MARKER_HELPER, "try", name});
  EXPECT_EQ(second.readLine(10s), "busy");
  EXPECT_EQ(second.wait(10s), 0);

  first.closeInput();
  EXPECT_EQ(first.wait(10s), 0);

  ChildProcess third({KORVALINX_MARKER_HELPER, "try", name});
  EXPECT_EQ(third.readLine(10s), "held");
  EXPECT_EQ(third.wait(10s), 0);
}

TEST(InstanceMarker, OtherNamesAreNotHeldBack) {
  const std::string name = uniqueName("ONE");
  ChildProcess first({KORVALINX_MARKER_HELPER, "hold", name});
  EXPECT_EQ(first.readLine(10s), "held");

  ChildProcess other({KORVALINX_MARKER_HELPER, "try", name + "X"});
  EXPECT_EQ(other.readLine(10s), "held");
}

TEST(InstanceMarker, ProgramsStartedFromTheInstanceDoNotKeepTheMarker) {
  const std::string name = uniqueName("EXEC");
  // The holder replaces itself with another program and keeps running.
  ChildProcess holder({KORVALINX_MARKER_HELPER, "hold-then-exec", name});
  EXPECT_EQ(holder.readLine(10s), "held");
  EXPECT_EQ(holder.readLine(10s), "waiting");  // the exec has happened

  ChildProcess next({KORVALINX_MARKER_HELPER, "try", name});
  EXPECT_EQ(next.readLine(10s), "held");
}

TEST(InstanceMarker, WithinOneProcessANameIsTakenOnce) {
  const std::string name = uniqueName("SELF");
  EXPECT_TRUE(AcquireInstanceMarker(name));
  EXPECT_FALSE(AcquireInstanceMarker(name));

  // Names too long for a socket address stay apart by their whole text.
  const std::string longName(200, 'L');
  EXPECT_TRUE(AcquireInstanceMarker(longName + name + "a"));
  EXPECT_TRUE(AcquireInstanceMarker(longName + name + "b"));
  EXPECT_FALSE(AcquireInstanceMarker(longName + name + "a"));
}

// Copies run by different users: the tests run as root, and the helper
// becomes the user it is given.
class InstanceMarkerUsers : public ::testing::Test {
 protected:
  static constexpr uid_t kAnn = 65534;  // nobody
  static constexpr uid_t kBob = 65533;

  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to start other users' processes";
  }
  // The helper's arguments, run as `uid`, or as root when none is given.
  static std::vector<std::string> as(std::optional<uid_t> uid, std::vector<std::string> args) {
    std::vector<std::string> argv{KORVALINX_MARKER_HELPER};
    if (uid) argv.insert(argv.end(), {"as", std::to_string(*uid)});
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
  }
};

// Each user has a marker of their own: Ann's copy neither holds Bob back nor
// keeps his copy from guarding him.
TEST_F(InstanceMarkerUsers, ACopyHoldsBackOnlyItsOwnUsersStarts) {
  const std::string name = uniqueName("USERS");
  ChildProcess annsCopy(as(kAnn, {"hold", name}));
  ASSERT_EQ(annsCopy.readLine(10s), "held");
  ChildProcess bobsCopy(as(kBob, {"hold", name}));
  ASSERT_EQ(bobsCopy.readLine(10s), "held");

  struct Start {
    const char* who;
    std::optional<uid_t> uid;
    std::string outcome;
  };
  for (const Start& s : {Start{"Ann again", kAnn, "busy"}, Start{"Bob again", kBob, "busy"},
                         Start{"root", std::nullopt, "held"}}) {
    ChildProcess start(as(s.uid, {"try", name}));
    EXPECT_EQ(start.readLine(10s), s.outcome) << s.who;
    EXPECT_EQ(start.wait(10s), 0) << s.who;
  }
}

// The names are open to every user: Bob can bind the one that Ann's copies
// use. That must not keep Ann from the program.
TEST_F(InstanceMarkerUsers, ANameTakenByAnotherUserDoesNotHoldItsOwnerBack) {
  const std::string name = uniqueName("SQUAT");
  ChildProcess bobSquats(
      as(std::nullopt, {"squat", std::to_string(kAnn), std::to_string(kBob), name}));
  ASSERT_EQ(bobSquats.readLine(10s), "squatting");

  ChildProcess annsStart(as(kAnn, {"try", name}));
  EXPECT_EQ(annsStart.readLine(10s), "held");
}

}  // namespace
}  // namespace korvalinx
