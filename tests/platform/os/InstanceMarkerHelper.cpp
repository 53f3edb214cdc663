// Takes the instance marker in a process of its own, for the marker tests.
//   try NAME             prints "held" or "busy" and ends
//   hold NAME            prints "held" or "busy", then lives until its input ends
//   hold-then-exec NAME  prints "held" or "busy", then replaces itself with "wait"
//   wait                 prints "waiting", then lives until its input ends
//   squat OWNER UID NAME binds and listens, as the user UID, on the address
//                        that the marker of NAME takes for the user OWNER;
//                        prints "squatting" (or "failed"), then lives until
//                        its input ends (needs root)
//   as UID MODE ...      becomes the user UID (needs root), then MODE
// Waiting is bounded, so a forgotten helper ends by itself.

#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/os/InstanceMarker.h"

namespace {

void waitForEndOfInput() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  char byte;
  while (poll(&input, 1, 60'000) > 0 && read(STDIN_FILENO, &byte, 1) > 0) {
  }
}

void say(const char* line) {
  std::fputs(line, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

bool report(bool held) {
  say(held ? "held" : "busy");
  return held;
}

bool becomeUser(uid_t uid) {
  return setgroups(0, nullptr) == 0 && setresgid(uid, uid, uid) == 0 &&
         setresuid(uid, uid, uid) == 0;
}

struct Address {
  sockaddr_un address{};
  socklen_t length = 0;
};

// The abstract address that the marker of `name` takes for the user `uid`,
// as the marker itself chooses it: a child that has become that user takes
// the marker and passes back the address its socket is bound to.
std::optional<Address> markerAddress(uid_t uid, const char* name) {
  int channel[2];
  if (pipe(channel) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    close(channel[0]);
    if (!becomeUser(uid) || !korvalinx::AcquireInstanceMarker(name)) _exit(1);
    for (int fd = 0; fd < 1024; ++fd) {
      Address bound;
      bound.length = sizeof bound.address;
      if (getsockname(fd, reinterpret_cast<sockaddr*>(&bound.address), &bound.length) == 0 &&
          bound.address.sun_family == AF_UNIX && bound.length > sizeof(sa_family_t) &&
          bound.address.sun_path[0] == '\0') {
        _exit(write(channel[1], &bound, sizeof bound) == sizeof bound ? 0 : 1);
      }
    }
    _exit(1);
  }
  close(channel[1]);
  Address bound;
  const ssize_t got = read(channel[0], &bound, sizeof bound);
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || got != sizeof bound) return std::nullopt;
  return bound;
}

// Binds and listens on the marker's address for `owner`, as `uid`.
bool squat(uid_t owner, uid_t uid, const char* name) {
  const std::optional<Address> bound = markerAddress(owner, name);
  if (!bound || !becomeUser(uid)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  return fd >= 0 &&
         bind(fd, reinterpret_cast<const sockaddr*>(&bound->address), bound->length) == 0 &&
         listen(fd, 16) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  if (argc > 3 && std::string(argv[1]) == "as") {
    if (!becomeUser(static_cast<uid_t>(std::strtoul(argv[2], nullptr, 10)))) return 4;
    first = 3;
  }
  const std::string mode = argc > first ? argv[first] : "";
  const int rest = argc - first - 1;
  if (mode == "wait") {
    // Said once the replacing program runs, so the marker's fate is settled.
    say("waiting");
    waitForEndOfInput();
    return 0;
  }
  if (mode == "squat" && rest == 3) {
    const bool squatting =
        squat(static_cast<uid_t>(std::strtoul(argv[first + 1], nullptr, 10)),
              static_cast<uid_t>(std::strtoul(argv[first + 2], nullptr, 10)), argv[first + 3]);
    say(squatting ? "squatting" : "failed");
    if (squatting) waitForEndOfInput();
    return 0;
  }
  if (rest != 1) return 2;
  const char* name = argv[first + 1];
  const bool held = report(korvalinx::AcquireInstanceMarker(name));
  if (mode == "try") return 0;
  if (mode == "hold") {
    if (held) waitForEndOfInput();
    return 0;
  }
  if (mode == "hold-then-exec") {
    char waitMode[] = "wait";
    char* const args[] = {argv[0], waitMode, nullptr};
    execv("/proc/self/exe", args);
    return 3;
  }
  return 2;
}
