// Runs the real Linux grant in a process of its own and reports:
//   before none|some        whether any thread held a capability at the start
//   message CAPTION         once per message, followed by its text and a line "."
//   result N                the grant's result (for "drop": 0 dropped, 1 failed)
//   capabilities none|some  whether any thread still holds a capability
//   reach 0xNNN yes|no      after a granted "enable": whether an in
//                           instruction at that port, run by a thread started
//                           after the grant, went through (no: it faulted)
// Modes: "enable" runs EnablePortAccess, "drop" only the dropping of the
// capabilities; with "-with-thread" a second thread exists meanwhile.

#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "port/permission/LinuxPortGrant.h"
#include "port/permission/PortPermission.h"

namespace {

bool anyThreadHoldsCapabilities() {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line)) {
      if ((line.starts_with("CapPrm:") || line.starts_with("CapEff:") ||
           line.starts_with("CapInh:")) &&
          line.find_first_not_of("0 \t", 7) != std::string::npos) {
        return true;
      }
    }
  }
  return false;
}

// Whether a thread started now may execute an in instruction at `port`: run
// in a child process, which a fault ends without ending the probe.
bool reaches(std::uint16_t port) {
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    std::thread reader([port] {
      std::uint8_t value;
      __asm__ __volatile__("inb %w1, %b0" : "=a"(value) : "Nd"(port));
      (void)value;
    });
    reader.join();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

const char* someOrNone(bool some) {
  return some ? "some" : "none";
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const bool withThread = mode.ends_with("-with-thread");
  std::printf("before %s\n", someOrNone(anyThreadHoldsCapabilities()));

  std::mutex mutex;
  std::condition_variable released;
  bool done = false;
  std::thread other;
  if (withThread) {
    other = std::thread([&] {
      std::unique_lock lock(mutex);
      released.wait(lock, [&] { return done; });
    });
  }

  int result = 2;
  if (mode.starts_with("enable")) {
    result = korvalinx::EnablePortAccess([](const std::string& text, const std::string& caption) {
      std::printf("message %s\n%s\n.\n", caption.c_str(), text.c_str());
    });
  } else if (mode.starts_with("drop")) {
    korvalinx::LinuxPortGrant grant;
    result = grant.dropCapabilities() ? 0 : 1;
    if (result != 0) std::printf("error %s\n", grant.errorText().c_str());
  }
  std::printf("result %d\n", result);
  if (mode.starts_with("enable") && result == 0 &&
      korvalinx::PortAccessInUse(0x378).starts_with("direct")) {
    // The registers of 0x378, and what the program must never reach: the PCI
    // configuration address, the POST code port, the keyboard controller.
    for (const std::uint16_t port : {0x378, 0x37A, 0x77A, 0xCF8, 0x80, 0x60}) {
      std::printf("reach 0x%X %s\n", port, reaches(port) ? "yes" : "no");
    }
  }
  std::printf("capabilities %s\n", someOrNone(anyThreadHoldsCapabilities()));

  if (withThread) {
    {
      std::lock_guard lock(mutex);
      done = true;
    }
    released.notify_one();
    other.join();
  }
  return 0;
}
