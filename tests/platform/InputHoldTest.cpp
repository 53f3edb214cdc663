// What waits while input is held, and in which order it comes afterwards:
// real key, mouse and close events to a window, ticks of the program's
// timers, and actions deferred in their place.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/InputHold.h"
#include "platform/Timer.h"

namespace korvalinx {
namespace {

using Log = std::vector<std::string>;

// A window that writes down the input it is given.
class Recorder : public QWidget {
 public:
  explicit Recorder(Log& log) : log_(log) {
    resize(100, 100);
    show();
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    log_.push_back(e->key() == Qt::Key_Escape ? "key Escape" : "key " + e->text().toStdString());
  }
  void mousePressEvent(QMouseEvent*) override { log_.push_back("press"); }
  void closeEvent(QCloseEvent* e) override {
    log_.push_back("close");
    e->accept();
  }

 private:
  Log& log_;
};

class InputHoldTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Nothing is left over for the next test.
    QCoreApplication::processEvents();
    EXPECT_FALSE(InputHold::holding());
    EXPECT_EQ(InputHold::waiting(), 0);
  }
  Log log;
};

TEST_F(InputHoldTest, HeldInputComesInItsOrderOnceTheHandlerHasReturned) {
  Recorder window(log);
  {
    InputHold hold({&window, nullptr, nullptr});
    EXPECT_TRUE(InputHold::holding());
    QTest::keyClick(&window, Qt::Key_A);
    InputHold::defer([this] { log.push_back("deferred"); });
    QTest::mouseClick(&window, Qt::LeftButton);
    QTest::keyClick(&window, Qt::Key_B);
    EXPECT_EQ(log, Log{}) << "nothing acts while the job runs";
    EXPECT_GE(InputHold::waiting(), 4);
  }
  EXPECT_TRUE(InputHold::holding()) << "the handler that ran the job has not returned yet";
  EXPECT_EQ(log, Log{});
  QCoreApplication::processEvents();
  EXPECT_EQ(log, (Log{"key a", "deferred", "press", "key b"}));
  EXPECT_FALSE(InputHold::holding());
}

TEST_F(InputHoldTest, ADeferredActionRunsAtOnceWhenNothingIsHeld) {
  ASSERT_FALSE(InputHold::holding());
  InputHold::defer([this] { log.push_back("deferred"); });
  EXPECT_EQ(log, Log{"deferred"});
}

TEST_F(InputHoldTest, EscapeAndTheWindowsCloseAreAnsweredAtOnceAndOnlyWhileTheJobRuns) {
  Recorder window(log);
  int escapes = 0;
  int closes = 0;
  {
    InputHold hold({&window, [&] { ++escapes; }, [&] { ++closes; }});
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(escapes, 1);
    EXPECT_FALSE(window.close()) << "the window stays open while the job runs";
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(window.isVisible());
    QTest::keyClick(&window, Qt::Key_C);
  }
  // The job has ended: an Escape now is ordinary input and waits its turn.
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_EQ(escapes, 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(log, (Log{"close", "key c", "key Escape"})) << "the first Escape is never delivered";
  EXPECT_FALSE(window.isVisible()) << "the close request is carried out after the job";
}

TEST_F(InputHoldTest, AWindowOpenedDuringTheHoldGetsItsInputAtOnce) {
  Recorder window(log);
  InputHold hold({&window, nullptr, nullptr});
  Log laterLog;
  Recorder later(laterLog);  // a message box, say
  QTest::keyClick(&later, Qt::Key_X);
  QTest::keyClick(&window, Qt::Key_Y);
  EXPECT_EQ(laterLog, Log{"key x"});
  EXPECT_EQ(log, Log{});
  later.close();
  EXPECT_FALSE(later.isVisible());
}

TEST_F(InputHoldTest, TicksOfATimerCoalesceAndAStoppedTimersTickIsDropped) {
  struct Case {
    const char* what;
    bool stopDuringHold;
    Log delivered;
  };
  const Case cases[] = {
      {"running", false, {"tick"}},
      {"stopped meanwhile", true, {}},
  };
  Recorder window(log);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    Timer timer(1, nullptr);
    timer.setOnTimer([&] {
      log.push_back("tick");
      timer.setEnabled(false);  // no tick of its own after the held one
    });
    {
      InputHold hold({&window, nullptr, nullptr});
      timer.setEnabled(true);
      // The first tick waits (however long the machine keeps it), then
      // dozens of intervals more.
      ASSERT_TRUE(QTest::qWaitFor([] { return InputHold::waiting() > 0; }, 10000));
      QTest::qWait(50);
      EXPECT_EQ(log, Log{});
      EXPECT_EQ(InputHold::waiting(), 1) << "one pending tick per timer";
      if (c.stopDuringHold) timer.setEnabled(false);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(log, c.delivered);
  }
}

TEST_F(InputHoldTest, ADeliveredActionThatHoldsAgainKeepsTheRestWaitingInOrder) {
  Recorder window(log);
  std::unique_ptr<InputHold> second;
  {
    InputHold first({&window, nullptr, nullptr});
    QTest::keyClick(&window, Qt::Key_A);
    InputHold::defer([&] {
      log.push_back("second job");
      second = std::make_unique<InputHold>(InputHold::Handlers{&window, nullptr, nullptr});
      QTest::keyClick(&window, Qt::Key_C);  // comes during the second job
    });
    QTest::keyClick(&window, Qt::Key_B);
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(log, (Log{"key a", "second job"}));
  EXPECT_TRUE(InputHold::holding());
  second.reset();
  QCoreApplication::processEvents();
  EXPECT_EQ(log, (Log{"key a", "second job", "key b", "key c"}));
}

}  // namespace
}  // namespace korvalinx
