#pragma once

#include <filesystem>
#include <string>
#include <utility>

#include "port/permission/PortGrant.h"

namespace korvalinx {

// The real system on Linux/x86: the parallel ports and PCI devices are read
// from procfs and sysfs under `root` ("/", a fixture folder in tests); ioperm
// opens the given ports, and no other, to the calling thread and to the
// threads and processes it starts afterwards (the kernel's I/O bitmap covers
// all 65536 ports, so base + 0x402 is reachable too); the credential calls
// change the ids and groups, each checked afterwards; libcap clears the
// thread's capability sets, and every thread of the process is checked to
// hold none.
class LinuxPortGrant final : public PortGrant {
 public:
  explicit LinuxPortGrant(std::filesystem::path root = "/") : root_(std::move(root)) {}

  ProcessIdentity identity() const override;
  std::vector<std::string> environment() const override;
  bool replaceEnvironment(const std::vector<std::string>& entries) override;
  std::vector<uint16_t> listedPortBases() override;
  std::vector<PciIoDevice> pciIoDevices() override;
  bool grantPortAccess(const std::vector<uint16_t>& ports) override;
  void useDirectPortAccess(const std::vector<uint16_t>& ports) override;
  bool parportDeviceListed() override;
  std::optional<UserAccount> lookUpUser(uint32_t uid) override;
  bool setGroups(const std::optional<UserAccount>& account, uint32_t gid) override;
  bool setGroupIds(uint32_t gid) override;
  bool setUserIds(uint32_t uid) override;
  bool dropCapabilities() override;
  bool forbidNewPrivileges() override;
  std::string errorText() const override { return error_; }
  bool lackedPrivilege() const override { return lackedPrivilege_; }
  std::string programPath() const override;

 private:
  bool fail(const std::string& step, int error);

  std::filesystem::path root_;
  std::string error_;
  bool lackedPrivilege_ = false;
};

}  // namespace korvalinx
