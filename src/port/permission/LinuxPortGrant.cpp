/*
 * Implements PortGrant on Linux with direct system calls. It reads the process's ids and
 * capabilities through getauxval and libcap, replaces the environment, and lists ports and PCI
 * devices under root_. It also grants ports with ioperm, looks up the invoking user, and gives up
 * groups, ids and capabilities. Each step that can fail returns false and leaves its reason in
 * error_. grantPortAccess also records in lackedPrivilege_ whether the refusal was EPERM.
 */
#include "port/permission/LinuxPortGrant.h"

#include <grp.h>
#include <pwd.h>
#include <sys/auxv.h>
#include <sys/capability.h>
#include <sys/io.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "platform/os/ProgramPath.h"
#include "port/backends/HardwareAccess.h"
#include "port/parport/ParportListing.h"
#include "port/permission/DirectPorts.h"
#include "port/permission/PciIoDevices.h"
#include "port/permission/RealtimeLimit.h"

namespace korvalinx {

namespace {

std::string errnoText(int error) {
  return std::generic_category().message(error);
}

// True when the status file shows no permitted, effective or inheritable
// capability. Ambient ones cannot exist without permitted and inheritable.
bool holdsNoCapability(const std::filesystem::path& status) {
  std::ifstream in(status);
  if (!in) return true;  // the thread has ended meanwhile
  std::string line;
  int seen = 0;
  while (std::getline(in, line)) {
    // Each key is counted when found. A value with any digit other than 0, as in
    // "CapEff:\t0000000000000001", means a capability is held.
    for (std::string_view key : {"CapInh:", "CapPrm:", "CapEff:"}) {
      if (!line.starts_with(key)) continue;
      ++seen;
      if (line.find_first_not_of("0 \t", key.size()) != std::string::npos) return false;
    }
  }
  // If any of the three lines is missing, the file proves nothing, so the thread counts as holding
  // capabilities.
  return seen == 3;
}

}  // namespace

bool LinuxPortGrant::fail(const std::string& step, int error) {
  // Keeps "step: reason" in error_ and returns false, so a caller can return fail(...) directly.
  error_ = step + ": " + errnoText(error);
  return false;
}

ProcessIdentity LinuxPortGrant::identity() const {
  ProcessIdentity identity;
  // The kernel sets AT_SECURE for a start through set-id bits or file capabilities.
  identity.secureExecution = getauxval(AT_SECURE) != 0;
  identity.realUid = getuid();
  identity.effectiveUid = geteuid();
  identity.realGid = getgid();
  identity.effectiveGid = getegid();
  cap_t caps = cap_get_proc();
  if (caps == nullptr) {
    identity.holdsCapabilities = true;  // unknown: treated as privileged
  } else {
    cap_t none = cap_init();
    // A difference from the empty set counts as holding capabilities, and so does an empty set
    // that cannot be made.
    identity.holdsCapabilities = none == nullptr || cap_compare(caps, none) != 0;
    cap_free(none);
    cap_free(caps);
  }
  return identity;
}

std::vector<std::string> LinuxPortGrant::environment() const {
  std::vector<std::string> entries;
  // Copies environ into strings, so the caller can build the new environment from them before
  // clearenv empties the original.
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    entries.emplace_back(*entry);
  }
  return entries;
}

bool LinuxPortGrant::replaceEnvironment(const std::vector<std::string>& entries) {
  // The privileged start, before any thread exists.
  // NOLINTNEXTLINE(concurrency-mt-unsafe)
  if (clearenv() != 0) return fail("clearing the environment", errno);
  for (const std::string& entry : entries) {
    // Splits at the first '=', so "A=b=c" sets A to "b=c". An entry without '=' is skipped, and an
    // empty name makes setenv fail.
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos) continue;
    const std::string name = entry.substr(0, equals);
    // NOLINTNEXTLINE(concurrency-mt-unsafe): as above
    if (setenv(name.c_str(), entry.c_str() + equals + 1, 1) != 0) {
      return fail("setting " + name, errno);
    }
  }
  return true;
}

std::vector<uint16_t> LinuxPortGrant::listedPortBases() {
  std::vector<uint16_t> bases;
  // Keeps only the bases from ListParports under root_; the numbers and device paths are dropped.
  for (const ParportEntry& entry : ListParports(root_)) bases.push_back(entry.base);
  return bases;
}

std::vector<PciIoDevice> LinuxPortGrant::pciIoDevices() {
  return ListPciIoDevices(root_);
}

bool LinuxPortGrant::grantPortAccess(const std::vector<uint16_t>& ports) {
  const int error = GrantIoPorts(ports, [](unsigned from, unsigned count, bool on) {
    // ioperm reports through errno; the lambda turns that into the 0-or-errno form that
    // GrantIoPorts expects.
    return ioperm(from, count, on ? 1 : 0) == 0 ? 0 : errno;
  });
  if (error == 0) return true;
  // EPERM: CAP_SYS_RAWIO is missing. ENOSYS: the kernel has no port access
  // for programs at all (built without CONFIG_X86_IOPL_IOPERM).
  lackedPrivilege_ = error == EPERM;
  // error_ holds only the reason here, with no step name, and refusalText puts it in brackets.
  error_ = errnoText(error);
  return false;
}

void LinuxPortGrant::useDirectPortAccess(const std::vector<uint16_t>& ports) {
  UseDirectPortAccess(ports);
}

bool LinuxPortGrant::parportDeviceListed() {
  return ParportDeviceListed();
}

std::optional<UserAccount> LinuxPortGrant::lookUpUser(uint32_t uid) {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when there is no fixed limit. In that case 16384 is the first size, and the
  // size doubles on each ERANGE.
  std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
  passwd entry{};
  passwd* found = nullptr;
  while (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == ERANGE) {
    buffer.resize(buffer.size() * 2);
  }
  // Any other error, or an unknown uid, leaves found null.
  if (found == nullptr) return std::nullopt;
  // A null home becomes an empty string.
  return UserAccount{found->pw_name, found->pw_gid, found->pw_dir != nullptr ? found->pw_dir : ""};
}

bool LinuxPortGrant::setGroups(const std::optional<UserAccount>& account, uint32_t gid) {
  // Root for another user (sudo, pkexec), the first step of giving root up.
  RaiseRealtimeLimitForCapture();
  if (account) {
    // With an account, the process gets the user's supplementary groups from the group database
    // plus gid; without one, gid alone.
    if (initgroups(account->name.c_str(), gid) != 0) return fail("initgroups", errno);
    return true;
  }
  const gid_t only = gid;
  if (setgroups(1, &only) != 0) return fail("setgroups", errno);
  return true;
}

bool LinuxPortGrant::setGroupIds(uint32_t gid) {
  if (setresgid(gid, gid, gid) != 0) return fail("setresgid", errno);
  gid_t real = 0, effective = 0, saved = 0;
  // All three ids must read back as gid; otherwise the step fails with its own message.
  if (getresgid(&real, &effective, &saved) != 0) return fail("getresgid", errno);
  if (real != gid || effective != gid || saved != gid) {
    error_ = "the group ids did not change";
    return false;
  }
  return true;
}

bool LinuxPortGrant::setUserIds(uint32_t uid) {
  if (setresuid(uid, uid, uid) != 0) return fail("setresuid", errno);
  uid_t real = 0, effective = 0, saved = 0;
  // As for the groups: real, effective and saved uid must all read back as uid.
  if (getresuid(&real, &effective, &saved) != 0) return fail("getresuid", errno);
  if (real != uid || effective != uid || saved != uid) {
    error_ = "the user ids did not change";
    return false;
  }
  return true;
}

bool LinuxPortGrant::forbidNewPrivileges() {
  // Once set, this cannot be unset, and no later exec can gain privileges through set-id bits or
  // file capabilities.
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return fail("no-new-privileges", errno);
  return true;
}

bool LinuxPortGrant::dropCapabilities() {
  cap_t none = cap_init();  // all three sets empty
  // Reset here, so after this call lackedPrivilege_ no longer reports the grant's EPERM.
  lackedPrivilege_ = false;
  if (none == nullptr) {
    error_ = errnoText(errno);
    return false;
  }
  const int result = cap_set_proc(none);
  // errno is saved before cap_free, which may change it.
  const int error = errno;
  cap_free(none);
  if (result != 0) {
    error_ = errnoText(error);
    return false;
  }

  // Capabilities belong to threads, and only the calling thread's can be
  // changed: a thread started before this one dropped them keeps its own.
  std::error_code listError;
  // Every thread's status is read, because cap_set_proc changed only this thread's sets. If the
  // folder cannot be opened, listError is set and the loop runs no round.
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", listError)) {
    if (!holdsNoCapability(task.path() / "status")) {
      error_ = "another thread of the process still holds capabilities";
      return false;
    }
  }
  if (listError) {
    error_ = "the threads of the process cannot be checked: " + listError.message();
    return false;
  }
  return true;
}

std::string LinuxPortGrant::programPath() const {
  return ProgramPath();
}

}  // namespace korvalinx
