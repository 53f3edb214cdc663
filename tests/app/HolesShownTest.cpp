// A capture with holes on screen: Start, Length, the marks and Delta count
// the holes' time, each hole is a magenta line on the traces, and the window
// says how many and how long beside the display group's title until a
// capture, load or import without holes replaces it.

#include <QTest>
#include <functional>
#include <vector>

#include "app/WindowFixture.h"
#include "view/Navigation.h"
#include "view/TraceColumnRule.h"

namespace korvalinx {
namespace {

constexpr uint32_t kMagenta = 0xFF00FF;

class HolesShownTest : public WindowTest {
 protected:
  // A sampled capture of 1000 samples at 1 us each: 3000 us lost before
  // sample 51 and 500.5 us before sample 60.
  void ShowCaptureWithHoles() {
    CaptureInfo& info = analyzerState.capture.info;
    info = CaptureInfo{};
    info.origin = CaptureOrigin::Sampled;
    info.timeBase = {1.0, 0};
    info.sampleCount = 1000;
    info.timing.gaps = {{51, 3000.0}, {60, 500.5}};
    window->Repaint();
  }
  // A release of `button` where it places a mark on `sample` of the view.
  void MarkAt(Qt::MouseButton button, int32_t sample) {
    const int32_t first = window->scrlDisplay->position();
    for (int x = 61; x < window->outerWidth(); ++x) {
      if (MarkFromClick(x, first, analyzerState.visibleCount, window->outerWidth()) == sample) {
        QTest::mouseClick(window->centralWidget(), button, {}, QPoint(x, 200));
        return;
      }
    }
    ADD_FAILURE() << "no column places a mark on " << sample;
  }
  // The magenta pixels of the plot's column x.
  int MagentaIn(int x) {
    int n = 0;
    for (int y = 0; y < window->surfaceImage().height(); ++y)
      n += window->canvas().pixel(x, y) == kMagenta;
    return n;
  }
  int MagentaAnywhere() {
    int n = 0;
    for (int x = 0; x < window->surfaceImage().width(); ++x) n += MagentaIn(x);
    return n;
  }
};

TEST_F(HolesShownTest, TimesCountTheHolesAndDeltaIsTheRealTimeBetweenTheMarks) {
  open();
  ShowCaptureWithHoles();
  // The view of 100 samples from 0 holds both holes.
  EXPECT_EQ(window->lblFirst->text(), "0.00 us");
  EXPECT_EQ(window->lblNumSamples->text(), "3.60 ms");  // 100 + 3000 + 500.5

  MarkAt(Qt::LeftButton, 40);
  MarkAt(Qt::RightButton, 55);
  ASSERT_EQ(analyzerState.mark1, 40);
  ASSERT_EQ(analyzerState.mark2, 55);
  EXPECT_EQ(window->lblMark1->text(), "40.00 us");
  EXPECT_EQ(window->lblMark2->text(), "3.06 ms");  // 55 + 3000
  EXPECT_EQ(window->lblDelta->text(), "3.02 ms");  // 15 + 3000
  // Mark 2 before mark 1: negative, and negative times stay in us.
  MarkAt(Qt::LeftButton, 65);
  EXPECT_EQ(window->lblDelta->text(), "-510.50 us");  // -(10 + 500.5)
  // Both marks after the holes: only the samples between them.
  MarkAt(Qt::RightButton, 75);
  EXPECT_EQ(window->lblDelta->text(), "10.00 us");

  // A scroll moves the first hole out of the view: Length changes with it.
  window->scrlDisplay->setPosition(55);
  window->scrlDisplayScroll(kScrollEndScroll, 55);
  EXPECT_EQ(window->lblFirst->text(), "3.06 ms");         // 55 + 3000
  EXPECT_EQ(window->lblNumSamples->text(), "600.50 us");  // 100 + 500.5
  // A zoom keeps the first sample: Length of 50 samples from 55.
  window->cmdZoomIN->click();
  EXPECT_EQ(window->lblNumSamples->text(), "550.50 us");
  EXPECT_TRUE(answerer.messages.empty());
}

TEST_F(HolesShownTest, EachHoleInTheViewIsAMagentaLineAtTheStepIntoIt) {
  open();
  ShowCaptureWithHoles();
  const TraceColumnRule rule(window->outerWidth(), 100);
  const int first = rule.column(50), second = rule.column(59);
  EXPECT_GT(MagentaIn(first), 100);
  EXPECT_GT(MagentaIn(second), 100);
  EXPECT_EQ(MagentaAnywhere(), MagentaIn(first) + MagentaIn(second));

  // Scrolling past the first hole erases its line and moves the second.
  window->scrlDisplay->setPosition(55);
  window->scrlDisplayScroll(kScrollEndScroll, 55);
  const int moved = rule.column(59 - 55);
  EXPECT_GT(MagentaIn(moved), 100);
  EXPECT_EQ(MagentaAnywhere(), MagentaIn(moved));
}

TEST_F(HolesShownTest, TheWindowSaysHowManyUntilACaptureALoadOrAnImportWithoutHoles) {
  open();
  analyzerState.firstUseWarning = 0;
  // A real read time, so that the capture's own clock looks find no hole in
  // a capture whose reads come faster than that.
  analyzerState.microsPerRead = 0.6666;
  EXPECT_TRUE(window->lblHoles->isHidden());
  EXPECT_EQ(MagentaAnywhere(), 0);

  struct Replacement {
    const char* what;
    std::function<void()> replace;
  };
  const Replacement replacements[] = {
      {"a capture",
       [this] {
         window->txtDelay->setText("0");
         window->txtSamplesize->setText("200");
         scripted::Reset();
         // Channel 1 rises at the fourth read: the edge wait ends at once.
         scripted::SetScript([](uint64_t i, uint16_t) { return static_cast<uint8_t>(i >= 3); });
         window->cmdSample->click();
       }},
      {"a load",
       [this] {
         const std::string file = path("plain.kvx");
         WriteWholeFile(file, std::string(kCaptureBufferSize, '\x01'));
         answerer.fileAnswers = {file};
         window->Load1->trigger();
       }},
      {"an import",
       [this] {
         const std::string events = path("empty.evt");
         WriteWholeFile(events, "");
         answerer.fileAnswers = {events};
         window->Import1->trigger();
       }},
  };
  for (const Replacement& r : replacements) {
    SCOPED_TRACE(r.what);
    ShowCaptureWithHoles();
    EXPECT_TRUE(window->lblHoles->isVisible());
    EXPECT_EQ(window->lblHoles->text(),
              "2 holes in this capture: 3.50 ms in all, the longest 3.00 ms (magenta marks)");
    EXPECT_GT(MagentaAnywhere(), 0);
    r.replace();
    EXPECT_TRUE(analyzerState.capture.info.timing.gaps.empty());
    EXPECT_TRUE(window->lblHoles->isHidden());
    EXPECT_EQ(window->lblHoles->text(), "");
    EXPECT_EQ(MagentaAnywhere(), 0);
  }
  // Told in the window, never in a box that a continuous capture would wait
  // on.
  EXPECT_TRUE(answerer.messages.empty());
}

}  // namespace
}  // namespace korvalinx
