/*
 * Maps 16-bit port addresses onto the listed parport devices: an address is matched as a listed
 * base plus the data, status, control or extended-control offset, and each device path gets one
 * ParportConnection, made on first use. Reads and writes resolve and act under mutex_, collecting
 * notices that are delivered only after the lock is released, once per device and problem.
 * readSlow stores a per-thread route for a successful read, while writes and read failures call
 * invalidateRoutes. When an address is not found, the listing is read again at most once per
 * kListingAgeMs.
 */
#include "port/parport/ParportIoSpace.h"

#include "port/PortRegisters.h"

namespace korvalinx {

// Each thread's last read route, tagged with the space and the generation it was made under.
thread_local ParportIoSpace::Route ParportIoSpace::route_;
std::atomic<std::uint64_t> ParportIoSpace::generation_{1};

ParportIoSpace::ParportIoSpace(ParportDevice& device, std::filesystem::path root)
    : device_(device), root_(std::move(root)) {
  // A route left by an earlier space at this same address means nothing.
  invalidateRoutes();
}

ParportIoSpace::~ParportIoSpace() {
  shutdown();
}

void ParportIoSpace::shutdown() {
  std::lock_guard lock(mutex_);
  for (auto& [path, connection] : connections_) connection->shutdown();
  invalidateRoutes();
}

std::uint8_t ParportIoSpace::readSlow(std::uint16_t address) {
  Notices notices;
  // 0xFF, as an empty bus reads, for an unmapped address, the extended control register, or a
  // device that will not open or fails.
  std::uint8_t result = 0xFF;
  {
    std::lock_guard lock(mutex_);
    const Target target = resolve(address);
    ParportConnection* connection = target.connection;
    if (connection != nullptr && target.reg != Register::ExtendedControl) {
      std::optional<ParportFault> fault;
      if (connection->open(fault)) {
        const ParportRegister reg = target.reg == Register::Data     ? ParportRegister::Data
                                    : target.reg == Register::Status ? ParportRegister::Status
                                                                     : ParportRegister::Control;
        // The driver gives control bits 0-3 only, so the direction bit last written is added:
        // after a write of 0x2C, a driver value of 0x0C reads as 0x2C.
        const std::uint8_t orBits =
            reg == ParportRegister::Control ? connection->controlReadBits() : 0;
        std::uint8_t value = 0;
        if (const int error = connection->read(reg, value)) {
          fault = connection->lose(error);
          // The descriptor was just closed, so no route may keep pointing at it.
          invalidateRoutes();
        } else {
          route_ = Route{this,    generation_.load(std::memory_order_acquire),
                         address, connection->fd(),
                         reg,     orBits};
          result = value | orBits;
        }
      }
      note(*connection, fault, notices);
    }
  }
  // Outside the lock: deliver takes mutex_ itself to copy notice_, and the callback then runs
  // unlocked.
  deliver(notices);
  return result;
}

void ParportIoSpace::write(std::int32_t port, std::uint8_t value) {
  const auto address = static_cast<std::uint16_t>(port);
  Notices notices;
  {
    std::lock_guard lock(mutex_);
    const Target target = resolve(address);
    if (ParportConnection* connection = target.connection) {
      std::optional<ParportFault> fault;
      switch (target.reg) {
        case Register::Data:
          fault = connection->writeData(value);
          break;
        case Register::Status:
          // Status is read-only: nothing is sent.
          break;
        case Register::Control:
          fault = connection->writeControl(value);
          break;
        case Register::ExtendedControl:
          fault = connection->writeExtendedControl(value);
          break;
      }
      // The descriptor or the direction bit may have changed.
      invalidateRoutes();
      note(*connection, fault, notices);
    }
  }
  deliver(notices);
}

std::optional<ParportIoSpace::Target> ParportIoSpace::find(std::uint16_t address) {
  static constexpr std::pair<std::uint16_t, Register> kOffsets[] = {
      {kDataRegisterOffset, Register::Data},
      {kStatusRegisterOffset, Register::Status},
      {kControlRegisterOffset, Register::Control},
      {kExtendedControlOffset, Register::ExtendedControl},
  };
  for (const auto& [offset, reg] : kOffsets) {
    // Subtraction wraps at 16 bits. For address 0x37A the data offset tries base 0x37A, the status
    // offset 0x379 and the control offset 0x378, which matches as Control when 0x378 is listed.
    const auto base = static_cast<std::uint16_t>(address - offset);
    for (const ParportEntry& entry : listing_) {
      if (entry.base != base) continue;
      // Keyed by device path: a device listed again under a new base keeps its connection, and
      // only its entry is updated.
      auto& connection = connections_[entry.devicePath];
      if (!connection) {
        connection = std::make_unique<ParportConnection>(device_, entry);
      } else {
        connection->setEntry(entry);
      }
      return Target{connection.get(), reg};
    }
  }
  return std::nullopt;
}

ParportIoSpace::Target ParportIoSpace::resolve(std::uint16_t address) {
  if (auto target = find(address)) return *target;
  const std::int64_t now = device_.nowMs();
  // Within kListingAgeMs of the last read the listing stands and the address stays unmapped;
  // before any read it is always read.
  if (listingReadAtMs_ && now - *listingReadAtMs_ < kListingAgeMs) return {};
  listing_ = ListParports(root_);
  listingReadAtMs_ = now;
  return find(address).value_or(Target{});
}

void ParportIoSpace::note(const ParportConnection& connection,
                          const std::optional<ParportFault>& fault, Notices& notices) {
  if (!fault) return;
  const ParportEntry& entry = connection.entry();
  // The same device path and problem give one notice only.
  if (!noticed_.emplace(entry.devicePath, fault->problem).second) return;
  const std::string group =
      fault->problem == ParportProblem::Denied ? device_.groupName(entry.devicePath) : "";
  notices.push_back(ParportProblemText(*fault, entry.devicePath, entry.base, group));
}

void ParportIoSpace::deliver(const Notices& notices) {
  if (notices.empty()) return;
  MessageFn notice;
  {
    std::lock_guard lock(mutex_);
    notice = notice_;
  }
  if (!notice) return;
  for (const std::string& text : notices) notice(text, kParportNoticeCaption);
}

void ParportIoSpace::setNoticeFn(MessageFn notice) {
  std::lock_guard lock(mutex_);
  notice_ = std::move(notice);
}

bool ParportIoSpace::anyListed() {
  std::lock_guard lock(mutex_);
  listing_ = ListParports(root_);
  listingReadAtMs_ = device_.nowMs();
  return !listing_.empty();
}

void ParportIoSpace::prepareSignalRestore(std::uint16_t base, ParportSignalRestore& restore) {
  std::lock_guard lock(mutex_);
  const Target target = resolve(base);
  // Only the base itself, resolving to the data register, selects a connection; a different
  // previous one is withdrawn first.
  ParportConnection* connection = target.reg == Register::Data ? target.connection : nullptr;
  if (signalRestoreConnection_ != nullptr && signalRestoreConnection_ != connection) {
    signalRestoreConnection_->publishTo(nullptr);
  }
  signalRestoreConnection_ = connection;
  if (connection != nullptr) connection->publishTo(&restore);
}

std::string ParportIoSpace::describe(std::uint16_t base) {
  std::lock_guard lock(mutex_);
  const Target target = resolve(base);
  if (target.connection == nullptr || target.reg != Register::Data) {
    return "no parallel port device for port base " + PortBaseText(base);
  }
  return target.connection->entry().devicePath + " (ppdev), port base " + PortBaseText(base);
}

}  // namespace korvalinx
