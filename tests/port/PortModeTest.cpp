#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "port/Port.h"
#include "port/PortMode.h"
#include "port/backends/ScriptedPort.h"

namespace korvalinx {
namespace {

using scripted::PortWrite;

class PortModeTest : public ::testing::Test {
 protected:
  void SetUp() override { scripted::Reset(); }
};

TEST_F(PortModeTest, InputModeWritesEcpThenControlAtTheGivenBase) {
  SetInputMode(0x378);
  RestorePortMode(0x378);
  const std::vector<PortWrite> expected{{0x77A, 0x20}, {0x37A, 0x20}, {0x77A, 0x00}, {0x37A, 0x00}};
  EXPECT_EQ(scripted::Writes(), expected);
  EXPECT_EQ(scripted::ReadCount(), 0u);
}

TEST_F(PortModeTest, AddressesWrapToSixteenBits) {
  SetInputMode(0xFFFF);
  const std::vector<PortWrite> expected{{0x0401, 0x20}, {0x0001, 0x20}};
  EXPECT_EQ(scripted::Writes(), expected);
}

// A restore from a signal handler shuts out input-mode writes for the rest of
// the process, so each case runs in a process of its own. The scripted port
// writes the restore's writes to standard error.
constexpr const char* kRestoreAt378 =
    "signal restore: write 0x77A=0x00\nsignal restore: write 0x37A=0x00\n";

// The port that the open sequence put into input mode, not the base typed
// since.
TEST(PortModeFromSignalDeathTest, RestoresThePortThatWasPutIntoInputMode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SetInputMode(0x378);
        UsePortBase(0x278);  // another base typed since
        RestorePortModeFromSignal();
        std::exit(0);  // NOLINT(concurrency-mt-unsafe): the death test's child ends
      },
      ::testing::ExitedWithCode(0), std::string(kRestoreAt378) + "$");
}

// The open sequence's writes under way on another thread when the signal
// comes: the restore follows them, so that it is the last write.
TEST(PortModeFromSignalDeathTest, WaitsForInputModeWritesUnderWayOnAnotherThread) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::atomic<bool> firstWritten{false};
        scripted::SetWriteHook([&firstWritten](const PortWrite&) {
          if (firstWritten.exchange(true)) return;
          // The restore starts meanwhile.
          std::this_thread::sleep_for(std::chrono::milliseconds(200));
        });
        std::thread opening([] { SetInputMode(0x378); });
        while (!firstWritten) std::this_thread::yield();
        RestorePortModeFromSignal();
        const std::size_t writtenBefore = scripted::Writes().size();
        opening.join();
        std::fprintf(stderr, "input-mode writes before the restore: %zu\n", writtenBefore);
        std::exit(0);  // NOLINT(concurrency-mt-unsafe): the death test's child ends
      },
      ::testing::ExitedWithCode(0),
      std::string(kRestoreAt378) + "input-mode writes before the restore: 2\n$");
}

// Once a signal is ending the process, the open sequence writes nothing:
// otherwise it could put the port into input mode after the restore.
TEST(PortModeFromSignalDeathTest, NoInputModeOnceARestoreFromASignalBegan) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        RestorePortModeFromSignal();
        SetInputMode(0x378);
        std::fprintf(stderr, "writes after the restore: %zu\n", scripted::Writes().size());
        std::exit(0);  // NOLINT(concurrency-mt-unsafe): the death test's child ends
      },
      ::testing::ExitedWithCode(0), "writes after the restore: 0\n$");
}

}  // namespace
}  // namespace korvalinx
