// The display handlers: the full repaint, the resize, and navigation
// (scrolling, zooming, marks) through the incremental redraw.

#include "app/DisplaySurface.h"
#include "app/TMain.h"
#include "core/AnalyzerState.h"
#include "core/CaptureClock.h"
#include "core/FormatSampleTime.h"
#include "port/Port.h"
#include "view/InputIndicator.h"
#include "view/Navigation.h"
#include "view/PaintDisplay.h"
#include "view/PlotFrame.h"
#include "view/RedrawView.h"

namespace korvalinx {
namespace {

// Times on screen are the displayed capture's, holes included: the fields
// only say how the next capture is taken.
QString TimeLabel(long double micros, char* buffer) {
  return QString::fromLatin1(FormatMicros(micros, buffer, kTimeTextSize));
}

// Start: the time of the view's first sample.
QString StartLabel(int32_t first, char* buffer) {
  return TimeLabel(SampleTimeUs(analyzerState.capture.info, first), buffer);
}

// Length: from the view's first sample to the one after its last.
QString LengthLabel(int32_t first, uint32_t count, char* buffer) {
  return TimeLabel(SpanTimeUs(analyzerState.capture.info, first, static_cast<int32_t>(count)),
                   buffer);
}

std::span<const TimingGap> DisplayedGaps() {
  return analyzerState.capture.info.timing.gaps;
}

}  // namespace

void TMain::FormPaint() {
  const int W = outerWidth();
  const int H = outerHeight();
  AnalyzerState& s = analyzerState;
  const int32_t first = scrlDisplay->position();
  const auto count = static_cast<int32_t>(s.visibleCount);
  gbDisplay->move(gbDisplay->x(), H - 150);
  scrlDisplay->setGeometry(scrlDisplay->x(), H - 170, W - 20, scrlDisplay->height());
  showTimes();
  const DisplayColours colours{pnlBackgroundColor->color(), pnlForegroundColor->color()};
  // The live input boxes come last; the port is read for them here, once,
  // and never by the drawing.
  PaintDisplay(canvas_, {W, H}, colours, s.capture.samples.data(), first, count, s.mark1, s.mark2,
               ReadPort(s.portBase), DisplayedGaps());
}

void TMain::FormResize() {
  Repaint();
}

void TMain::showTimes() {
  AnalyzerState& s = analyzerState;
  lblFirst->setText(StartLabel(scrlDisplay->position(), s.timeText));
  lblNumSamples->setText(LengthLabel(scrlDisplay->position(), s.visibleCount, s.timeText));
  // The marks' labels keep "0" until a release first writes them; from then
  // on a time computed with a base no longer in force would be wrong.
  if (markTimesShown_) showMarkTimes();
  // Every new capture, load and import ends in a full repaint.
  showHoles();
}

void TMain::showHoles() {
  const std::string text = CaptureHolesText(analyzerState.capture.info.timing);
  lblHoles->setText(QString::fromStdString(text));
  lblHoles->setVisible(!text.empty());
}

void TMain::showMarkTimes() {
  const AnalyzerState& s = analyzerState;
  char text[kTimeTextSize];
  lblMark1->setText(StartLabel(s.mark1, text));
  lblMark2->setText(StartLabel(s.mark2, text));
  // Signed: negative when mark 2 lies before mark 1. Across a hole it is the
  // real time between the two samples.
  const auto delta = static_cast<int32_t>(static_cast<int64_t>(s.mark2) - s.mark1);
  lblDelta->setText(TimeLabel(SpanTimeUs(s.capture.info, s.mark1, delta), text));
  markTimesShown_ = true;
}

void TMain::InitView() {
  scrlDisplay->setMax(kCaptureBufferSize);
  previousView.first = 0;
  scrlDisplay->setPosition(0);
  previousView.count = 100;
  analyzerState.visibleCount = 100;
}

void TMain::redrawAndBlit() {
  AnalyzerState& s = analyzerState;
  const DisplaySize size{outerWidth(), outerHeight()};
  const DisplayColours colours{pnlBackgroundColor->color(), pnlForegroundColor->color()};
  RedrawView(canvas_, size, colours, s.capture.samples.data(), previousView,
             scrlDisplay->position(), static_cast<int32_t>(s.visibleCount), s.mark1, s.mark2,
             DisplayedGaps());
  DrawChannelLines(canvas_, size, colours.background);
  surface_->blit();
}

void TMain::scrlDisplayScroll(int code, int) {
  if (code != kScrollThumbTrack && code != kScrollEndScroll) return;
  // While the thumb is dragged the position is still the one of the
  // notification before; at the end of a scroll it is the final one.
  const int32_t p = scrlDisplay->position();
  if (p >= kCaptureBufferSize) return;
  redrawAndBlit();
  // Length too: the holes in the view change with its first sample.
  AnalyzerState& s = analyzerState;
  lblFirst->setText(StartLabel(scrlDisplay->position(), s.timeText));
  lblNumSamples->setText(LengthLabel(scrlDisplay->position(), s.visibleCount, s.timeText));
}

namespace {

void ApplySteps(ScrollBar* bar, const ScrollSteps& steps) {
  bar->setLargeChange(steps.large);
  bar->setSmallChange(steps.small);
}

}  // namespace

void TMain::applyZoom(ZoomState (*zoom)(ZoomState)) {
  AnalyzerState& s = analyzerState;
  const ZoomState z =
      zoom({s.visibleCount, {scrlDisplay->largeChange(), scrlDisplay->smallChange()}});
  s.visibleCount = z.count;
  ApplySteps(scrlDisplay, z.steps);
  redrawAndBlit();
  lblNumSamples->setText(LengthLabel(scrlDisplay->position(), s.visibleCount, s.timeText));
}

void TMain::cmdZoomINClick() {
  applyZoom(&ZoomIn);
}
void TMain::cmdZoomOUTClick() {
  applyZoom(&ZoomOut);
}

void TMain::cmdZoomMarkedClick() {
  AnalyzerState& s = analyzerState;
  const std::optional<MarkedZoom> z = ZoomToMarks(s.mark1, s.mark2);
  if (!z) return;
  s.visibleCount = z->count;
  scrlDisplay->setPosition(ClampScrollPosition(z->position));
  ApplySteps(scrlDisplay, z->steps);
  redrawAndBlit();
  lblFirst->setText(StartLabel(scrlDisplay->position(), s.timeText));
  lblNumSamples->setText(LengthLabel(scrlDisplay->position(), s.visibleCount, s.timeText));
}

void TMain::FormMouseUp(Qt::MouseButton button, int x, int) {
  AnalyzerState& s = analyzerState;
  const std::optional<int32_t> v =
      MarkFromClick(x, scrlDisplay->position(), s.visibleCount, outerWidth());
  if (v) {
    if (button == Qt::LeftButton) s.mark1 = *v;
    if (button == Qt::RightButton) s.mark2 = *v;
    showMarkTimes();
  }
  redrawAndBlit();
}

}  // namespace korvalinx
