/*
 * Checks ProfileFile, which reads and writes keys in an INI-style file of sections and key=value
 * lines, going to the file on disk at each call. A read of a missing file gives the default and
 * creates nothing. Writes keep other sections, blank lines and comments, and they match sections
 * and keys without regard to case. A failed write leaves the file and its folder as they were.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "files/ProfileFile.h"
#include "support/TempFolder.h"

namespace korvalinx {
namespace {

TEST(ProfileFile, WritesKeysIntoTheFileOnDisk) {
  TempFolder folder;
  const std::string path = folder.file("korvalinx.ini");
  ProfileFile file(path);
  EXPECT_EQ(file.readString("Controls", "txtDelay", "dflt"), "dflt");
  EXPECT_TRUE(folder.names().empty()) << "reading creates no file";

  const std::string others = "[Window]\r\nLeft=648\r\n\r\n; keep me\r\n";
  WriteBytes(path, others);
  // The file is written after the object exists, so these writes must read it fresh from disk.
  ASSERT_TRUE(file.writeString("Controls", "txtDelay", "250"));
  ASSERT_TRUE(file.writeString("Controls", "txtRate", "3"));
  // The differently cased names hit the same key: its line takes the new spelling and value and
  // keeps its place before txtRate.
  ASSERT_TRUE(file.writeString("controls", "TXTDELAY", "1000"));
  EXPECT_EQ(ReadBytes(path), others + "[Controls]\r\nTXTDELAY=1000\r\ntxtRate=3\r\n");
  EXPECT_EQ(file.read("Controls", "txtDelay"), "1000");
  EXPECT_EQ(file.read("Window", "Left"), "648");
  // No temporary or backup file is left beside the settings file.
  EXPECT_EQ(folder.names(), std::vector<std::string>{"korvalinx.ini"});
}

TEST(ProfileFile, FailedWritesLeaveTheFileAsItWas) {
  TempFolder folder;
  WriteBytes(folder.file("plain"), "x");
  const std::string path = folder.file("s.ini");
  const std::string before = "[Controls]\ntxtDelay=1\n";
  WriteBytes(path, before);

  // A newline in the value would add a txtRate line, so the write is refused and the file stays
  // unchanged.
  const FileResult injected = ProfileFile(path).writeString("Controls", "txtDelay", "1\ntxtRate=9");
  EXPECT_FALSE(injected.ok);
  EXPECT_EQ(injected.message, "Cannot write \"" + path + "\": Invalid argument");
  EXPECT_EQ(ReadBytes(path), before);

  ::mkdir(folder.file("dir.ini").c_str(), 0755);
  struct Case {
    std::string path;
    std::string message;
  };
  // The parent is missing, the parent is a plain file, and the path itself is a folder, which
  // fails already at reading.
  const Case cases[] = {
      {folder.file("missing/s.ini"),
       "Cannot write \"" + folder.file("missing/s.ini") + "\": No such file or directory"},
      {folder.file("plain/s.ini"),
       "Cannot write \"" + folder.file("plain/s.ini") + "\": Not a directory"},
      {folder.file("dir.ini"), "Cannot read \"" + folder.file("dir.ini") + "\": Is a directory"},
  };
  for (const Case& c : cases) {
    ProfileFile file(c.path);
    const FileResult result = file.writeString("Controls", "txtDelay", "5");
    EXPECT_FALSE(result.ok) << c.path;
    EXPECT_EQ(result.message, c.message);
    EXPECT_EQ(file.read("Controls", "txtDelay"), std::nullopt);
  }
  // None of the failed writes created a file or folder.
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"dir.ini", "plain", "s.ini"}));
}

}  // namespace
}  // namespace korvalinx
