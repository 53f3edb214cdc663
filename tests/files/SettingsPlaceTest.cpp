/*
 * Checks where the settings file goes and how its folder is made. ChooseSettingsPath takes the
 * program's path, a config folder and a writability check passed in as a function, so the tests
 * can answer the check without touching permissions. The file's name is the program's file name in
 * lower case with .ini. FolderIsWritable is tested against real folder permissions.
 * MakeSettingsFolder is tested against the modes of the folders it creates.
 */
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "files/SettingsPlace.h"
#include "support/TempFolder.h"

namespace korvalinx {
namespace {

TEST(ChooseSettingsPath, NextToTheProgramFirstThenTheUsersConfigFolder) {
  TempFolder temp;
  const std::filesystem::path program = temp.path() / "bin" / "Korvalinx-Demo";
  std::filesystem::create_directories(program.parent_path());
  const std::string beside = (temp.path() / "bin" / "korvalinx-demo.ini").string();
  const std::string config = (temp.path() / "config").string();
  const std::string inConfig = config + "/korvalinx/korvalinx-demo.ini";

  struct Case {
    const char* what;
    bool fileBeside;
    bool folderWritable;
    std::string configFolder;
    std::string expected;
  };
  // The place beside the program wins when the file is there or its folder is writable. Otherwise
  // the korvalinx subfolder of the config folder is used, and with no config folder known the
  // place beside is still chosen.
  const Case cases[] = {
      {"writable folder, no file yet", false, true, config, beside},
      {"file beside, folder writable", true, true, config, beside},
      {"file beside, folder not writable", true, false, config, beside},
      {"no file, folder not writable", false, false, config, inConfig},
      {"trailing slash on the config folder", false, false, config + "/", inConfig},
      {"no config folder known", false, false, "", beside},
  };
  for (const Case& c : cases) {
    // Each case starts with no file beside the program.
    std::filesystem::remove(beside);
    if (c.fileBeside) WriteBytes(beside, "[Controls]\n");
    std::string asked;
    const std::string chosen =
        ChooseSettingsPath(program.string(), c.configFolder, [&](const std::string& folder) {
          asked = folder;
          return c.folderWritable;
        });
    EXPECT_EQ(chosen, c.expected) << c.what;
    // When an existing file already decides, the check may not be asked at all; if it is asked, it
    // must be about the program's folder.
    if (!asked.empty()) {
      EXPECT_EQ(asked, program.parent_path().string()) << c.what;
    }
  }
}

TEST(ChooseSettingsPath, AFolderInPlaceOfTheFileDoesNotCountAsTheFile) {
  TempFolder temp;
  // A folder named like the settings file, with the check refusing, leaves only the config place.
  std::filesystem::create_directory(temp.path() / "korvalinx.ini");
  EXPECT_EQ(ChooseSettingsPath(temp.file("korvalinx"), temp.file("config"),
                               [](const std::string&) { return false; }),
            temp.file("config") + "/korvalinx/korvalinx.ini");
}

// The real check, as an ordinary user: root may write anywhere, so as root
// the check runs in a child that has become the user "nobody".
TEST(FolderIsWritable, FollowsTheFoldersPermissionsForAnOrdinaryUser) {
  TempFolder temp;
  const std::string open = temp.file("open");
  const std::string closed = temp.file("closed");
  std::filesystem::create_directory(open);
  std::filesystem::create_directory(closed);
  // The test folder gets 0755 so the user in the child can reach the folders inside it.
  ASSERT_EQ(::chmod(temp.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(closed.c_str(), 0555), 0);

  // Without root, the permission bits apply to this process as they stand.
  if (::geteuid() != 0) {
    EXPECT_TRUE(FolderIsWritable(open));
    EXPECT_FALSE(FolderIsWritable(closed));
    EXPECT_FALSE(FolderIsWritable(temp.file("missing")));
    return;
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const gid_t nobody = 65534;
    // Supplementary groups go first and the group goes before the user, since once the user is
    // dropped the process may no longer change its groups; exit code 10 reports any of these
    // failing.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
        ::setresuid(nobody, nobody, nobody) != 0) {
      ::_exit(10);
    }
    // Each wrong answer sets its own bit, so the parent's one exit status tells which checks
    // failed; _exit leaves the forked copy without running the test framework's exit handlers.
    int code = 0;
    if (!FolderIsWritable(open)) code |= 1;
    if (FolderIsWritable(closed)) code |= 2;
    if (FolderIsWritable(temp.file("missing"))) code |= 4;
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: open folder refused, 2: closed folder allowed, "
                                       "4: missing folder allowed, 10: could not become nobody";
}

TEST(MakeSettingsFolder, MakesTheMissingFoldersPrivateAndLeavesAnExistingOne) {
  TempFolder temp;
  const std::string settings = temp.file("home/.config/korvalinx/korvalinx-demo.ini");
  // None of the settings file's parent folders exists yet, from home down.
  MakeSettingsFolder(settings);
  for (const char* folder : {"home", "home/.config", "home/.config/korvalinx"}) {
    struct stat st {};
    ASSERT_EQ(::stat(temp.file(folder).c_str(), &st), 0) << folder;
    EXPECT_TRUE(S_ISDIR(st.st_mode)) << folder;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
  }
  // The middle folder is opened up so that the second call can show it leaves an existing folder's
  // mode alone.
  ASSERT_EQ(::chmod(temp.file("home/.config").c_str(), 0755), 0);
  MakeSettingsFolder(settings);
  struct stat st {};
  ASSERT_EQ(::stat(temp.file("home/.config").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  EXPECT_TRUE(temp.names() == std::vector<std::string>{"home"});
}

}  // namespace
}  // namespace korvalinx
