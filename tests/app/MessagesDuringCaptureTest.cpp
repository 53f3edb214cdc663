// What another thread or a child process has to say during a capture waits
// for the capture's end and comes in its place among the held input; a
// window opened during a capture is never held. The boxes here are the real
// ones, answered with a key press to the box, as the user would.

#include <sys/stat.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/WindowFixture.h"
#include "platform/HelpFile.h"
#include "platform/InputHold.h"
#include "platform/MessageBox.h"

namespace korvalinx {
namespace {

template <typename Action>
void PostToWindow(Action action) {
  QMetaObject::invokeMethod(qApp, action, Qt::QueuedConnection);
}

// Answers each real message box that comes up with Return to the box, and
// notes what it said and how the window looked meanwhile. A box that does
// not close within five seconds of the key is hidden by force and counted
// as stuck, so that a held box fails the test instead of hanging it.
class BoxWatcher {
 public:
  struct Seen {
    QString text;
    QString sampleCaption;
    QString delayText;
  };
  std::vector<Seen> seen;
  int stuck = 0;

  explicit BoxWatcher(TMain* window) : window_(window) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
    timer_.start();
  }

 private:
  void look() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      current_ = nullptr;
      return;
    }
    if (box != current_) {
      current_ = box;
      seen.push_back({box->text(), window_->cmdSample->text(), window_->txtDelay->text()});
      clock_.start();
      QTest::keyClick(box, Qt::Key_Return);
    } else if (clock_.elapsed() > 5000) {
      ++stuck;
      box->hide();  // ends its exec() without a close request, which a hold would keep
    }
  }

  TMain* window_;
  QTimer timer_;
  QPointer<QMessageBox> current_;
  QElapsedTimer clock_;
};

class MessagesDuringCaptureTest : public WindowTest {
 protected:
  // Real boxes; a capture whose edge never comes.
  TMain* openForAnEndlessCapture() {
    SetModalAnswerer(nullptr);
    TMain* w = open();
    // No ticks: what waits is only what the test sends.
    w->tmrAuthor->setEnabled(false);
    w->tmrContinousSample->setEnabled(false);
    analyzerState.firstUseWarning = 0;
    analyzerState.microsPerRead = 429.4;
    w->txtDelay->setText("0");
    scripted::Reset();
    return w;
  }
  void TearDown() override {
    SetModalAnswerer(&answerer);
    WindowTest::TearDown();
  }
};

// A parport notice sent by the capture's thread after a key press to the
// window: the key acts first, then the box comes, after the capture.
TEST_F(MessagesDuringCaptureTest, ANoticeFromTheCaptureThreadComesAfterTheCaptureInOrder) {
  TMain* w = openForAnEndlessCapture();
  BoxWatcher boxes(w);
  bool queued = false;
  scripted::SetScript([&](uint64_t i, uint16_t) -> uint8_t {
    if (i == 1000) {
      PostToWindow([w] {
        w->txtDelay->setFocus();
        QTest::keyClick(w->txtDelay, Qt::Key_5);
      });
      WaitUntil([] { return InputHold::waiting() > 0; });
      QueueMessage("The parallel port stopped answering.", "Korvalinx: parallel port");
      queued = WaitUntil([] { return InputHold::waiting() > 1; });
      PostToWindow([w] { QTest::keyClick(w, Qt::Key_Escape); });
    }
    return 0;
  });

  w->cmdSample->click();
  ASSERT_TRUE(queued) << "the notice waits among the held input";
  EXPECT_TRUE(boxes.seen.empty()) << "no box during the capture";
  QElapsedTimer clock;
  clock.start();
  while (boxes.seen.empty() && clock.elapsed() < 10000) QCoreApplication::processEvents();
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0].text, "The parallel port stopped answering.");
  EXPECT_EQ(boxes.seen[0].sampleCaption, "Sample");
  EXPECT_EQ(boxes.seen[0].delayText, "05") << "the key came before the notice";
  EXPECT_EQ(boxes.stuck, 0);
  EXPECT_EQ(InputHold::waiting(), 0);
}

// Help, Help on a desktop whose viewer fails after a moment, then Sample: the
// viewer's failure is told after the capture, in a box that Return closes,
// and the window answers afterwards.
TEST_F(MessagesDuringCaptureTest, AHelpViewerThatFailsDuringACaptureIsToldAfterIt) {
  TMain* w = openForAnEndlessCapture();
  WriteWholeFile(path("korvalinx.txt"), "help\n");
  const std::string opener = path("failing-viewer");
  WriteWholeFile(opener, "#!/bin/sh\nsleep 0.3\nexit 1\n");
  ASSERT_EQ(::chmod(opener.c_str(), 0755), 0);
  BoxWatcher boxes(w);

  std::vector<QString> failures;
  OpenWith(QString::fromStdString(opener), path("korvalinx.txt"), [&] {
    failures.push_back(w->cmdSample->text());
    ShowMessage(HelpCannotOpenMessage(path("korvalinx.txt")), "Korvalinx");
  });
  bool told = false;
  scripted::SetScript([&](uint64_t i, uint16_t) -> uint8_t {
    if (i == 1000) {
      // The viewer ends meanwhile; its failure waits.
      told = WaitUntil([] { return InputHold::waiting() > 0; });
      PostToWindow([w] { QTest::keyClick(w, Qt::Key_Escape); });
    }
    return 0;
  });

  w->cmdSample->click();
  ASSERT_TRUE(told);
  EXPECT_TRUE(failures.empty());
  QElapsedTimer clock;
  clock.start();
  while (boxes.seen.empty() && clock.elapsed() < 10000) QCoreApplication::processEvents();
  ASSERT_EQ(failures, std::vector<QString>{"Sample"});
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_TRUE(boxes.seen[0].text.startsWith("No program to show the help text"));
  EXPECT_EQ(boxes.stuck, 0);

  // The window answers.
  QCoreApplication::processEvents();
  w->txtDelay->setFocus();
  QTest::keyClick(w->txtDelay, Qt::Key_7);
  EXPECT_EQ(w->txtDelay->text(), "07");
}

// A box opened while a capture runs (here by a queued call, as an error shown
// by the application object would be) takes Return and closes at once; the
// capture goes on meanwhile, and Escape in the box is the box's own.
TEST_F(MessagesDuringCaptureTest, ABoxOpenedDuringACaptureGetsItsInput) {
  TMain* w = openForAnEndlessCapture();
  BoxWatcher boxes(w);
  std::atomic<bool> boxClosed{false};
  scripted::SetScript([&](uint64_t i, uint16_t) -> uint8_t {
    if (i == 1000) {
      PostToWindow([&] {
        ShowMessage("A message during the capture.", "Korvalinx");
        boxClosed = true;
      });
      WaitUntil([&] { return boxClosed.load(); });
      PostToWindow([w] { QTest::keyClick(w, Qt::Key_Escape); });
    }
    return 0;
  });

  w->cmdSample->click();
  EXPECT_TRUE(boxClosed);
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0].sampleCaption, "Sampling");
  EXPECT_EQ(boxes.stuck, 0);
  EXPECT_EQ(w->cmdSample->text(), "Sample");
}

}  // namespace
}  // namespace korvalinx
