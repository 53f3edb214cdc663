#pragma once
// The writes that put a port into input mode never overlap the restore that
// a signal handler makes before the signal ends the process. Were they to,
// a restore on one thread could be followed, in the moment before the
// process ends, by an input-mode write on another, and the port would stay
// in input mode.
//
// A section of such writes (InputModeWrites) holds SIGTERM, SIGINT and
// SIGHUP off its own thread while it runs, so no restore ever waits for the
// thread it runs on. The handler's restore first shuts out every section
// that has not begun, then waits for those under way on other threads; the
// two sides store, then load the other's flag (both sequentially
// consistent), so at least one of them sees the other: either the section
// writes nothing, or the handler waits for it to end.
//
// Header only: the port's mode sequences and the parport device's late
// replay of them use it from two libraries.

#include <atomic>
#include <ctime>

#if defined(__unix__)
#include <signal.h>
#endif

namespace korvalinx {

namespace input_mode_writes {

inline std::atomic<int> underWay{0};
inline std::atomic<bool> shutOut{false};

#if defined(__unix__)
inline sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  return set;
}
#endif

}  // namespace input_mode_writes

class InputModeWrites {
 public:
  InputModeWrites() {
#if defined(__unix__)
    const sigset_t ending = input_mode_writes::EndingSignals();
    pthread_sigmask(SIG_BLOCK, &ending, &saved_);
#endif
    input_mode_writes::underWay.fetch_add(1);
    allowed_ = !input_mode_writes::shutOut.load();
  }
  ~InputModeWrites() {
    input_mode_writes::underWay.fetch_sub(1);
#if defined(__unix__)
    pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
#endif
  }
  InputModeWrites(const InputModeWrites&) = delete;
  InputModeWrites& operator=(const InputModeWrites&) = delete;

  // False once a signal is ending the process: write nothing then.
  bool allowed() const {
    return allowed_;
  }

 private:
  bool allowed_ = false;
#if defined(__unix__)
  sigset_t saved_{};
#endif
};

// In a signal handler that ends the process (async-signal-safe): no section
// begins from now on, and those under way on other threads end first. The
// wait is bounded (two seconds: a parport device's open and claim take at
// most a few tenths), so that a section held up by what the handler's own
// thread holds cannot keep the process from ending.
inline void ShutOutInputModeWrites() {
  input_mode_writes::shutOut.store(true);
  for (int ms = 0; ms < 2000 && input_mode_writes::underWay.load() > 0; ++ms) {
#if defined(__unix__)
    timespec step{0, 1'000'000};
    nanosleep(&step, nullptr);
#endif
  }
}

}  // namespace korvalinx
