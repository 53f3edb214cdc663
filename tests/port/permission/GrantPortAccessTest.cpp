// The Linux start-up's decisions against a fake system: which steps run, in
// which order, for each way the program can be started, and what a failure of
// each step leads to.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "port/backends/PortGate.h"
#include "port/permission/DeferredMessages.h"
#include "port/permission/DirectPorts.h"
#include "port/permission/GrantPortAccess.h"

namespace korvalinx {
namespace {

using Steps = std::vector<std::string>;

class FakePortGrant final : public PortGrant {
 public:
  ProcessIdentity ids;
  std::vector<std::string> env;
  bool grantGiven = true;
  bool privilegeMissing = true;  // else: no port access on this system at all
  bool deviceListed = true;
  std::vector<uint16_t> listedBases;
  std::vector<PciIoDevice> pciDevices;
  std::vector<uint16_t> askedPorts, directPorts;
  std::map<uint32_t, UserAccount> accounts;
  std::string failingStep;  // the step that fails, by its name in `steps`
  Steps steps;
  std::vector<std::string> newEnvironment;
  std::optional<UserAccount> groupsAccount;
  uint32_t groupsGid = 0, groupIds = 0, userIds = 0;

  ProcessIdentity identity() const override { return ids; }
  std::vector<std::string> environment() const override { return env; }
  bool replaceEnvironment(const std::vector<std::string>& entries) override {
    newEnvironment = entries;
    return step("environment");
  }
  std::vector<uint16_t> listedPortBases() override { return listedBases; }
  std::vector<PciIoDevice> pciIoDevices() override { return pciDevices; }
  bool grantPortAccess(const std::vector<uint16_t>& ports) override {
    steps.push_back("ioperm");
    askedPorts = ports;
    return grantGiven;
  }
  void useDirectPortAccess(const std::vector<uint16_t>& ports) override {
    steps.push_back("direct");
    directPorts = ports;
  }
  bool parportDeviceListed() override {
    steps.push_back("listed");
    return deviceListed;
  }
  std::optional<UserAccount> lookUpUser(uint32_t uid) override {
    steps.push_back("lookup");
    const auto found = accounts.find(uid);
    if (found == accounts.end()) return std::nullopt;
    return found->second;
  }
  bool setGroups(const std::optional<UserAccount>& account, uint32_t gid) override {
    groupsAccount = account;
    groupsGid = gid;
    return step("groups");
  }
  bool setGroupIds(uint32_t gid) override {
    groupIds = gid;
    return step("gid");
  }
  bool setUserIds(uint32_t uid) override {
    userIds = uid;
    return step("uid");
  }
  bool dropCapabilities() override { return step("drop"); }
  bool forbidNewPrivileges() override { return step("nnp"); }
  std::string errorText() const override {
    if (!failingStep.empty() && !steps.empty() && steps.back() == failingStep) {
      return failingStep + " failed";
    }
    return privilegeMissing ? "Operation not permitted" : "Function not implemented";
  }
  bool lackedPrivilege() const override { return privilegeMissing; }
  std::string programPath() const override { return "/opt/korvalinx/bin/korvalinx"; }

 private:
  bool step(const std::string& name) {
    steps.push_back(name);
    return name != failingStep;
  }
};

ProcessIdentity user(uint32_t uid, uint32_t gid) {
  ProcessIdentity ids;
  ids.realUid = ids.effectiveUid = uid;
  ids.realGid = ids.effectiveGid = gid;
  return ids;
}

ProcessIdentity root() {
  ProcessIdentity ids = user(0, 0);
  ids.holdsCapabilities = true;
  return ids;
}

class GrantPortAccessTest : public ::testing::Test {
 protected:
  int grant() {
    return GrantPortAccess(system, [this](const std::string& text, const std::string& caption) {
      messages.emplace_back(text, caption);
    });
  }

  FakePortGrant system;
  std::vector<std::pair<std::string, std::string>> messages;
};

// How the program was started, and what the start-up does for it.
struct StartCase {
  const char* name;
  ProcessIdentity ids;
  std::vector<std::string> env;
  Steps steps;                    // with direct access granted
  uint32_t uid, gid;              // the ids the process goes on as (when changed)
  bool takesGroups;               // the supplementary groups of the account
  std::vector<std::string> kept;  // entries of the new environment
};

TEST_F(GrantPortAccessTest, EachWayOfStartingRunsItsStepsInOrder) {
  ProcessIdentity fileCaps = user(1000, 1000);
  fileCaps.secureExecution = true;
  fileCaps.holdsCapabilities = true;
  ProcessIdentity setuidRoot = user(1000, 1000);
  setuidRoot.effectiveUid = 0;
  setuidRoot.secureExecution = true;
  setuidRoot.holdsCapabilities = true;
  ProcessIdentity ambient = user(1000, 1000);
  ambient.holdsCapabilities = true;

  const std::vector<std::string> callerEnv = {
      "DISPLAY=:0",    "HOME=/home/ann", "USER=ann",      "QT_PLUGIN_PATH=/tmp/p",
      "SUDO_UID=1001", "SUDO_GID=1001",  "SUDO_USER=bob", "PKEXEC_UID=1002",
      "PATH=/tmp/bin"};
  const std::vector<std::string> sudoEnv = {"DISPLAY=:0",    "HOME=/root",    "USER=root",
                                            "SUDO_UID=1001", "SUDO_GID=1001", "SUDO_USER=bob"};
  const std::vector<std::string> pkexecEnv = {"DISPLAY=:0", "HOME=/root", "PKEXEC_UID=1002"};
  const Steps withLookup = {"lookup", "environment", "ioperm", "direct", "groups",
                            "gid",    "uid",         "drop",   "nnp"};
  const Steps noGroups = {"environment", "ioperm", "direct", "gid", "uid", "drop", "nnp"};

  const StartCase cases[] = {
      {"unprivileged", user(1000, 1000), callerEnv, {"ioperm", "direct"}, 0, 0, false, {}},
      // The caller chose the environment of a set-user-id or file-capable
      // copy: its SUDO_ and PKEXEC_ variables name nobody.
      {"file capabilities",
       fileCaps,
       callerEnv,
       noGroups,
       1000,
       1000,
       false,
       {"DISPLAY=:0", "HOME=/home/ann", "USER=ann"}},
      {"ambient capabilities", ambient, callerEnv, noGroups, 1000, 1000, false, {"HOME=/home/ann"}},
      {"set-user-id root", setuidRoot, callerEnv, noGroups, 1000, 1000, false, {"USER=ann"}},
      {"root through sudo",
       root(),
       sudoEnv,
       withLookup,
       1001,
       1001,
       true,
       {"DISPLAY=:0", "HOME=/home/bob", "USER=bob", "LOGNAME=bob"}},
      {"root through pkexec",
       root(),
       pkexecEnv,
       withLookup,
       1002,
       2002,
       true,
       {"HOME=/home/carl", "USER=carl"}},
      {"plain root",
       root(),
       {"DISPLAY=:0", "HOME=/root"},
       {"environment", "ioperm", "direct", "drop", "nnp"},
       0,
       0,
       false,
       {"HOME=/root"}},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    system = FakePortGrant();
    messages.clear();
    system.ids = c.ids;
    system.env = c.env;
    system.accounts[1001] = {"bob", 1001, "/home/bob"};
    system.accounts[1002] = {"carl", 2002, "/home/carl"};

    EXPECT_EQ(grant(), kPortAccessGranted);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(system.steps, c.steps);
    if (c.uid != 0) {
      EXPECT_EQ(system.userIds, c.uid);
      EXPECT_EQ(system.groupIds, c.gid);
    }
    if (c.takesGroups) {
      ASSERT_TRUE(system.groupsAccount.has_value());
      EXPECT_EQ(system.groupsAccount->name, system.accounts[c.uid].name);
      EXPECT_EQ(system.groupsGid, c.gid);
    }
    for (const std::string& entry : c.kept) {
      EXPECT_NE(std::find(system.newEnvironment.begin(), system.newEnvironment.end(), entry),
                system.newEnvironment.end())
          << entry;
    }
    for (const std::string& entry : system.newEnvironment) {
      EXPECT_FALSE(entry.starts_with("QT_") || entry.starts_with("SUDO_") ||
                   entry.starts_with("PKEXEC_") || entry == "PATH=/tmp/bin")
          << entry;
      // Root's home is not the invoking user's.
      if (c.takesGroups) {
        EXPECT_FALSE(entry == "HOME=/root" || entry == "USER=root") << entry;
      }
    }
  }
}

TEST_F(GrantPortAccessTest, SudoForAUserThePasswordDatabaseDoesNotKnowKeepsOnlyItsGroup) {
  system.ids = root();
  system.env = {"HOME=/root", "SUDO_UID=65534", "SUDO_GID=65534", "SUDO_USER=nobody"};
  EXPECT_EQ(grant(), kPortAccessGranted);
  EXPECT_FALSE(system.groupsAccount.has_value());
  EXPECT_EQ(system.groupsGid, 65534u);
  EXPECT_EQ(system.userIds, 65534u);
  EXPECT_EQ(system.newEnvironment, (std::vector<std::string>{"USER=nobody", "LOGNAME=nobody",
                                                             "PATH=/usr/local/bin:/usr/bin:/bin"}));
}

TEST_F(GrantPortAccessTest, PkexecForAnUnknownUserEndsAtOnce) {
  system.ids = root();
  system.env = {"PKEXEC_UID=4242"};
  EXPECT_EQ(grant(), kPortAccessEndAtOnce);
  EXPECT_EQ(system.steps, Steps{"lookup"});
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].first.find("4242"), std::string::npos) << messages[0].first;
}

// A privileged step that fails ends the program before anything else runs:
// it never goes on privileged, and never reaches a step after the failed one.
TEST_F(GrantPortAccessTest, AFailedPrivilegedStepEndsAtOnce) {
  for (const std::string failing : {"environment", "groups", "gid", "uid", "drop", "nnp"}) {
    SCOPED_TRACE(failing);
    system = FakePortGrant();
    messages.clear();
    system.ids = root();
    system.env = {"SUDO_UID=1001", "SUDO_GID=1001"};
    system.failingStep = failing;

    EXPECT_EQ(grant(), kPortAccessEndAtOnce);
    ASSERT_FALSE(system.steps.empty());
    EXPECT_EQ(system.steps.back(), failing);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].second, "KORVALINX: Error setting IO permissions");
    EXPECT_NE(messages[0].first.find(failing + " failed"), std::string::npos) << messages[0].first;
  }
}

TEST_F(GrantPortAccessTest, RefusedDirectAccessUsesTheParportDevice) {
  system.ids = user(1000, 1000);
  system.grantGiven = false;
  EXPECT_EQ(grant(), kPortAccessGranted);
  EXPECT_EQ(system.steps, (Steps{"ioperm", "listed"}));
  EXPECT_TRUE(messages.empty());
}

TEST_F(GrantPortAccessTest, NoWayToThePortIsRefusedAfterThePrivilegesAreGone) {
  system.ids = root();
  system.env = {"SUDO_UID=1001", "SUDO_GID=1001"};
  system.grantGiven = false;
  system.deviceListed = false;
  EXPECT_EQ(grant(), kPortAccessRefused);
  EXPECT_EQ(system.steps, (Steps{"lookup", "environment", "ioperm", "listed", "groups", "gid",
                                 "uid", "drop", "nnp"}));
  ASSERT_EQ(messages.size(), 1u);
  const auto& [text, caption] = messages[0];
  EXPECT_EQ(caption, "KORVALINX: Error setting IO permissions");
  for (const char* part :
       {"modprobe ppdev", "parport_pc", "adduser $USER lp",
        "setcap cap_sys_rawio+ep /opt/korvalinx/bin/korvalinx\n", "Operation not permitted"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
  }
  EXPECT_EQ(text.find("as root"), std::string::npos) << text;

  // The same refusal as one line of standard error.
  const std::string line = OneLine(text);
  EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  EXPECT_EQ(line.rfind("Korvalinx found no parallel port that it may use. ", 0), 0u) << line;
  EXPECT_NE(line.find(": sudo modprobe ppdev (and parport_pc"), std::string::npos) << line;
  EXPECT_EQ(line.find("  "), std::string::npos) << line;
}

TEST_F(GrantPortAccessTest, KernelWithoutPortAccessIsNotSentToSetcap) {
  system.ids = user(1000, 1000);
  system.grantGiven = false;
  system.deviceListed = false;
  system.privilegeMissing = false;
  EXPECT_EQ(grant(), kPortAccessRefused);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].first.find("setcap"), std::string::npos) << messages[0].first;
  EXPECT_NE(messages[0].first.find("modprobe ppdev"), std::string::npos);
  EXPECT_NE(messages[0].first.find("Function not implemented"), std::string::npos);
}

// The registers of the standard bases 0x278, 0x378 and 0x3BC.
const std::vector<uint16_t> kStandardRegisters = {0x278, 0x27A, 0x378, 0x37A, 0x3BC,
                                                  0x3BE, 0x67A, 0x77A, 0x7BE};

std::vector<uint16_t> withStandardRegisters(std::vector<uint16_t> ports) {
  ports.insert(ports.end(), kStandardRegisters.begin(), kStandardRegisters.end());
  std::sort(ports.begin(), ports.end());
  return ports;
}

// What the grant asks for is what the backend is told it may use: the
// registers of the parallel-port hardware that the kernel shows.
TEST_F(GrantPortAccessTest, DirectAccessCoversTheRegistersOfTheParallelPortHardware) {
  system.ids = root();
  system.listedBases = {0x378, 0xE800};
  system.pciDevices = {{"0000:05:00.0", 0x070102, {{0xE800, 0xE807}, {0xE400, 0xE403}}},
                       {"0000:06:00.0", 0x020000, {{0xC000, 0xC0FF}}}};
  EXPECT_EQ(grant(), kPortAccessGranted);
  const std::vector<uint16_t> expected = withStandardRegisters({0xE400, 0xE402, 0xE800, 0xE802});
  EXPECT_EQ(system.askedPorts, expected);
  EXPECT_EQ(system.directPorts, expected);
}

// A user who may run the privileged copy writes a base into the settings
// file (or types it): 0xCF7 would give the reset control register 0xCF9,
// 0x62 the keyboard controller 0x64, and 0xFFFF, wrapped at 16 bits, port
// 0x0001. None of them is parallel-port hardware, so however the program was
// started none of their registers is granted: the backend reads 0xFF there
// and writes nothing, the mode byte included.
TEST_F(GrantPortAccessTest, BasesThatAUsersSettingsNameAreNotGranted) {
  ProcessIdentity fileCaps = user(1000, 1000);
  fileCaps.secureExecution = true;
  fileCaps.holdsCapabilities = true;
  const std::pair<const char*, ProcessIdentity> starts[] = {
      {"unprivileged", user(1000, 1000)}, {"file capabilities", fileCaps}, {"sudo", root()}};
  const uint16_t userBases[] = {0xCF7, 0x62, 0xFFFF};
  for (const auto& [name, ids] : starts) {
    SCOPED_TRACE(name);
    system = FakePortGrant();
    system.ids = ids;
    system.env = {"SUDO_UID=1001", "SUDO_GID=1001"};
    system.accounts[1001] = {"bob", 1001, "/home/bob"};
    system.listedBases = {0x378};
    ASSERT_EQ(grant(), kPortAccessGranted);
    EXPECT_EQ(system.directPorts, kStandardRegisters);

    PortGate gate;
    gate.allow(system.directPorts);
    std::vector<uint16_t> reached;
    const auto in = [&](uint16_t port) {
      reached.push_back(port);
      return uint8_t{0};
    };
    const auto out = [&](uint16_t port, uint8_t) { reached.push_back(port); };
    for (const uint16_t base : userBases) {
      for (const uint16_t offset : kPortRegisterOffsets) {
        // The address as the port sees it: its low 16 bits.
        const auto port = static_cast<uint16_t>(base + offset);
        EXPECT_EQ(gate.read(port, in), 0xFF) << std::hex << port;
        gate.write(port, 0x20, out);
      }
    }
    EXPECT_TRUE(reached.empty());
  }
}

// Which registers belong to parallel-port hardware, on machines that each
// show one way a register could be someone else's.
TEST(ParallelPortRegisters, OnlyRegistersOfTheParallelPortsThemselves) {
  struct Case {
    const char* name;
    std::vector<uint16_t> listed;
    std::vector<PciIoDevice> pci;
    std::vector<uint16_t> expected;
  };
  const Case cases[] = {
      {"the PC's own ports only", {}, {}, kStandardRegisters},
      {"a port the kernel lists outside every PCI device",
       {0x2BC},
       {},
       withStandardRegisters({0x2BC, 0x2BE, 0x6BE})},
      // No driver claimed it: its I/O ranges are still a parallel port's.
      // D800 + 0x402 lies in its second range, DC00 + 0x402 in none.
      {"a PCI parallel-port controller the kernel does not list",
       {},
       {{"0000:05:00.0", 0x070100, {{0xD800, 0xD807}, {0xDC00, 0xDC07}}}},
       withStandardRegisters({0xD800, 0xD802, 0xDC00, 0xDC02})},
      {"a PCI device of another class",
       {},
       {{"0000:03:00.0", 0x020000, {{0xD800, 0xD807}, {0xDC00, 0xDC07}}},
        {"0000:04:00.0", 0x070002, {{0xE000, 0xE007}}}},  // a serial port
       kStandardRegisters},
      // base + 0x402 of a listed PCI port lies beyond its card: the next
      // device's, not the port's.
      {"a listed PCI port whose high registers lie elsewhere",
       {0xE800},
       {{"0000:05:00.0", 0x070101, {{0xE800, 0xE807}, {0xE400, 0xE403}}},
        {"0000:06:00.0", 0x010601, {{0xEC00, 0xEC1F}}}},
       withStandardRegisters({0xE400, 0xE402, 0xE800, 0xE802})},
      {"a PCI device that owns a standard port's extended control register",
       {},
       {{"0000:00:1f.0", 0x0c0330, {{0x0778, 0x077F}}}},
       {0x278, 0x27A, 0x378, 0x37A, 0x3BC, 0x3BE, 0x67A, 0x7BE}},
      // Nothing wraps round to the bottom of the I/O space (0x0001, 0x0401,
      // 0x03FF, 0x03F2).
      {"ports at the top of the I/O space",
       {0xFFFD, 0xFFFF},
       {{"0000:07:00.0", 0x070100, {{0xFFF0, 0xFFF7}}}},
       withStandardRegisters({0xFFF0, 0xFFF2, 0xFFFD, 0xFFFF})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParallelPortRegisters(c.listed, c.pci), c.expected);
  }
}

// ioperm is asked once per run of neighbouring ports; a refusal part way
// gives back what was granted.
TEST(GrantIoPorts, OneCallPerRunAndNothingLeftAfterARefusal) {
  std::vector<std::string> calls;
  int refuseAt = -1;
  const IoPermissionFn ioperm = [&](unsigned from, unsigned count, bool on) {
    char text[48];
    std::snprintf(text, sizeof text, "%s 0x%X+%u", on ? "on" : "off", from, count);
    calls.push_back(text);
    return static_cast<int>(calls.size()) - 1 == refuseAt ? EPERM : 0;
  };
  const std::vector<uint16_t> ports = {0x378, 0x379, 0x37A, 0x77A, 0xFFFF};
  EXPECT_EQ(GrantIoPorts(ports, ioperm), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"on 0x378+3", "on 0x77A+1", "on 0xFFFF+1"}));

  calls.clear();
  refuseAt = 1;
  EXPECT_EQ(GrantIoPorts(ports, ioperm), EPERM);
  EXPECT_EQ(calls, (std::vector<std::string>{"on 0x378+3", "on 0x77A+1", "off 0x0+65536"}));
}

TEST(SetcapCommand, QuotesPathsTheShellWouldSplit) {
  const std::pair<std::string, std::string> cases[] = {
      {"/usr/local/bin/korvalinx", "setcap cap_sys_rawio+ep /usr/local/bin/korvalinx"},
      {"/home/ann/Logic Tools/korvalinx",
       "setcap cap_sys_rawio+ep '/home/ann/Logic Tools/korvalinx'"},
      {"/home/ann/it's/korvalinx", "setcap cap_sys_rawio+ep '/home/ann/it'\\''s/korvalinx'"},
      {"/tmp/$x/korvalinx", "setcap cap_sys_rawio+ep '/tmp/$x/korvalinx'"},
  };
  for (const auto& [path, command] : cases) EXPECT_EQ(SetcapCommand(path), command);
}

}  // namespace
}  // namespace korvalinx
