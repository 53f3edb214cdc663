// The time labels follow the displayed capture's time base: before any
// capture that of the calibration and Divisor, after an import one
// millisecond per sample; Start, Length and (once a release has written
// them) the marks are written again after every change.

#include <QTest>

#include "app/WindowFixture.h"
#include "core/FormatSampleTime.h"
#include "support/SampleTimeText.h"

namespace korvalinx {
namespace {

using TimeBaseLabelsTest = WindowTest;

QString Time(int32_t count) {
  return QString::fromStdString(SampleTimeText(count, analyzerState.nextTimeBase()));
}

int64_t slowTime = 0;
int64_t SlowCalibrationClock() {
  const int64_t t = slowTime;
  slowTime += 1500000000;  // a million reads in 1.5 s: 1.5 us per read
  return t;
}

TEST_F(TimeBaseLabelsTest, ATickBetweenTheSplashClosingAndItsPaintStillLeavesTheNewBase) {
  calibrationClock = &SlowCalibrationClock;
  TMain* w = open();
  w->activateWindow();
  ASSERT_EQ(w->lblNumSamples->text(), "66.66 us");
  // The calibration hides the splash; the paint that uncovers the plot is
  // still pending when the next 100 ms tick draws the live input boxes.
  w->tmrAuthor->fire();
  ASSERT_DOUBLE_EQ(analyzerState.microsPerRead, 1.5);
  w->tmrContinousSample->fire();
  QCoreApplication::processEvents();
  EXPECT_EQ(w->lblNumSamples->text(), "150.00 us");
  EXPECT_EQ(w->lblFirst->text(), Time(0));
}

TEST_F(TimeBaseLabelsTest, MarksShowTheDisplayedCapturesTimeOnceAReleaseHasWrittenThem) {
  calibrationClock = &SlowCalibrationClock;
  TMain* w = open();
  QWidget* surface = w->centralWidget();
  // Until a release has set them, the three labels keep "0". An import makes
  // the displayed capture one of one millisecond per sample once a file is
  // chosen (an empty one will do).
  const std::string events = path("empty.evt");
  WriteWholeFile(events, "");
  answerer.fileAnswers.push_back(events);
  w->Import1->trigger();
  EXPECT_EQ(w->lblMark1->text(), "0");
  EXPECT_EQ(w->lblDelta->text(), "0");

  const int x = 60 + (w->outerWidth() - 81) / 2;
  QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(x, 200));
  QTest::mouseClick(surface, Qt::RightButton, {}, QPoint(x + 100, 200));
  const int32_t m1 = analyzerState.mark1, m2 = analyzerState.mark2;
  ASSERT_LT(m1, m2);
  const auto expectMarks = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(w->lblMark1->text(),
              QString::fromStdString(SampleTimeText(m1, analyzerState.capture.info.timeBase)));
    EXPECT_EQ(w->lblMark2->text(),
              QString::fromStdString(SampleTimeText(m2, analyzerState.capture.info.timeBase)));
    EXPECT_EQ(w->lblDelta->text(),
              QString::fromStdString(SampleTimeText(m2 - m1, analyzerState.capture.info.timeBase)));
  };
  char text[kTimeTextSize];
  EXPECT_EQ(w->lblDelta->text(), FormatSampleTime(m2 - m1, text, kTimeTextSize, {1000.0, 0}));
  expectMarks("after an import");

  // A calibration behind the splash, and one whose splash was already
  // closed by a click: the imported capture keeps its time, and the labels
  // are written again all the same.
  w->lblDelta->setText("stale");
  w->About1->trigger();
  w->tmrAuthor->fire();
  QCoreApplication::processEvents();
  ASSERT_DOUBLE_EQ(analyzerState.microsPerRead, 1.5);
  expectMarks("after a calibration");
  w->lblDelta->setText("stale");
  w->About1->trigger();
  QTest::mouseClick(w->imgAuthor, Qt::LeftButton);
  w->tmrAuthor->fire();
  QCoreApplication::processEvents();
  expectMarks("after a calibration behind a closed splash");
  EXPECT_EQ(w->lblNumSamples->text(), "100.00 ms");
}

}  // namespace
}  // namespace korvalinx
