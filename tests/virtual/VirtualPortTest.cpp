#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "core/MonotonicClock.h"
#include "port/Port.h"
#include "port/PortClock.h"
#include "port/PortRestoreFromSignal.h"
#include "port/virtual/ReadPacer.h"
#include "port/virtual/SignalGenerator.h"
#include "port/virtual/VirtualPort.h"

namespace korvalinx {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

int64_t Ns(Clock::duration d) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
}

constexpr int32_t kBase = 0x378;

class VirtualPortTest : public ::testing::Test {
 protected:
  void SetUp() override { UsePortBase(kBase); }
  void TearDown() override { UsePortBase(kBase); }
};

TEST_F(VirtualPortTest, RegistersReadBackWhatWasWritten) {
  EXPECT_EQ(ReadPort(0x1234), 0xFF);  // nothing written there
  struct Case {
    int32_t writeAt, readAt;
    uint8_t value;
  };
  for (const Case c :
       {Case{0x37A, 0x37A, 0x20}, Case{0x77A, 0x77A, 0x00}, Case{0x0000, 0x0000, 0x5A},
        Case{0xFFFF, 0xFFFF, 0xA5}, Case{0x10401, 0x0401, 0x33},  // low 16 bits only
        Case{0x0402, 0x30402, 0x44}}) {
    WritePort(c.writeAt, c.value);
    EXPECT_EQ(ReadPort(c.readAt), c.value) << std::hex << c.writeAt;
  }
  EXPECT_EQ(ReadPort(0x0401), 0x33);  // a later write elsewhere leaves it alone
}

// The restore from a signal handler: the prepared port's two mode registers
// back to 0, whatever base the window shows by then.
TEST_F(VirtualPortTest, ARestoreFromASignalPutsThePreparedPortBack) {
  for (const int32_t base : {0x278, 0x3BC}) {
    WritePort(base + 0x402, 0x20);
    WritePort(base + 2, 0x20);
  }
  PreparePortRestore(0x278);
  UsePortBase(0x3BC);
  RestorePortFromSignal();
  EXPECT_EQ(ReadPort(0x67A), 0x00);
  EXPECT_EQ(ReadPort(0x27A), 0x00);
  EXPECT_EQ(ReadPort(0x7BE), 0x20);
  EXPECT_EQ(ReadPort(0x3BE), 0x20);
}

TEST_F(VirtualPortTest, DataRegisterCarriesTheGeneratorAtAnyBase) {
  WritePort(0x378, 0x00);
  WritePort(0x2345, 0x00);
  for (const int32_t base : {0x378, 0x278, 0x3BC, 0xFFFF, 0x12345}) {
    SCOPED_TRACE(base);
    UsePortBase(base);
    WritePort(base, 0x00);  // what is written to the data register is not read back
    int64_t previous = -1;
    for (int i = 0; i < 3'000; ++i) {
      const uint8_t lines = ReadPort(base);
      const int64_t t = demo::LastReadSignalNs();
      ASSERT_EQ(lines, demo::DemoLines(t)) << "read " << i;
      ASSERT_GT(t, previous);
      previous = t;
    }
  }
  // The old data register is a plain register again.
  UsePortBase(0x278);
  EXPECT_EQ(ReadPort(0x378), 0x00);
}

// After a pause longer than any hold-up of a loop, the instant that a read
// stands for is the clock's again.
TEST_F(VirtualPortTest, SignalTimeIsTheClockSinceTheStart) {
  const auto pause = std::chrono::nanoseconds(demo::ReadPacing::kPauseNs) + 1ms;
  std::this_thread::sleep_for(pause);
  const auto before1 = Clock::now();
  (void)ReadPort(kBase);
  const auto after1 = Clock::now();
  const int64_t t1 = demo::LastReadSignalNs();
  std::this_thread::sleep_for(pause);
  const auto before2 = Clock::now();
  (void)ReadPort(kBase);
  const auto after2 = Clock::now();
  const int64_t t2 = demo::LastReadSignalNs();
  EXPECT_GE(t1, 0);
  EXPECT_GE(t2 - t1, Ns(before2 - after1));
  EXPECT_LE(t2 - t1, Ns(after2 - before1));
}

TEST_F(VirtualPortTest, ReadsTakeAtLeastTheTimeOfARealPortRead) {
  // After a pause the reads owe nothing, so this is a plain lower bound.
  std::this_thread::sleep_for(1ms);
  const auto start = Clock::now();
  for (int i = 0; i < 10'000; ++i) (void)ReadPort(kBase);
  EXPECT_GE(Ns(Clock::now() - start), 10'000 * 666.6);
}

// A capture handed to another thread: its reads owe nothing for the time
// since the last read on this thread, and stand for evenly spaced instants.
TEST_F(VirtualPortTest, ReadsOnAnotherThreadStartAfreshAndStayEvenlySpaced) {
  for (int i = 0; i < 1'000; ++i) (void)ReadPort(kBase);
  int64_t elapsedNs = 0;
  std::vector<int64_t> instants;
  std::thread worker([&] {
    const auto start = Clock::now();
    for (int i = 0; i < 10'000; ++i) {
      (void)ReadPort(kBase);
      instants.push_back(demo::LastReadSignalNs());
    }
    elapsedNs = Ns(Clock::now() - start);
  });
  worker.join();
  EXPECT_GE(elapsedNs, 10'000 * 666.6);
  for (size_t k = 1; k < instants.size(); ++k) {
    ASSERT_NEAR(instants[k] - instants[0], k * 666.6, 1.0) << "read " << k;
  }
}

// The demo's calibration clock: a loop of reads timed with it measures the
// instants that the reads stand for, one read's time each, and not the time
// that the thread spent on them; a sleep inside the loop (the thread kept
// from its reads, as a busy machine keeps it) does not count. After a pause
// the instants are the clock's again, from the first read on, so the time
// between the look at the port clock and that read counts too: however long
// the machine took over it, which only the wall clock around the two can
// bound. The pacer's own rules (ReadPacerTest) are checked with a scripted
// clock; this checks the port's use of them with the real one.
TEST_F(VirtualPortTest, ThePortClockTimesReadsByTheInstantsTheyStandFor) {
  constexpr int kReads = 100'000;
  constexpr double kReadNs = 666.6;
  constexpr double kNominalNs = kReads * kReadNs;
  std::this_thread::sleep_for(60ms);  // longer than any hold-up: a fresh start
  const int64_t afterPause = MonotonicNowNs();
  int readsSincePause = 0;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "after a pause" : "right after other reads");
    const int64_t before = MonotonicNowNs();
    if (run == 1) {
      (void)ReadPort(kBase);  // the clock is looked at just after a read
      ++readsSincePause;
    }
    const int64_t t0 = PortClockNs();
    (void)ReadPort(kBase);
    const int64_t afterFirst = MonotonicNowNs();
    int64_t sleptNs = 0;
    for (int i = 1; i < kReads; ++i) {
      if (i == kReads / 2) {
        const int64_t start = MonotonicNowNs();
        std::this_thread::sleep_for(5ms);
        sleptNs = MonotonicNowNs() - start;
      }
      (void)ReadPort(kBase);
    }
    const int64_t t1 = PortClockNs();
    const int64_t end = MonotonicNowNs();
    const auto measured = static_cast<double>(t1 - t0);

    // The instants never run ahead of the reads: at least the nominal time.
    EXPECT_GE(measured, kNominalNs - 2.0);
    // A sleep that outlasted a pause (a loaded machine) starts the instants
    // afresh at the clock, and so does a thread kept from its reads for
    // longer than the pacer pays back. Each shows in the loop's wall time,
    // which otherwise exceeds the nominal time by the sleep and small change.
    const bool heldUpForAPause =
        sleptNs >= demo::ReadPacing::kPauseNs ||
        static_cast<double>(end - before) >= kNominalNs + demo::ReadPacing::kPauseNs;
    if (heldUpForAPause) {
      // Then the instants may catch up with the clock, which they had
      // followed since the pause, a read's time per read: t0 is no earlier
      // than that, t1 no later than the clock.
      EXPECT_LE(measured, static_cast<double>(end - afterPause) - readsSincePause * kReadNs + 2.0);
    } else if (run == 0) {
      // Up to the time between the look at the clock and the first read.
      EXPECT_LE(measured, kNominalNs + static_cast<double>(afterFirst - before) + 2.0);
    } else {
      EXPECT_NEAR(measured, kNominalNs, 2.0);
    }
    readsSincePause += kReads;
  }
}

}  // namespace
}  // namespace korvalinx
