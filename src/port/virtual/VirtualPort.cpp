// The demo's virtual parallel port: a 64 KiB register file whose data
// register carries the signal generator's eight lines. Every read takes the
// time of a real port read, so the calibration measures a true time base and
// the times and frequencies that the analyser shows are those of the
// generated signals.

#include "port/virtual/VirtualPort.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>

#include "core/MonotonicClock.h"
#include "port/Port.h"
#include "port/PortClock.h"
#include "port/PortMode.h"
#include "port/PortRestoreFromSignal.h"
#include "port/virtual/ReadPacer.h"
#include "port/virtual/SignalGenerator.h"

namespace korvalinx {
namespace {

// The monotonic clock costs no system call per read (MonotonicClock.h).
// The thread's own counts take a few system calls; the pacer asks for them
// only when a loop of reads was interrupted or has ended.
struct SteadyClock {
  static int64_t NowNs() { return MonotonicNowNs(); }
  static demo::ThreadUse Thread() {
    demo::ThreadUse use;
    use.thread = static_cast<uintptr_t>(::gettid());  // not soon reused, unlike a thread's address
    // The thread's processor clock is brought up to date when it is read;
    // getrusage alone would give the time as of the last scheduler tick.
    timespec cpu{};
    rusage r{};
    if (::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu) == 0 &&
        ::getrusage(RUSAGE_THREAD, &r) == 0) {
      use.cpuNs = static_cast<int64_t>(cpu.tv_sec) * 1'000'000'000 + cpu.tv_nsec;
      use.blocks = r.ru_nvcsw;
    } else {
      use.cpuNs = NowNs();  // unknown: as if the thread had run all the time
    }
    return use;
  }
};

// Signal time 0: when the program started.
const int64_t startNs = SteadyClock::NowNs();

std::array<uint8_t, 0x10000> registers = [] {
  std::array<uint8_t, 0x10000> r{};
  r.fill(0xFF);  // an address nothing was written to reads as a floating bus
  return r;
}();

demo::ReadPacer<SteadyClock> pacer;

// Where the generator's lines are read: the program's port base. Written by
// the window's thread, read by the capture's: relaxed, it carries nothing else.
std::atomic<uint16_t> dataRegister{0x378};

std::atomic<bool> restorePrepared{false};
std::atomic<int32_t> restoreBase{0};

}  // namespace

uint8_t ReadPort(int32_t port) {
  const auto address = static_cast<uint16_t>(port);
  const uint16_t data = dataRegister.load(std::memory_order_relaxed);
  return pacer.Read([address, data](int64_t nowNs) -> uint8_t {
    return address == data ? demo::DemoLines(nowNs - startNs) : registers[address];
  });
}

void UsePortBase(int32_t base) {
  dataRegister.store(static_cast<uint16_t>(base), std::memory_order_relaxed);
}

void WritePort(int32_t port, uint8_t value) {
  registers[static_cast<uint16_t>(port)] = value;
}

void PreparePortRestore(int32_t base) {
  restoreBase = base;
  restorePrepared = true;
}

// Two stores into the register file: the process ends right after them.
void RestorePortFromSignal() {
  if (!restorePrepared) return;
  const int32_t base = restoreBase;
  registers[static_cast<uint16_t>(base + kExtendedControlOffset)] = 0x00;
  registers[static_cast<uint16_t>(base + kControlRegisterOffset)] = 0x00;
}

// The demo's reads are its clock: a calibration timed with it measures the
// time its reads stand for, however the machine held the thread up.
int64_t PortClockNs() {
  return pacer.NextReadNs();
}

int64_t demo::LastReadSignalNs() {
  return pacer.LastReadNs() - startNs;
}

}  // namespace korvalinx
