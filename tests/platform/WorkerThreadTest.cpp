// A job on a worker thread while the calling thread goes on handling its
// events: where the work runs, when the call returns, what becomes of an
// exception, and the application quitting meanwhile.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <stdexcept>
#include <thread>

#include "platform/WorkerThread.h"

namespace korvalinx {
namespace {

using namespace std::chrono_literals;

TEST(WorkerThreadTest, TheWorkRunsOnAThreadOfItsOwnWhileTheCallerHandlesEvents) {
  const std::thread::id caller = std::this_thread::get_id();
  std::thread::id worker;
  std::thread::id handledOn;
  bool handled = false;
  int abandoned = 0;
  RunOnWorkerThread(
      [&] {
        worker = std::this_thread::get_id();
        // Only the caller's thread runs this; it can do so only while the
        // work is under way if it handles events meanwhile.
        std::promise<std::thread::id> ran;
        std::future<std::thread::id> done = ran.get_future();
        QMetaObject::invokeMethod(
            qApp, [&ran] { ran.set_value(std::this_thread::get_id()); }, Qt::QueuedConnection);
        if (done.wait_for(10s) == std::future_status::ready) {
          handledOn = done.get();
          handled = true;
        }
      },
      [&] { ++abandoned; });
  EXPECT_NE(worker, caller);
  ASSERT_TRUE(handled) << "the caller handled no events while the work ran";
  EXPECT_EQ(handledOn, caller);
  EXPECT_EQ(abandoned, 0) << "work that ends by itself is never asked to end";
}

TEST(WorkerThreadTest, TheCallReturnsOnlyOnceTheWorkHasReturned) {
  for (auto length : {0ms, 1ms, 150ms}) {
    std::atomic<bool> finished{false};
    RunOnWorkerThread(
        [&] {
          std::this_thread::sleep_for(length);
          finished = true;
        },
        nullptr);
    EXPECT_TRUE(finished) << length.count() << " ms";
  }
}

TEST(WorkerThreadTest, AnExceptionFromTheWorkIsThrownToTheCaller) {
  try {
    RunOnWorkerThread([] { throw std::range_error("out of range"); }, nullptr);
    FAIL() << "nothing was thrown";
  } catch (const std::range_error& e) {
    EXPECT_STREQ(e.what(), "out of range");
  }
  // The caller goes on as before: the next job runs and returns.
  bool ran = false;
  RunOnWorkerThread([&] { ran = true; }, nullptr);
  EXPECT_TRUE(ran);
}

// The application quitting ends every event loop: the work is asked to end,
// and the call still waits for it, handling events, since the work may need
// this thread until it has ended. In a process of its own: a quit
// application stays quit.
TEST(WorkerThreadDeathTest, AQuitAsksTheWorkToEndAndTheCallWaitsForIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::atomic<bool> asked{false};
        std::atomic<bool> ended{false};
        bool neededTheCaller = false;
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        RunOnWorkerThread(
            [&] {
              const auto deadline = std::chrono::steady_clock::now() + 10s;
              while (!asked && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(1ms);
              // After the request: the caller still handles this call.
              QMetaObject::invokeMethod(
                  qApp, [&] { neededTheCaller = true; }, Qt::BlockingQueuedConnection);
              ended = true;
            },
            [&] { asked = true; });
        std::fprintf(stderr, "asked %d ended %d caller %d\n", asked.load(), ended.load(),
                     neededTheCaller ? 1 : 0);
        std::exit(0);  // NOLINT(concurrency-mt-unsafe): the death test's child ends here
      },
      ::testing::ExitedWithCode(0), "asked 1 ended 1 caller 1\n");
}

// The runtime's exit may run inside the caller's loop (the toolkit ends the
// process so): EndWorkerThreads asks the work to end, waits for it and joins
// its thread there, and RunOnWorkerThread still returns if it resumes.
TEST(WorkerThreadTest, EndWorkerThreadsEndsTheWorkFromInsideTheCallersLoop) {
  std::atomic<bool> asked{false};
  std::atomic<bool> returned{false};
  bool ended = false;
  bool returnedAtTheEnd = false;
  QTimer::singleShot(0, [&] {
    ended = EndWorkerThreads(10s);
    returnedAtTheEnd = returned.load();
  });
  RunOnWorkerThread(
      [&] {
        while (!asked) std::this_thread::sleep_for(1ms);
        returned = true;
      },
      [&] { asked = true; });
  EXPECT_TRUE(ended);
  EXPECT_TRUE(returnedAtTheEnd) << "ended before the work had returned";
}

TEST(WorkerThreadTest, AWorkStillRunningAfterTheBoundIsReported) {
  std::atomic<bool> release{false};
  bool ended = true;
  QTimer::singleShot(0, [&] {
    ended = EndWorkerThreads(50ms);
    release = true;
  });
  RunOnWorkerThread(
      [&] {
        while (!release) std::this_thread::sleep_for(1ms);
      },
      [] {});
  EXPECT_FALSE(ended);
}

}  // namespace
}  // namespace korvalinx
