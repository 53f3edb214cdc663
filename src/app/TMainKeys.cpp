// The keys that reach the window itself (the ones the focused control does
// not use) and the wheel over the traces.

#include <QKeyEvent>

#include "app/TMain.h"
#include "core/AnalyzerState.h"
#include "view/Navigation.h"

namespace korvalinx {

// Escape ends continuous sampling between two of its captures as well (during
// one, the capture's own Escape does): the box is unticked through its click
// handler, as by a click. Keys that the focused control does not use reach
// the window here: an edit field keeps "+", "-" and "F" as text.
//
// "+" and "-", of the main keys or the keypad, zoom as the buttons do; "F"
// fits the view to the displayed capture. Shift is allowed (on many layouts
// "+" needs it), the other modifiers leave the key to the menu and the system.
void TMain::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
      chkContinousSample->isChecked()) {
    chkContinousSample->setChecked(false);
    return;
  }
  const Qt::KeyboardModifiers others =
      event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
  if (others == Qt::NoModifier) {
    switch (event->key()) {
      case Qt::Key_Plus:
        cmdZoomINClick();
        return;
      case Qt::Key_Minus:
        cmdZoomOUTClick();
        return;
      case Qt::Key_F:
        fitCapture();
        return;
      default:
        break;
    }
  }
  QMainWindow::keyPressEvent(event);
}

void TMain::FormMouseWheel(QPoint angle, int x, Qt::KeyboardModifiers modifiers) {
  int zoomAngle = angle.y();
  int scrollAngle = angle.x();
  if (modifiers & Qt::ShiftModifier) {
    scrollAngle += zoomAngle;
    zoomAngle = 0;
  }
  for (int n = zoomNotches_.take(zoomAngle); n != 0; n += n > 0 ? -1 : 1)
    zoomAround(n > 0 ? &ZoomIn : &ZoomOut, x);
  // A turn away from the user (or to the left) goes towards the start.
  scrlDisplay->scrollByLines(-scrollNotches_.take(scrollAngle));
}

void TMain::zoomAround(ZoomState (*zoom)(ZoomState), int x) {
  AnalyzerState& s = analyzerState;
  const uint32_t before = s.visibleCount;
  const ZoomState z = zoom({before, {scrlDisplay->largeChange(), scrlDisplay->smallChange()}});
  s.visibleCount = z.count;
  scrlDisplay->setLargeChange(z.steps.large);
  scrlDisplay->setSmallChange(z.steps.small);
  scrlDisplay->setPosition(ClampScrollPosition(
      FirstKeepingSampleUnder(x, scrlDisplay->position(), before, z.count, outerWidth())));
  redrawAndBlit();
  showTimes();
}

void TMain::fitCapture() {
  AnalyzerState& s = analyzerState;
  const MarkedZoom z = FitCapture(s.capture.info.sampleCount);
  s.visibleCount = z.count;
  scrlDisplay->setPosition(ClampScrollPosition(z.position));
  scrlDisplay->setLargeChange(z.steps.large);
  scrlDisplay->setSmallChange(z.steps.small);
  redrawAndBlit();
  showTimes();
}

}  // namespace korvalinx
