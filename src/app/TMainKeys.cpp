// The keys that reach the window itself: the ones the focused control does
// not use.

#include <QKeyEvent>

#include "app/TMain.h"

namespace korvalinx {

// Escape ends continuous sampling between two of its captures as well (during
// one, the capture's own Escape does): the box is unticked through its click
// handler, as by a click. Keys that the focused control does not use reach
// the window here.
void TMain::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
      chkContinousSample->isChecked()) {
    chkContinousSample->setChecked(false);
    return;
  }
  QMainWindow::keyPressEvent(event);
}

}  // namespace korvalinx
