// The marker is a Unix socket bound to a name in the abstract namespace: at
// most one socket can hold a name, and the kernel frees the name when the last
// descriptor of the socket is closed, which at the latest is the process's end.
// The descriptor is close-on-exec, so programs started from here (an editor
// showing the help) do not keep the name taken after this process has ended.
//
// One instance per user: the name holds the user id. The abstract namespace
// has no permissions, though, so any user can bind the name meant for another
// and would, if a taken name were enough, keep that user from the program
// without a word. So the holder listens, and a start that finds the name taken
// connects and asks the kernel whose socket it reached (SO_PEERCRED, the
// credentials the holder had when it began to listen, which no process can
// forge). Only a holder with this process's user id holds the start back;
// any other holder, or one that does not answer, leaves the start unguarded.
// The worst another user can do is let this user run two copies.
//
// A connection is never accepted: it waits in the holder's queue until the
// holder ends. A queue full of them (thousands of starts during one run) also
// leaves the start unguarded.

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/os/InstanceMarker.h"

namespace korvalinx {

namespace {

constexpr char kPrefix[] = "korvalinx-instance-";

// The abstract address: a zero byte, then the prefix, the user id and the
// name. A key too long for the address keeps its head and gets a hash of the
// whole key, so that different long names still give different addresses.
std::string abstractAddress(const std::string& name, uid_t uid) {
  constexpr std::size_t kRoom = sizeof(sockaddr_un::sun_path) - 1 - (sizeof(kPrefix) - 1);
  const std::string key = std::to_string(uid) + "-" + name;
  std::string address(1, '\0');
  address += kPrefix;
  if (key.size() <= kRoom) return address + key;
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : key) {
    hash = (hash ^ c) * 1099511628211ull;
  }
  char hex[18];
  std::snprintf(hex, sizeof hex, "-%016llx", static_cast<unsigned long long>(hash));
  return address + key.substr(0, kRoom - (sizeof hex - 1)) + hex;
}

class Socket {
 public:
  explicit Socket(int type) : fd_(socket(AF_UNIX, type | SOCK_CLOEXEC, 0)) {}
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }
  // Keeps the descriptor open for the rest of the process.
  void keep() { fd_ = -1; }

 private:
  int fd_;
};

// True when the socket that holds `address` belongs to the user `uid`. A
// holder that has bound the name but not yet begun to listen (a copy started
// at the same moment) is given a few milliseconds.
bool heldBy(const sockaddr_un& address, socklen_t length, uid_t uid) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    const Socket probe(SOCK_STREAM | SOCK_NONBLOCK);
    if (probe.fd() < 0) return false;
    if (connect(probe.fd(), reinterpret_cast<const sockaddr*>(&address), length) == 0) {
      ucred holder{};
      socklen_t size = sizeof holder;
      return getsockopt(probe.fd(), SOL_SOCKET, SO_PEERCRED, &holder, &size) == 0 &&
             size == sizeof holder && holder.uid == uid;
    }
    if (errno != ECONNREFUSED) return false;
    usleep(1000);
  }
  return false;
}

}  // namespace

bool AcquireInstanceMarker(const std::string& name) {
  // An empty name names nothing: like an unnamed mutex, it guards nothing.
  if (name.empty()) return true;

  Socket marker(SOCK_STREAM);
  if (marker.fd() < 0) return true;

  const uid_t uid = geteuid();
  const std::string address = abstractAddress(name, uid);
  sockaddr_un socketAddress{};
  socketAddress.sun_family = AF_UNIX;
  std::memcpy(socketAddress.sun_path, address.data(), address.size());
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + address.size());

  if (bind(marker.fd(), reinterpret_cast<const sockaddr*>(&socketAddress), length) == 0) {
    // Listening makes the holder's credentials known to the next start.
    if (listen(marker.fd(), SOMAXCONN) == 0) marker.keep();
    return true;
  }
  if (errno != EADDRINUSE) return true;
  return !heldBy(socketAddress, length, uid);
}

}  // namespace korvalinx
