#pragma once
// What a signal handler needs to put a parport device back into standard
// mode: the descriptor of the device that holds the port in input mode, kept
// where the handler reads it without a lock. The connection publishes its
// descriptor when it has opened and claimed the device, and withdraws it
// before it closes it.
//
// The handler's restore is the driver's calls of the program's own restore
// (ParportConnection.h) without the release and the close, which the
// process's end does: PPSETMODE compat, the control lines 0, the data lines
// forward. Each is an ioctl, an async-signal-safe system call.
//
// A descriptor must not be closed while the handler may use it: its number
// could name another file by the time of the ioctl. So the handler marks the
// restore begun, then reads the descriptor; a close withdraws it, then asks
// whether a restore has begun. Both sequentially consistent: either the
// handler finds no descriptor, or the close is told to leave it open (the
// process is ending by that signal anyway).
//
// Trivially destructible: a handler may still read it while static objects
// are destroyed.

#include <atomic>

#include "port/parport/ParportDevice.h"

namespace korvalinx {

class ParportSignalRestore {
 public:
  // `fd` of `device` (open and claimed) is the one to restore. The device
  // object must outlive every handler that may run.
  void publish(ParportDevice& device, int fd) {
    device_.store(&device);
    fd_.store(fd);
  }

  // `fd` is about to be closed. False when a restore has begun: then it
  // stays open.
  bool withdraw(int fd) {
    int published = fd;
    fd_.compare_exchange_strong(published, -1);
    return !begun_.load();
  }

  // Async-signal-safe; also from several handlers at once.
  void restore() {
    begun_.store(true);
    const int fd = fd_.load();
    ParportDevice* device = device_.load();
    if (fd < 0 || device == nullptr) return;
    device->setMode(fd, ParportMode::Compat);
    device->write(fd, ParportRegister::Control, 0x00);
    device->setDataReverse(fd, false);
  }

 private:
  std::atomic<ParportDevice*> device_{nullptr};
  std::atomic<int> fd_{-1};
  std::atomic<bool> begun_{false};
};

}  // namespace korvalinx
