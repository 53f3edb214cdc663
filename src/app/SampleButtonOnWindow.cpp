/*
 * Sets the Sample button's caption and enabled state at a capture's start and end, always on the
 * button's own thread.
 */
#include "app/SampleButtonOnWindow.h"

#include <QThread>

namespace korvalinx {

void SampleButtonOnWindow::show(const char* caption, bool enabled) {
  auto changeAndPaint = [this, caption, enabled] {
    button_->setText(QString::fromLatin1(caption));
    button_->setEnabled(enabled);
    if (button_->isVisible()) button_->repaint();
  };
  // A blocking queued call made from the button's own thread would deadlock, so that thread runs
  // the change directly.
  if (QThread::currentThread() == button_->thread())
    changeAndPaint();
  else
    QMetaObject::invokeMethod(button_, changeAndPaint, Qt::BlockingQueuedConnection);
}

void SampleButtonOnWindow::captureStarted() {
  show("Sampling", false);
}

void SampleButtonOnWindow::captureEnded() {
  show("Sample", true);
}

}  // namespace korvalinx
