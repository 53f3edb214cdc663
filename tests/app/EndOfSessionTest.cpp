// The ways a run can end besides the close button: a signal (the session
// ends, kill, Ctrl+C) is the window's close request, a second signal puts the
// port back and ends the process by that signal, and an end through the
// runtime's exit with the window open (the display connection lost) still
// puts the port back into its standard mode.

#include <signal.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

#include "app/PortModeAtExit.h"
#include "app/WindowFixture.h"
#include "platform/CloseOnSignals.h"

namespace korvalinx {
namespace {

using scripted::PortWrite;
using EndOfSessionTest = WindowTest;

// Handles events until `done`, for at most ten seconds.
template <typename Done>
bool ProcessEventsUntil(Done done) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > 10000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

bool Exists(const std::string& path) {
  return QFile::exists(QString::fromStdString(path));
}

TEST_F(EndOfSessionTest, EachSignalRunsTheCloseSequence) {
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(number);
    delete window;
    window = nullptr;
    QFile::remove(QString::fromStdString(settingsPath));
    TMain* w = open();
    w->txtInputPort->setText("278");
    CloseOnSignals closer(w);
    scripted::Reset();

    ASSERT_EQ(::kill(::getpid(), number), 0);
    ASSERT_TRUE(ProcessEventsUntil([w] { return !w->isVisible(); }));
    const std::vector<PortWrite> restore{{0x278 + 0x402, 0x00}, {0x278 + 2, 0x00}};
    EXPECT_EQ(scripted::Writes(), restore);
    EXPECT_NE(ReadWholeFile(settingsPath).find("txtInputPort=278\n"), std::string::npos);
  }
}

TEST_F(EndOfSessionTest, ASignalDuringACaptureStopsItThenCloses) {
  TMain* w = open();
  analyzerState.firstUseWarning = 0;
  analyzerState.microsPerRead = 429.4;  // an edge wait of seconds
  w->txtDelay->setText("0");
  analyzerState.capture.samples.fill(0xAA);
  CloseOnSignals closer(w);
  scripted::Reset();
  // Sent from the capture's own thread: any thread may receive it.
  scripted::SetScript([](uint64_t i, uint16_t) -> uint8_t {
    if (i == 1000) ::kill(::getpid(), SIGTERM);
    return 0;
  });

  w->cmdSample->click();
  EXPECT_LT(scripted::ReadCount(), 1000000000u) << "stopped, not run out";
  EXPECT_EQ(w->cmdSample->text(), "Sample");
  EXPECT_FALSE(Exists(settingsPath)) << "closed only after the Sample handler";
  ASSERT_TRUE(ProcessEventsUntil([w] { return !w->isVisible(); }));
  EXPECT_TRUE(Exists(settingsPath));
  ASSERT_GE(scripted::Writes().size(), 2u);
  EXPECT_EQ(scripted::Writes().back(), (PortWrite{0x378 + 2, 0x00}));
}

// A modal message box open when the signal comes answers Cancel, and the
// window closes behind it.
TEST_F(EndOfSessionTest, ASignalClosesAModalBoxFirst) {
  TMain* w = open();
  CloseOnSignals closer(w);
  QMessageBox::StandardButton answer = QMessageBox::Ok;
  QTimer::singleShot(0, [] { ::kill(::getpid(), SIGTERM); });
  answer = static_cast<QMessageBox::StandardButton>(
      QMessageBox::question(w, "Question", "Go on?", QMessageBox::Ok | QMessageBox::Cancel));
  EXPECT_EQ(answer, QMessageBox::Cancel);
  ASSERT_TRUE(ProcessEventsUntil([w] { return !w->isVisible(); }));
  EXPECT_TRUE(Exists(settingsPath));
}

// A signal that ends the process puts the port back first, from its handler:
// every one after the first (a logout sends SIGHUP, then SIGTERM), and any
// one while no close request can be made (after the open sequence put the
// port into input mode and before the window's handlers are in place, or
// after they are gone). The process ends by that signal, and the restore
// is for the port the open sequence put into input mode, not the base typed
// since. The scripted port writes the restore to standard error.
TEST_F(EndOfSessionTest, ASignalThatEndsTheProcessRestoresThePortFirst) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  enum class Handlers { Installed, NotYet, Gone };
  struct Case {
    const char* what;
    Handlers handlers;
    std::vector<int> sent;  // the last one ends the process
  };
  const Case cases[] = {
      {"SIGHUP, then SIGTERM", Handlers::Installed, {SIGHUP, SIGTERM}},
      {"SIGTERM twice", Handlers::Installed, {SIGTERM, SIGTERM}},
      {"SIGINT, then SIGHUP", Handlers::Installed, {SIGINT, SIGHUP}},
      {"SIGTERM before the window's handlers", Handlers::NotYet, {SIGTERM}},
      {"SIGHUP after the window's handlers", Handlers::Gone, {SIGHUP}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(
        {
          RestorePortModeOnEndingSignals();  // as the program's start does, before the window
          TMain* w = open();
          w->txtInputPort->setText("278");
          std::optional<CloseOnSignals> closer;
          if (c.handlers != Handlers::NotYet) closer.emplace(w);
          if (c.handlers == Handlers::Gone) closer.reset();
          // The window's loop does not run meanwhile: a close request is
          // never handled.
          for (const int number : c.sent) ::raise(number);
          std::fprintf(stderr, "still running\n");
          std::exit(0);  // NOLINT(concurrency-mt-unsafe): the death test's child ends
        },
        ::testing::KilledBySignal(c.sent.back()),
        "signal restore: write 0x77A=0x00\nsignal restore: write 0x37A=0x00\n$");
  }
}

// What the port saw, printed after every other exit routine has run.
void PrintPortWrites() {
  std::fprintf(stderr, "writes:\n");
  for (const PortWrite& write : scripted::Writes()) {
    std::fprintf(stderr, "write 0x%X=0x%02X\n", write.address, write.value);
  }
  std::fprintf(stderr, "end\n");
}

// The toolkit's exit when the display connection is lost, with the window
// open: the port is put back; File, Exit still leaves it in input mode.
TEST_F(EndOfSessionTest, AnExitWithTheWindowOpenRestoresThePortOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::atexit(PrintPortWrites);  // runs after the restore, registered later
        TMain* w = open();
        ArmPortRestoreAtExit();
        w->txtInputPort->setText("3BC");
        scripted::Reset();
        std::exit(1);  // NOLINT(concurrency-mt-unsafe): the death test's child ends
      },
      ::testing::ExitedWithCode(1), "writes:\nwrite 0x7BE=0x00\nwrite 0x3BE=0x00\nend\n$");
  EXPECT_EXIT(
      {
        std::atexit(PrintPortWrites);
        TMain* w = open();
        ArmPortRestoreAtExit();
        scripted::Reset();
        w->close();    // the close sequence restores; the exit does not again
        std::exit(1);  // NOLINT(concurrency-mt-unsafe): the death test's child ends
      },
      ::testing::ExitedWithCode(1), "writes:\nwrite 0x77A=0x00\nwrite 0x37A=0x00\nend\n$");
  EXPECT_EXIT(
      {
        std::atexit(PrintPortWrites);
        TMain* w = open();
        ArmPortRestoreAtExit();
        scripted::Reset();
        w->Exit1->trigger();  // the test's exit counts the call
        std::exit(0);         // NOLINT(concurrency-mt-unsafe): the death test's child ends
      },
      ::testing::ExitedWithCode(0), "writes:\nend\n$");
}

}  // namespace
}  // namespace korvalinx
