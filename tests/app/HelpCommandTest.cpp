/*
 * Tests the Help command and the OpenWith helper it uses. The window tests rebuild the three
 * possible places of korvalinx.txt for each case: the current folder, beside the program and the
 * installation's documentation folder. After triggering Help2 they read what the fixture's
 * answerer recorded as opened or shown as a message. OpenWithTest runs a real shell script from a
 * temporary folder as the opener. It spins the Qt event loop with qWaitFor until the cannotOpen
 * callback has counted the expected failures.
 */
#include <sys/stat.h>

#include <QDir>
#include <QTest>
#include <filesystem>

#include "app/WindowFixture.h"
#include "platform/HelpFile.h"

namespace korvalinx {
namespace {

// The current folder is the fixture's folder; the program lies in prog/bin
// and an installation's documentation in prog/<docdir>.
class HelpCommandTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    programFolder = path("prog/bin");
    std::filesystem::create_directories(programFolder);
    // The program folder exists before the window is opened.
    open();
  }
  std::string current() const { return path("korvalinx.txt"); }
  std::string beside() const { return programFolder + "/korvalinx.txt"; }
  std::string installed() const {
    // Adjacent string literals join at compile time, so the macro's text becomes a path segment
    // relative to prog/bin.
    return programFolder + "/" KORVALINX_DOCDIR_FROM_BINDIR "/korvalinx.txt";
  }
  static void Put(const std::string& file) {
    // The installed path can lie in folders not yet made, so they are created first; only the
    // file's existence matters, not its "help" content.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    WriteWholeFile(file, "help\n");
  }
};

TEST_F(HelpCommandTest, OpensTheFirstHelpTextOfCurrentFolderProgramFolderInstallation) {
  struct Case {
    const char* what;
    bool inCurrent, besideProgram, inInstallation;
    // Indexes the expected array built in the loop, in the order current, beside, installed.
    int expected;  // 0 current, 1 beside, 2 installed
  };
  const Case cases[] = {
      {"all three", true, true, true, 0},
      {"beside and installed", false, true, true, 1},
      {"installed only", false, false, true, 2},
      {"current only", true, false, false, 0},
  };
  for (const Case& c : cases) {
    // Each case starts empty: the whole prog tree and the current-folder text are removed, then
    // prog/bin is rebuilt, so no file from an earlier case is found.
    std::filesystem::remove_all(path("prog"));
    std::filesystem::remove(current());
    std::filesystem::create_directories(programFolder);
    if (c.inCurrent) Put(current());
    if (c.besideProgram) Put(beside());
    if (c.inInstallation) Put(installed());
    // Cleared so that the size check below counts only this case's trigger.
    answerer.opened.clear();
    window->Help2->trigger();
    const std::string expected[] = {current(), beside(), installed()};
    ASSERT_EQ(answerer.opened.size(), 1u) << c.what;
    // Paths are compared after canonical(), which resolves any relative segment such as the docdir
    // path from bin; canonical throws if the file is missing.
    EXPECT_EQ(std::filesystem::canonical(answerer.opened[0]),
              std::filesystem::canonical(expected[c.expected]))
        << c.what;
  }
  // No case found the text missing, so no message box was asked for.
  EXPECT_TRUE(answerer.messages.empty());
}

TEST_F(HelpCommandTest, NoHelpTextAnywhereSaysSo) {
  // A folder of that name is not the text.
  std::filesystem::create_directory(current());
  // Queues the one answer the "not found" box takes.
  answerer.messageAnswers = {MessageResult::Ok};
  window->Help2->trigger();
  EXPECT_TRUE(answerer.opened.empty());
  ASSERT_EQ(answerer.messages.size(), 1u);
  EXPECT_EQ(answerer.messages[0].text, HelpNotFoundMessage());
  EXPECT_NE(answerer.messages[0].text.find("korvalinx.txt"), std::string::npos);
  EXPECT_EQ(answerer.messages[0].buttons, MessageButtons::Ok);
}

TEST_F(HelpCommandTest, ADesktopWithoutAnEditorGetsToldWhereTheTextIs) {
  Put(installed());
  answerer.editorOpens = false;
  answerer.messageAnswers = {MessageResult::Ok};
  window->Help2->trigger();
  ASSERT_EQ(answerer.messages.size(), 1u);
  // With editorOpens off, the open is still attempted and recorded, and the message must quote
  // that same path.
  EXPECT_NE(answerer.messages[0].text.find(answerer.opened.at(0)), std::string::npos)
      << answerer.messages[0].text;
  EXPECT_EQ(answerer.messages[0].text, HelpCannotOpenMessage(answerer.opened[0]));
}

// The opener itself, started as a process: its exit status decides.
class OpenWithTest : public ::testing::Test {
 protected:
  // A shell script as the opener: records its arguments, then `body`.
  QString opener(const std::string& body) {
    const std::string script = folder.filePath("opener").toStdString();
    // The script writes each argument followed by '|', so one argument "/some/help.txt" leaves
    // "/some/help.txt|" in the args file.
    WriteWholeFile(script, "#!/bin/sh\nprintf '%s|' \"$@\" > '" + args() + "'\n" + body + "\n");
    ::chmod(script.c_str(), 0755);
    return QString::fromStdString(script);
  }
  std::string args() const { return folder.filePath("args").toStdString(); }

  QTemporaryDir folder;
  int cannotOpen = 0;
};

TEST_F(OpenWithTest, AnOpenerThatFailsOrCannotStartIsReported) {
  // Failure by a nonzero exit status; qWaitFor gives the callback up to 10000 ms.
  OpenWith(opener("exit 4"), "/some/help.txt", [this] { ++cannotOpen; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return cannotOpen == 1; }, 10000));
  EXPECT_EQ(ReadWholeFile(args()), "/some/help.txt|");

  // Failure by the script killing itself, so it never exits normally.
  OpenWith(opener("kill -KILL $$"), "/some/help.txt", [this] { ++cannotOpen; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return cannotOpen == 2; }, 10000));

  // Failure to start, since no file exists at that path.
  OpenWith(folder.filePath("no-such-opener"), "/some/help.txt", [this] { ++cannotOpen; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return cannotOpen == 3; }, 10000));
}

TEST_F(OpenWithTest, AnOpenerThatSucceedsIsNotReported) {
  const std::string done = folder.filePath("done").toStdString();
  // A path with a space must reach the opener as one argument.
  OpenWith(opener("touch '" + done + "'"), "/a b/help.txt", [this] { ++cannotOpen; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(done); }, 10000));
  // The touch happens before the script ends, so this wait lets a late report of its exit be
  // counted before cannotOpen is checked.
  QTest::qWait(300);  // time for its end to be handled
  EXPECT_EQ(cannotOpen, 0);
  EXPECT_EQ(ReadWholeFile(args()), "/a b/help.txt|");
}

}  // namespace
}  // namespace korvalinx
