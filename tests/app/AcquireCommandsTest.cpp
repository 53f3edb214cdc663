/*
 * Tests the window's acquisition controls against a scripted input port: the Sample button with
 * its first-use warning, the continuous box and its timer, the live input boxes, the calibration
 * tick behind the splash, and the fields for rate and port. Each test opens the window through the
 * fixture, resets the scripted port and gives it a script or a list of values, then works a
 * control. It then checks how many reads happened, which samples were stored, which questions were
 * asked and which pixels were drawn. The first-use flag in analyzerState is shared, so one
 * accepted warning silences both Sample and the continuous box.
 */
#include <QTest>

#include "app/WindowFixture.h"

namespace korvalinx {
namespace {

// These must match the window's text character for character, spelling included, because the tests
// compare them with EXPECT_EQ.
const char* const kSampleWarning =
    "Please read the help on Sampling in the absense of a suitable triggering signal";
const char* const kContinuousWarning =
    "Please read the help on continious sampling in the absense of a suitable triggering signal";
const char* const kWarningCaption = "Warning, your computer may get unresponsive";

class AcquireCommandsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The base setup runs first, so this value is the one in force when each test opens its
    // window.
    analyzerState.microsPerRead = 0.0;  // the edge wait makes one comparison
  }
};

TEST_F(AcquireCommandsTest, SampleAsksOnceThenCapturesWithTheFieldsAndRepaints) {
  TMain* w = open();
  w->txtDelay->setText("0");
  w->txtSamplesize->setText("5");
  w->txtRate->setText("2");
  scripted::Reset();
  scripted::SetScript([](uint64_t i, uint16_t) { return static_cast<uint8_t>(i); });

  answerer.messageAnswers = {MessageResult::Cancel};
  w->cmdSample->click();
  ASSERT_EQ(answerer.messages.size(), 1u);
  EXPECT_EQ(answerer.messages[0].text, kSampleWarning);
  EXPECT_EQ(answerer.messages[0].caption, kWarningCaption);
  EXPECT_EQ(answerer.messages[0].buttons, MessageButtons::OkCancel);
  // A cancelled warning must leave the port untouched and the flag still set.
  EXPECT_EQ(scripted::ReadCount(), 0u);
  EXPECT_NE(analyzerState.firstUseWarning, 0);

  answerer.messageAnswers = {MessageResult::Ok};
  w->cmdSample->click();
  EXPECT_EQ(analyzerState.firstUseWarning, 0);
  // quiet reference, edge reference, one comparison, then 5 x (1 + 2) reads
  // and the live input boxes of the repaint
  EXPECT_EQ(scripted::ReadCount(), 3u + 15u + 1u);
  // With delay 0 and divisor 2, sample k is read at 3 + 3k, and the script returns the read index,
  // so sample 4 holds 3 + 12 = 15.
  EXPECT_EQ(analyzerState.capture.samples[0], 3);
  EXPECT_EQ(analyzerState.capture.samples[4], 15);
  EXPECT_EQ(analyzerState.divisor, 2u);
  EXPECT_EQ(w->cmdSample->text(), "Sample");
  EXPECT_TRUE(w->cmdSample->isEnabled());

  // No more questions for the rest of the run.
  w->cmdSample->click();
  // The Ok answer gave the second message; this third click adds none.
  EXPECT_EQ(answerer.messages.size(), 2u);
}

TEST_F(AcquireCommandsTest, SampleDoesNothingWhileContinuousIsTicked) {
  TMain* w = open();
  analyzerState.firstUseWarning = 0;
  w->chkContinousSample->setChecked(true);
  analyzerState.capture.samples[0] = 0xAB;
  scripted::Reset();
  scripted::SetValues({0x11});
  w->cmdSample->click();
  // The click is ignored outright: no read happens and the planted 0xAA survives.
  EXPECT_EQ(scripted::ReadCount(), 0u);
  EXPECT_EQ(analyzerState.capture.samples[0], 0xAB);
}

TEST_F(AcquireCommandsTest, ContinuousTickCapturesOnlyWhenTickedAndAlwaysShowsTheInputs) {
  TMain* w = open();
  analyzerState.firstUseWarning = 0;
  w->txtDelay->setText("0");
  w->txtSamplesize->setText("3");
  scripted::Reset();
  scripted::SetValues({0x05});

  w->tmrContinousSample->fire();
  EXPECT_EQ(scripted::ReadCount(), 1u);  // the input boxes' one read
  // An unticked tick only refreshes the input boxes, so the buffer keeps its initial 0.
  EXPECT_EQ(analyzerState.capture.samples[0], 0);

  w->chkContinousSample->setChecked(true);
  ASSERT_TRUE(w->tmrContinousSample->enabled());
  scripted::Reset();
  bool offDuringCapture = true;
  scripted::SetScript([&](uint64_t i, uint16_t) -> uint8_t {
    // Reads 0 to 5 cover the capture, and the timer must stay disabled for each of them.
    if (i < 6) offDuringCapture = offDuringCapture && !w->tmrContinousSample->enabled();
    return 0x05;
  });
  w->tmrContinousSample->fire();
  EXPECT_TRUE(offDuringCapture) << "the timer must be off while its capture runs";
  EXPECT_TRUE(w->tmrContinousSample->enabled());
  EXPECT_EQ(analyzerState.capture.samples[2], 0x05);
  // The input box of channel 1 shows white for the high line 0.
  const int R = (w->outerHeight() - 190) / 8;
  EXPECT_EQ(w->surfaceImage().pixel(45, R - 5) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(w->surfaceImage().pixel(45, 2 * R - 5) & 0xFFFFFF, 0x000000u);
}

TEST_F(AcquireCommandsTest, TheLiveInputBoxesShowOneReadOfTheInputPort) {
  TMain* w = open();
  analyzerState.portBase = 0x278;
  struct Case {
    const char* what;
    void (*draw)(TMain*);
  };
  const Case cases[] = {
      {"the full repaint", [](TMain* window) { window->Repaint(); }},
      {"an idle tick of the continuous timer",
       [](TMain* window) { window->tmrContinousSample->fire(); }},
  };
  const int R = (w->outerHeight() - 190) / 8;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint8_t lines : {0x05, 0xFA}) {
      scripted::Reset();
      scripted::SetLogReads(true);
      // The second value, the complement, would show in the boxes only if a second read were made.
      scripted::SetValues({lines, static_cast<uint8_t>(~lines)});
      c.draw(w);
      EXPECT_EQ(scripted::ReadAddresses(), std::vector<uint16_t>{0x278}) << "one read, no more";
      for (int k = 1; k <= 8; ++k) {
        // Bit k - 1 picks the fill. For 0x05 and k = 3, bit 2 is set, so the box is white. The two
        // line patterns are complements, so every box is seen both ways.
        const uint32_t fill = (lines >> (k - 1)) & 1 ? 0xFFFFFFu : 0x000000u;
        EXPECT_EQ(w->surfaceImage().pixel(45, k * R - 5) & 0xFFFFFF, fill) << k;
      }
    }
  }
}

TEST_F(AcquireCommandsTest, ContinuousBoxWarnsWhileTheFlagIsSetAndCancelUndoesTheClick) {
  TMain* w = open();
  answerer.messageAnswers = {MessageResult::Cancel};
  QTest::mouseClick(w->chkContinousSample, Qt::LeftButton, {}, QPoint(5, 8));
  ASSERT_EQ(answerer.messages.size(), 1u);
  EXPECT_EQ(answerer.messages[0].text, kContinuousWarning);
  EXPECT_EQ(answerer.messages[0].caption, kWarningCaption);
  // Cancel reverts the tick that the click had just made.
  EXPECT_FALSE(w->chkContinousSample->isChecked());
  EXPECT_NE(analyzerState.firstUseWarning, 0);

  answerer.messageAnswers = {MessageResult::Ok};
  QTest::mouseClick(w->chkContinousSample, Qt::LeftButton, {}, QPoint(5, 8));
  EXPECT_TRUE(w->chkContinousSample->isChecked());
  EXPECT_EQ(analyzerState.firstUseWarning, 0);
  // The flag is shared: Sample no longer asks either, and unticking is quiet.
  QTest::mouseClick(w->chkContinousSample, Qt::LeftButton, {}, QPoint(5, 8));
  EXPECT_FALSE(w->chkContinousSample->isChecked());
  EXPECT_EQ(answerer.messages.size(), 2u);
}

int64_t fakeTime = 0;
// Each call returns the time and then advances it, so two consecutive calls always differ by
// 666,600,000. Only that difference matters, even though the value carries on from case to case.
int64_t FakeCalibrationClock() {
  const int64_t t = fakeTime;
  fakeTime += 666600000;  // a million reads in 0.6666 s
  return t;
}

TEST_F(AcquireCommandsTest, CalibrationTickSetsTheTimeBaseAndHidesTheSplash) {
  calibrationClock = &FakeCalibrationClock;
  TMain* w = open();
  EXPECT_TRUE(w->tmrAuthor->enabled());
  struct Case {
    const char* divisor;
    const char* granularity;
  };
  // The granularity is (divisor + 1) reads times 0.6666 us. For divisor 10 that is 11 × 0.6666 =
  // 7.3326, shown as 7.33. Divisor 0 gives one read, 0.67.
  for (const Case& c : {Case{"0", "0.67 us"}, Case{"1", "1.33 us"}, Case{"10", "7.33 us"}}) {
    w->txtRate->setText(c.divisor);
    w->About1->trigger();  // shows the splash and starts the countdown afresh
    EXPECT_TRUE(w->pnlAuthor->isVisible());
    EXPECT_TRUE(w->tmrAuthor->enabled());
    scripted::Reset();
    w->tmrAuthor->fire();
    // A calibration makes exactly one million reads.
    EXPECT_EQ(scripted::ReadCount(), 1000000u);
    EXPECT_DOUBLE_EQ(analyzerState.microsPerRead, 0.6666);
    EXPECT_EQ(w->txtGranularity->text(), c.granularity);
    EXPECT_FALSE(w->pnlAuthor->isVisible());
    EXPECT_FALSE(w->tmrAuthor->enabled());  // one tick per enabling
  }
}

TEST_F(AcquireCommandsTest, ClickingTheSplashHidesItAndTheTickStillCalibrates) {
  calibrationClock = &FakeCalibrationClock;
  TMain* w = open();
  QTest::mouseClick(w->imgAuthor, Qt::LeftButton);
  EXPECT_FALSE(w->pnlAuthor->isVisible());
  // Hiding the splash by a click leaves the countdown running.
  EXPECT_TRUE(w->tmrAuthor->enabled());
  w->tmrAuthor->fire();
  EXPECT_DOUBLE_EQ(analyzerState.microsPerRead, 0.6666);

  // The icon brings the splash back and restarts the countdown.
  QTest::mouseClick(w->imgIcon, Qt::LeftButton);
  EXPECT_TRUE(w->pnlAuthor->isVisible());
  EXPECT_TRUE(w->tmrAuthor->enabled());
}

TEST_F(AcquireCommandsTest, FieldsFeedDivisorAndPortBaseAsTheyAreTyped) {
  TMain* w = open();
  w->txtInputPort->selectAll();
  QTest::keyClicks(w->txtInputPort, "278");
  // The typed digits are read as hexadecimal.
  EXPECT_EQ(analyzerState.portBase, 0x278);
  w->txtInputPort->clear();
  // An empty field keeps the last valid base.
  EXPECT_EQ(analyzerState.portBase, 0x278);
  w->txtRate->setText("-1");
  // "-1" wraps to the largest 32-bit unsigned value.
  EXPECT_EQ(analyzerState.divisor, 4294967295u);
}

}  // namespace
}  // namespace korvalinx
