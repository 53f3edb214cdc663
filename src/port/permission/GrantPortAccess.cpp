/*
 * Runs the privileged start of the real-port program against a PortGrant, which makes every system
 * call. The order is fixed. First the environment is cut while the process is still privileged.
 * Then the port grant is tried while the process still holds its rights. Only after that are
 * groups, group ids, user ids, capabilities and new privileges given up, and any failure among
 * these ends the run at once. The refusal is shown only after every privileged step has succeeded.
 */
#include "port/permission/GrantPortAccess.h"

#include <optional>
#include <string_view>
#include <vector>

#include "port/permission/DirectPorts.h"
#include "port/permission/ProcessIdentity.h"
#include "port/permission/SafeEnvironment.h"

namespace korvalinx {

namespace {

bool needsQuoting(std::string_view path) {
  // An empty path is quoted, as '', so that it stays one argument.
  if (path.empty()) return true;
  for (char c : path) {
    // The shell never splits or expands letters, digits or these marks, so a path made only of
    // them is left bare.
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '.' || c == '_' || c == '-' || c == '+' || c == ',' ||
                       c == ':' || c == '@' || c == '%';
    if (!plain) return true;
  }
  return false;
}

std::string shellQuoted(std::string_view path) {
  if (!needsQuoting(path)) return std::string(path);
  std::string quoted = "'";
  for (char c : path) {
    if (c == '\'') {
      // A single quote cannot appear inside single quotes. It closes the quote, adds an escaped
      // quote and reopens, so "it's" becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace

std::string SetcapCommand(const std::string& programPath) {
  // Without a known path, name the program so the command is still readable.
  return "setcap cap_sys_rawio+ep " +
         (programPath.empty() ? std::string("/path/to/korvalinx") : shellQuoted(programPath));
}

namespace {

std::string refusalText(const PortGrant& system) {
  const std::string device =
      "Korvalinx found no parallel port that it may use.\n\n"
      "The kernel's parport device lets the members of its group use a port "
      "without any special rights. Load its driver and join the group:\n\n"
      "    sudo modprobe ppdev    (and parport_pc for a port of the PC itself)\n"
      "    sudo adduser $USER lp    (then log in again)\n\n";
  // EPERM from the grant means only the privilege was missing, so an administrator's setcap can
  // help. Any other error means the kernel offers no direct access.
  if (system.lackedPrivilege()) {
    return device +
           "For the highest sample rate an administrator can instead give this program "
           "direct access to the parallel ports' registers:\n\n    " +
           SetcapCommand(system.programPath()) +
           "\n\n(Direct access was refused: " + system.errorText() + ".)";
  }
  return device + "This kernel gives programs no direct port access (" + system.errorText() +
         "). korvalinx-demo runs without a port.";
}

// A privileged step failed: nothing more may run, the toolkit least of all.
int endAtOnce(const PortGrant& system, const MessageFn& show) {
  show("Korvalinx could not give up its privileges (" + system.errorText() +
           "), so it does not run.",
       kPermissionCaption);
  return kPortAccessEndAtOnce;
}

}  // namespace

int GrantPortAccess(PortGrant& system, const MessageFn& show) {
  const ProcessIdentity identity = system.identity();
  const bool privileged = RunsPrivileged(identity);

  std::optional<InvokingUser> user;
  std::optional<UserAccount> account;
  if (privileged) {
    const std::vector<std::string> environment = system.environment();
    user = FindInvokingUser(identity, environment);
    std::optional<UserEnvironment> userEnvironment;
    // The account is looked up only when root runs for another user. It supplies the group when
    // none is known yet, and the home and name for the environment.
    if (user && user->fromRoot) {
      account = system.lookUpUser(user->uid);
      // The ids cannot be dropped without a group id, so a missing account ends the run before
      // anything else changes.
      if (!user->gid) {
        if (!account) {
          show("Korvalinx could not give up its privileges (the user " + std::to_string(user->uid) +
                   " who started it is not in the password database), so it does not run.",
               kPermissionCaption);
          return kPortAccessEndAtOnce;
        }
        user->gid = account->gid;
      }
      // With no account, the home stays empty and the name comes from the hint.
      userEnvironment = account ? UserEnvironment{account->home, account->name}
                                : UserEnvironment{"", user->nameHint};
    }
    // The environment is replaced before any later step runs; if it cannot be replaced, the run
    // ends.
    if (!system.replaceEnvironment(SafeEnvironment(environment, userEnvironment))) {
      return endAtOnce(system, show);
    }
  }

  // The registers of the parallel-port hardware that the kernel shows, and
  // of the PC's standard ports: never a base that the user's settings or
  // fields name, which could be any device's.
  const std::vector<uint16_t> ports =
      ParallelPortRegisters(system.listedPortBases(), system.pciIoDevices());

  std::optional<std::string> refusal;
  // This is asked while still privileged, because after the capabilities are dropped below, ioperm
  // would be refused.
  if (system.grantPortAccess(ports)) {
    system.useDirectPortAccess(ports);
  } else if (!system.parportDeviceListed()) {
    refusal = refusalText(system);
  }

  if (privileged) {
    if (user) {
      // Groups come before group ids, and group ids before user ids. Once the user ids are no
      // longer root, setgroups and setresgid would be refused.
      if (user->fromRoot && !system.setGroups(account, *user->gid)) return endAtOnce(system, show);
      if (!system.setGroupIds(*user->gid)) return endAtOnce(system, show);
      if (!system.setUserIds(user->uid)) return endAtOnce(system, show);
    }
    // This also runs when no invoking user was found, as for root started by root, which keeps its
    // ids but loses every capability.
    if (!system.dropCapabilities()) return endAtOnce(system, show);
    if (!system.forbidNewPrivileges()) return endAtOnce(system, show);
  }

  // Shown only now, after every privileged step has passed.
  if (refusal) {
    show(*refusal, kPermissionCaption);
    return kPortAccessRefused;
  }
  return kPortAccessGranted;
}

}  // namespace korvalinx
