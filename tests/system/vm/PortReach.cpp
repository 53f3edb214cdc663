// Which I/O ports the threads of a running process can reach: every thread is
// stopped with ptrace, and in each, for each port, an "in al, dx" followed by
// a breakpoint is run in place of the code the thread would resume with. A
// read that ends at the breakpoint reached the port; one that ends in SIGSEGV
// (the general protection fault of a port outside the thread's grant) did
// not. Every register and code byte is put back and the threads go on as
// before. Needs the right to trace the process (root).
//
// usage: port_reach PID PORT...   (ports in C notation: 0x378)
// prints per thread and port:  TID PORT reached VALUE   or   TID PORT fault
// exit status 0 when every thread was probed, 1 otherwise.

#include <dirent.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/types.h>
#include <sys/user.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

namespace {

struct Thread {
  pid_t tid = 0;
  bool attached = false;
  int pendingSignal = 0;  // a signal that arrived while stopped, given back at detach
};

std::vector<pid_t> threadsOf(pid_t pid) {
  std::vector<pid_t> tids;
  const std::string folder = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return tids;
  // One thread reads the folder: readdir's shared state is not an issue here.
  while (const dirent* entry = readdir(dir)) {  // NOLINT(concurrency-mt-unsafe)
    if (entry->d_name[0] != '.') tids.push_back(static_cast<pid_t>(std::atoi(entry->d_name)));
  }
  closedir(dir);
  return tids;
}

bool isEventStop(int status) {
  return WIFSTOPPED(status) && (status >> 16) == PTRACE_EVENT_STOP;
}

// Stops the thread; true once it sits in a ptrace stop.
bool stop(Thread& thread) {
  if (ptrace(PTRACE_SEIZE, thread.tid, nullptr, nullptr) != 0) {
    std::fprintf(stderr, "port_reach: seize %d: %s\n", thread.tid,
                 std::generic_category().message(errno).c_str());
    return false;
  }
  thread.attached = true;
  if (ptrace(PTRACE_INTERRUPT, thread.tid, nullptr, nullptr) != 0) return false;
  for (;;) {
    int status = 0;
    if (waitpid(thread.tid, &status, __WALL) != thread.tid) return false;
    if (!WIFSTOPPED(status)) return false;  // the thread ended
    if (isEventStop(status)) return true;
    // A signal arrived first: keep it for later and wait for the interrupt.
    thread.pendingSignal = WSTOPSIG(status);
    if (ptrace(PTRACE_CONT, thread.tid, nullptr, nullptr) != 0) return false;
  }
}

enum class Outcome { Reached, Fault, Failed };

// Runs "in al, dx; int3" at `code` with dx = port. `regs` are the thread's
// registers at the stop, which the caller puts back.
Outcome readPort(Thread& thread, const user_regs_struct& regs, std::uintptr_t code,
                 std::uint16_t port, std::uint8_t& value) {
  user_regs_struct probe = regs;
  probe.rip = code;
  probe.rdx = port;
  probe.rax = 0;
  probe.orig_rax = static_cast<unsigned long long>(-1);  // no system call to restart
  if (ptrace(PTRACE_SETREGS, thread.tid, nullptr, &probe) != 0) return Outcome::Failed;
  if (ptrace(PTRACE_CONT, thread.tid, nullptr, nullptr) != 0) return Outcome::Failed;
  for (;;) {
    int status = 0;
    if (waitpid(thread.tid, &status, __WALL) != thread.tid || !WIFSTOPPED(status)) {
      return Outcome::Failed;
    }
    if (!isEventStop(status)) {
      const int signal = WSTOPSIG(status);
      user_regs_struct after{};
      if (ptrace(PTRACE_GETREGS, thread.tid, nullptr, &after) != 0) return Outcome::Failed;
      if (signal == SIGTRAP && after.rip == code + 2) {
        value = static_cast<std::uint8_t>(after.rax & 0xFF);
        return Outcome::Reached;
      }
      if (signal == SIGSEGV && after.rip == code) return Outcome::Fault;
      if (signal == SIGSEGV || signal == SIGTRAP || signal == SIGBUS || signal == SIGILL) {
        std::fprintf(stderr, "port_reach: %d: signal %d at %llx\n", thread.tid, signal,
                     static_cast<unsigned long long>(after.rip));
        return Outcome::Failed;
      }
      thread.pendingSignal = signal;  // someone else's signal: given back at detach
    }
    if (ptrace(PTRACE_CONT, thread.tid, nullptr, nullptr) != 0) return Outcome::Failed;
  }
}

bool probe(Thread& thread, const std::vector<std::uint16_t>& ports) {
  user_regs_struct saved{};
  if (ptrace(PTRACE_GETREGS, thread.tid, nullptr, &saved) != 0) return false;
  // An aligned word of the code the thread resumes with: on one page, and
  // executable.
  const std::uintptr_t code = saved.rip & ~std::uintptr_t{7};
  errno = 0;
  const long original = ptrace(PTRACE_PEEKTEXT, thread.tid, code, nullptr);
  if (errno != 0) return false;
  const long patched = static_cast<long>((static_cast<unsigned long>(original) & ~0xFFFFUL) |
                                         0xCCECUL);  // EC: in al, dx; CC: int3
  if (ptrace(PTRACE_POKETEXT, thread.tid, code, patched) != 0) return false;

  bool ok = true;
  for (const std::uint16_t port : ports) {
    std::uint8_t value = 0;
    switch (readPort(thread, saved, code, port, value)) {
      case Outcome::Reached:
        std::printf("%d 0x%x reached 0x%02x\n", thread.tid, port, value);
        break;
      case Outcome::Fault:
        std::printf("%d 0x%x fault\n", thread.tid, port);
        break;
      case Outcome::Failed:
        ok = false;
        break;
    }
    if (!ok) break;
  }
  if (ptrace(PTRACE_POKETEXT, thread.tid, code, original) != 0) ok = false;
  if (ptrace(PTRACE_SETREGS, thread.tid, nullptr, &saved) != 0) ok = false;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: port_reach PID PORT...\n");
    return 2;
  }
  const pid_t pid = static_cast<pid_t>(std::atoi(argv[1]));
  std::vector<std::uint16_t> ports;
  for (int i = 2; i < argc; ++i) {
    ports.push_back(static_cast<std::uint16_t>(std::strtoul(argv[i], nullptr, 0)));
  }

  // Every thread stops before any is probed: the patched code may be shared.
  std::vector<Thread> threads;
  for (const pid_t tid : threadsOf(pid)) threads.push_back(Thread{tid});
  bool ok = !threads.empty();
  for (Thread& thread : threads) {
    if (!ok) break;
    ok = stop(thread);
  }
  if (ok) {
    for (Thread& thread : threads) {
      if (!probe(thread, ports)) {
        std::fprintf(stderr, "port_reach: probing thread %d failed\n", thread.tid);
        ok = false;
        break;
      }
    }
  }
  for (Thread& thread : threads) {
    if (thread.attached) {
      // The signal to deliver on detach travels in ptrace's data pointer.
      ptrace(PTRACE_DETACH, thread.tid, nullptr,
             reinterpret_cast<void*>(  // NOLINT(performance-no-int-to-ptr)
                 static_cast<long>(thread.pendingSignal)));
    }
  }
  std::fflush(stdout);
  return ok ? 0 : 1;
}
