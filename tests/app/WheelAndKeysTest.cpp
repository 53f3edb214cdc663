// The view from the wheel and the keys: a notch over the traces zooms as a
// button does but around the pointer, a turn across scrolls by the small
// step, "+" and "-" zoom from every control but an edit field, and "F" shows
// the whole capture.

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include "app/WindowFixture.h"
#include "core/FormatSampleTime.h"
#include "support/SampleTimeText.h"
#include "view/Navigation.h"

namespace korvalinx {
namespace {

QString Time(int32_t count) {
  return QString::fromStdString(SampleTimeText(count, analyzerState.nextTimeBase()));
}

class WheelAndKeysTest : public WindowTest {
 protected:
  TMain* openActive() {
    TMain* w = WindowTest::openActive();
    w->pnlAuthor->setVisible(false);  // the splash would cover the traces
    QCoreApplication::processEvents();
    return w;
  }

  // A wheel turn at a point of the client area, delivered to the widget
  // under it as the system delivers it (a control keeps what it ignores).
  static void turn(TMain* w, QPoint at, QPoint angle, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* surface = w->centralWidget();
    QWidget* target = surface->childAt(at);
    if (!target) target = surface;
    const QPointF local = target->mapFrom(surface, QPointF(at));
    QWheelEvent wheel(local, target->mapToGlobal(local), QPoint(), angle, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
  }

  // The view as the window holds and shows it.
  struct View {
    int32_t first;
    uint32_t count;
    int large, small;
  };
  static void expectView(TMain* w, const View& v) {
    EXPECT_EQ(w->scrlDisplay->position(), v.first);
    EXPECT_EQ(analyzerState.visibleCount, v.count);
    EXPECT_EQ(w->scrlDisplay->largeChange(), v.large);
    EXPECT_EQ(w->scrlDisplay->smallChange(), v.small);
    EXPECT_EQ(w->lblFirst->text(), Time(v.first));
    EXPECT_EQ(w->lblNumSamples->text(), Time(static_cast<int32_t>(v.count)));
    // Drawn: the incremental redraw recorded this view.
    EXPECT_EQ(w->previousView.first, v.first);
    EXPECT_EQ(w->previousView.count, static_cast<int32_t>(v.count));
  }
};

TEST_F(WheelAndKeysTest, ANotchZoomsAsAButtonAroundTheSampleUnderThePointer) {
  TMain* w = openActive();
  const int W = w->outerWidth();
  w->scrlDisplay->setPosition(5000);
  const QPoint at(60 + (W - 81) / 3, 150);
  const std::optional<int32_t> under = MarkFromClick(at.x(), 5000, 100, W);
  ASSERT_TRUE(under);

  // Away from the user is "+", towards is "-": the counts and steps of the
  // buttons, the sample under the pointer kept.
  struct Notch {
    int angle;
    uint32_t count;
    int large, small;
  };
  const Notch notches[] = {{120, 50, 50, 1},    {120, 25, 25, 1},     {-120, 50, 50, 2},
                           {-120, 100, 100, 5}, {-120, 200, 200, 10}, {120, 100, 100, 2}};
  for (const Notch& n : notches) {
    SCOPED_TRACE(n.count);
    turn(w, at, {0, n.angle});
    const int32_t first = w->scrlDisplay->position();
    EXPECT_EQ(MarkFromClick(at.x(), first, n.count, W), under);
    expectView(w, {first, n.count, n.large, n.small});
  }
  // The count goes back to where it began, and so does the first sample.
  EXPECT_EQ(w->scrlDisplay->position(), 5000);

  // A mark set after a zoom is the sample under the pointer, as ever.
  QTest::mouseClick(w->centralWidget(), Qt::LeftButton, {}, at);
  EXPECT_EQ(analyzerState.mark1, *under);
}

TEST_F(WheelAndKeysTest, FineWheelsAddUpAndTheViewStaysInTheScrollBarsRange) {
  TMain* w = openActive();
  const int W = w->outerWidth();
  const QPoint middle(60 + (W - 81) / 2, 150);
  // A fine-grained wheel: four small turns are one notch.
  for (int i = 1; i <= 4; ++i) {
    turn(w, middle, {0, 30});
    EXPECT_EQ(analyzerState.visibleCount, i < 4 ? 100u : 50u) << i;
  }
  // Two notches in one event are two zooms.
  turn(w, middle, {0, -240});
  EXPECT_EQ(analyzerState.visibleCount, 200u);
  // Out at the start: the sample under the pointer would need a first
  // sample before 0; the view starts at 0 instead.
  EXPECT_EQ(w->scrlDisplay->position(), 0);
  // In near the end of the buffer, at the right edge of the plot: the
  // sample under the pointer would need a first sample past the scroll
  // bar's maximum; the view starts at the maximum instead.
  w->scrlDisplay->setPosition(0x100000 - 30);
  turn(w, {W - 22, 150}, {0, 120});
  EXPECT_EQ(analyzerState.visibleCount, 100u);
  EXPECT_EQ(w->scrlDisplay->position(), 0x100000);
  EXPECT_EQ(w->lblFirst->text(), Time(0x100000));
}

TEST_F(WheelAndKeysTest, ATurnAcrossOrWithShiftScrollsByTheSmallStep) {
  TMain* w = openActive();
  w->cmdZoomOUT->click();
  w->cmdZoomOUT->click();  // 400 samples: small step 20
  w->scrlDisplay->setPosition(1000);
  const QPoint at(300, 150);
  struct Case {
    const char* what;
    QPoint angle;
    Qt::KeyboardModifiers modifiers;
    int32_t first;
  };
  const Case cases[] = {
      {"right", {-120, 0}, {}, 1020},
      {"left", {120, 0}, {}, 1000},
      {"two right", {-240, 0}, {}, 1040},
      {"Shift, towards", {0, -120}, Qt::ShiftModifier, 1060},
      {"Shift, away", {0, 120}, Qt::ShiftModifier, 1040},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    turn(w, at, c.angle, c.modifiers);
    expectView(w, {c.first, 400, 400, 20});
  }
}

TEST_F(WheelAndKeysTest, TheWheelOverAControlOrTheSplashLeavesTheViewAlone) {
  TMain* w = openActive();
  const QPoint overGroup = w->gbDisplay->geometry().center();
  turn(w, overGroup, {0, 120});
  EXPECT_EQ(analyzerState.visibleCount, 100u);
  // The scroll bar takes its own wheel and scrolls.
  turn(w, w->scrlDisplay->geometry().center(), {0, -120});
  EXPECT_EQ(analyzerState.visibleCount, 100u);
  EXPECT_GT(w->scrlDisplay->position(), 0);
  w->pnlAuthor->setVisible(true);
  turn(w, w->pnlAuthor->geometry().center(), {0, 120});
  EXPECT_EQ(analyzerState.visibleCount, 100u);
}

TEST_F(WheelAndKeysTest, PlusAndMinusZoomFromEveryControlButAnEditField) {
  TMain* w = openActive();
  w->Settings1->trigger();
  w->scrlDisplay->setPosition(700);
  struct Press {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    uint32_t count;
  };
  // Main keys, the keypad's, and "+" typed with Shift; with Control or Alt
  // the key is not the window's.
  const Press presses[] = {
      {Qt::Key_Plus, Qt::NoModifier, 50},     {Qt::Key_Minus, Qt::NoModifier, 100},
      {Qt::Key_Plus, Qt::KeypadModifier, 50}, {Qt::Key_Minus, Qt::KeypadModifier, 100},
      {Qt::Key_Plus, Qt::ShiftModifier, 50},  {Qt::Key_Plus, Qt::ControlModifier, 50},
      {Qt::Key_Minus, Qt::AltModifier, 50}};
  const QWidget* stops[] = {w->scrlDisplay,        w->cmdZoomIN,         w->cmdSample,
                            w->chkContinousSample, w->cmdZoomMarked,     w->cmdSampleSettingsOK,
                            w->pnlForegroundColor, w->pnlBackgroundColor};
  for (const QWidget* stop : stops) {
    SCOPED_TRACE(stop->objectName().toStdString());
    const_cast<QWidget*>(stop)->setFocus();
    ASSERT_EQ(focused(), stop);
    for (const Press& p : presses) {
      SCOPED_TRACE(QTest::toString(p.key));
      QTest::keyClick(focused(), p.key, p.modifiers);
      const uint32_t n = p.count;
      expectView(w, {700, n, static_cast<int>(n), static_cast<int>(n == 50 ? 1 : 5)});
    }
    QTest::keyClick(focused(), Qt::Key_Minus);  // back to 100 for the next stop
    EXPECT_EQ(focused(), stop) << "the keys move no focus";
  }
  EXPECT_FALSE(w->chkContinousSample->isChecked());  // no key clicked the box

  // In an edit field they are text.
  w->txtDelay->setFocus();
  w->txtDelay->setText("");
  QTest::keyClicks(w->txtDelay, "+-F");
  QTest::keyClick(w->txtDelay, Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(w->txtDelay->text(), "+-F+");
  EXPECT_EQ(analyzerState.visibleCount, 100u);
}

TEST_F(WheelAndKeysTest, FShowsTheWholeCaptureFromItsFirstSample) {
  TMain* w = openActive();
  struct Case {
    int32_t samples;
    uint32_t count;
    int large, small;
    uint32_t afterMinus;  // "-" goes on from the fitted view
  };
  const Case cases[] = {
      {5000, 5000, 5000, 250, 10000},
      {3, 3, 3, 0, 6},
      {0x100000, 819200, 0x7FFF, 0x7FFF, 819200},  // a loaded capture: the widest view
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.samples);
    analyzerState.capture.info.sampleCount = c.samples;
    w->scrlDisplay->setPosition(12345);
    w->cmdZoomIN->setFocus();
    QTest::keyClick(focused(), Qt::Key_F);
    expectView(w, {0, c.count, c.large, c.small});
    QTest::keyClick(focused(), Qt::Key_Minus);
    EXPECT_EQ(analyzerState.visibleCount, c.afterMinus);
  }
  // The wheel goes on from there too.
  analyzerState.capture.info.sampleCount = 5000;
  QTest::keyClick(focused(), Qt::Key_F, Qt::ShiftModifier);
  turn(w, {100, 150}, {0, 120});
  EXPECT_EQ(analyzerState.visibleCount, 2500u);
}

}  // namespace
}  // namespace korvalinx
