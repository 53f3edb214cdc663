// Enabling a disabled timer starts its interval afresh; enabling an enabled
// one changes nothing; disabling stops it.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include "platform/Timer.h"

namespace korvalinx {
namespace {

TEST(TimerTest, EnablingRestartsTheIntervalOnlyWhenItWasDisabled) {
  // The toolkit may end a long interval up to 5 % early or late, and counts
  // the remaining time that way. The bounds hold however long the machine
  // keeps this thread between two lines: each is the interval, 5 % either
  // way, less the time known to have passed: at least what the clock
  // measured from a point after the start, at most what it measured from a
  // point before it.
  constexpr int kInterval = 10000;
  constexpr double kEarly = 0.95 * kInterval;
  constexpr double kLate = 1.05 * kInterval;
  Timer timer(kInterval, nullptr);
  EXPECT_FALSE(timer.enabled());
  timer.setEnabled(true);
  QElapsedTimer sinceStart;  // started after the countdown: measures less
  sinceStart.start();
  ASSERT_TRUE(timer.enabled());
  QTest::qWait(1500);
  const auto passed = static_cast<double>(sinceStart.elapsed());  // before the look
  const int running = timer.remainingTime();
  EXPECT_LE(running, kLate - passed + 1.0);  // + 1: whole milliseconds

  timer.setEnabled(true);  // already enabled: the countdown goes on
  EXPECT_LE(timer.remainingTime(), running);

  timer.setEnabled(false);
  EXPECT_FALSE(timer.enabled());
  QElapsedTimer sinceRestart;  // started before the countdown: measures more
  sinceRestart.start();
  timer.setEnabled(true);  // afresh
  const int fresh = timer.remainingTime();
  const auto atMost = static_cast<double>(sinceRestart.elapsed());  // after the look
  // A countdown that went on would have at most 9 s left: this bound tells
  // the two apart unless the machine held this thread for half a second.
  EXPECT_GE(fresh, kEarly - atMost - 1.0);
}

TEST(TimerTest, EachTickRunsTheHandler) {
  Timer timer(1, nullptr);
  int ticks = 0;
  timer.setOnTimer([&] {
    if (++ticks == 3) timer.setEnabled(false);
  });
  timer.setEnabled(true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !timer.enabled(); }, 5000));
  EXPECT_EQ(ticks, 3);
}

}  // namespace
}  // namespace korvalinx
