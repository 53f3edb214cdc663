// The ways a run can end besides the close button: a signal (the session
// ends, kill, Ctrl+C) is the window's close request, a second signal puts the
// port back and ends the process by that signal, and an end through the
// runtime's exit with the window open (the display connection lost) still
// puts the port back into its standard mode, after the capture that ran has
// ended. Whatever the program is doing when the signal comes, its process
// ends, through its close sequence, once.

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "acquire/Calibration.h"
#include "app/PortModeAtExit.h"
#include "app/WindowFixture.h"
#include "platform/CloseOnSignals.h"
#include "platform/InputHold.h"
#include "platform/ModalAnswerer.h"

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

// A death test's child never runs its fixture's teardown: its temporary
// folder goes at its exit.
QTemporaryDir* childFolder = nullptr;
void RemoveChildFolder() {
  if (childFolder) childFolder->remove();
}

// The program as its entry runs it, in a child process: the window's close
// ends the run (main's endRun), the port is restored at an exit with the
// window open, a signal is the close request.
class EndOfRunTest : public WindowTest {
 protected:
  TMain* openAsTheProgramDoes(const char* settings) {
    // A child that never ends is killed by its alarm: the test fails, never
    // hangs.
    ::alarm(60);
    childFolder = &folder;
    std::atexit(RemoveChildFolder);
    WriteWholeFile(settingsPath, settings);
    endRun = [] { QCoreApplication::exit(0); };
    TMain* w = open();
    ArmPortRestoreAtExit();
    scripted::Reset();
    return w;
  }
  // The program's event loop; once it returns, what the port saw and
  // whether the settings were saved.
  [[noreturn]] void runToTheEnd() {
    QApplication::exec();
    PrintPortWrites();
    // Only the close sequence writes the granularity.
    if (ReadWholeFile(settingsPath).find("txtGranularity=") != std::string::npos)
      std::fprintf(stderr, "settings saved\n");
    std::exit(0);  // NOLINT(concurrency-mt-unsafe): the death test's child ends
  }
};

const char* const kContinuous =
    "[Controls]\nchkContinousSample=1\ntxtSamplesize=1000\ntxtDelay=0\n";

// Every read of the capture thread changes bit 0: each continuous capture
// triggers at once and ends after its 1000 samples.
uint8_t Toggling(uint64_t index) {
  return (index & 1) != 0 ? 0xFF : 0x00;
}

std::atomic<uint64_t> windowReads{0};
std::atomic<std::thread::id> windowThread;

TEST_F(EndOfRunTest, ASignalEndsTheProcessOnceWhateverItIsDoing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Moment {
    const char* what;
    const char* settings;
    void (*arrange)(TMain*);
  };
  const Moment moments[] = {
      // The splash panel's calibration reads on the window's thread while the
      // continuous ticks wait; the signal comes halfway through it.
      {"the start-up calibration in continuous mode", kContinuous,
       [](TMain*) {
         windowThread = std::this_thread::get_id();
         scripted::SetScript([](uint64_t i, uint16_t) -> uint8_t {
           if (std::this_thread::get_id() == windowThread.load() &&
               ++windowReads == kCalibrationReads / 2) {
             ::kill(::getpid(), SIGTERM);
             // A real port's calibration takes about a second: the next
             // continuous tick is due before it ends.
             std::this_thread::sleep_for(std::chrono::milliseconds(300));
           }
           return Toggling(i);
         });
       }},
      // The first continuous capture waits for an edge that never comes.
      {"a continuous capture waiting for its trigger", kContinuous,
       [](TMain*) {
         analyzerState.microsPerRead = 429.4;  // an edge wait of seconds
         scripted::SetScript([](uint64_t i, uint16_t) -> uint8_t {
           if (i == 1000) ::kill(::getpid(), SIGTERM);
           return 0;
         });
       }},
      // The first-use question is open, and continuous captures run in its
      // loop; the signal comes during one of them.
      {"a box, with continuous captures behind it", kContinuous,
       [](TMain* w) {
         SetModalAnswerer(nullptr);  // the real box
         scripted::SetScript([](uint64_t i, uint16_t) -> uint8_t {
           if (i == 20000) ::kill(::getpid(), SIGTERM);
           return Toggling(i);
         });
         QTimer::singleShot(0, w->cmdSample, &QPushButton::click);
       }},
      // A click on Sample waits behind the close request, and starts a
      // capture after the close sequence has run.
      {"a capture, with a click on Sample waiting behind the close",
       "[Controls]\ntxtSamplesize=1000\ntxtDelay=0\n",
       [](TMain* w) {
         analyzerState.firstUseWarning = 0;
         analyzerState.microsPerRead = 429.4;  // the first capture's edge never comes
         static TMain* window = w;
         scripted::SetScript([](uint64_t i, uint16_t) -> uint8_t {
           if (i == 1000) ::kill(::getpid(), SIGTERM);
           if (i == 2000) {
             EXPECT_TRUE(WaitUntil([] { return InputHold::waiting() > 0; })) << "close held";
             QMetaObject::invokeMethod(
                 qApp, [] { QTest::mouseClick(window->cmdSample, Qt::LeftButton); },
                 Qt::QueuedConnection);
           }
           return i < 3000 ? 0 : Toggling(i);
         });
         QTimer::singleShot(0, w->cmdSample, &QPushButton::click);
       }},
      // The window manager's close comes too: both wait behind the capture.
      {"a capture, with the window manager's close as well", kContinuous,
       [](TMain* w) {
         analyzerState.microsPerRead = 429.4;
         static TMain* window = w;
         scripted::SetScript([](uint64_t i, uint16_t) -> uint8_t {
           if (i == 1000) {
             ::kill(::getpid(), SIGTERM);
             QMetaObject::invokeMethod(
                 qApp, [] { window->windowHandle()->close(); }, Qt::QueuedConnection);
           }
           return 0;
         });
       }},
  };
  for (const Moment& moment : moments) {
    SCOPED_TRACE(moment.what);
    EXPECT_EXIT(
        {
          TMain* w = openAsTheProgramDoes(moment.settings);
          const CloseOnSignals closer(w);
          moment.arrange(w);
          runToTheEnd();
        },
        ::testing::ExitedWithCode(0),
        "writes:\nwrite 0x77A=0x00\nwrite 0x37A=0x00\nend\nsettings saved\n$");
  }
}

std::atomic<uint64_t> readsAfterTheRestore{0};
std::atomic<long> captureThread{0};

bool CaptureThreadRuns() {
  const long tid = captureThread.load();
  return tid != 0 && ::access(("/proc/self/task/" + std::to_string(tid)).c_str(), F_OK) == 0;
}

// Runs after the exit's restore. A capture thread that outlived the restore
// goes on reading: it is given two seconds to show it.
void PrintReadsAfterTheRestore() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (readsAfterTheRestore == 0 && CaptureThreadRuns() &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::fprintf(stderr, "reads after the restore: %llu\n",
               static_cast<unsigned long long>(readsAfterTheRestore.load()));
  PrintPortWrites();
}

// The toolkit's exit when the display is lost comes on the window's thread
// while it waits for a capture: the capture ends and its thread is joined
// before the port is restored, and no read follows the restore.
TEST_F(EndOfSessionTest, AnExitDuringACaptureEndsItsThreadBeforeTheRestore) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        childFolder = &folder;
        std::atexit(RemoveChildFolder);
        std::atexit(PrintReadsAfterTheRestore);  // registered first: runs after the restore
        TMain* w = open();
        ArmPortRestoreAtExit();
        analyzerState.firstUseWarning = 0;
        analyzerState.microsPerRead = 429.4;  // an edge wait of seconds
        w->txtDelay->setText("0");
        scripted::Reset();
        scripted::SetScript([](uint64_t i, uint16_t) -> uint8_t {
          captureThread = ::syscall(SYS_gettid);
          // The capture itself writes nothing: a write is the restore's.
          if (scripted::WriteCount() > 0) ++readsAfterTheRestore;
          if (i == 1000) {
            QMetaObject::invokeMethod(
                qApp, [] { std::exit(1); },  // NOLINT(concurrency-mt-unsafe): as the toolkit does
                Qt::QueuedConnection);
          }
          return 0;
        });
        w->cmdSample->click();
        std::fprintf(stderr, "the capture returned\n");
        std::exit(2);  // NOLINT(concurrency-mt-unsafe): the death test's child ends
      },
      ::testing::ExitedWithCode(1),
      "reads after the restore: 0\nwrites:\nwrite 0x77A=0x00\nwrite 0x37A=0x00\nend\n$");
}

}  // namespace
}  // namespace korvalinx
