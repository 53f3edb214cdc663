/*
 * Shows a message either through the current modal answerer or as a modal Qt box over the active
 * window, reporting Ok only when the OK button was clicked. QueueMessage posts to the
 * application's event loop and then defers through InputHold, so any thread can raise a box.
 */
#include "platform/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/InputHold.h"

namespace korvalinx {

MessageResult ShowMessage(const std::string& text, const std::string& caption,
                          MessageButtons buttons) {
  // When an answerer is installed, its answer is returned and no box is built.
  if (ModalAnswerer* a = CurrentModalAnswerer()) return a->answerMessage(text, caption, buttons);
  QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(caption),
                  QString::fromStdString(text), QMessageBox::NoButton,
                  QApplication::activeWindow());
  QPushButton* ok = box.addButton(QMessageBox::Ok);
  if (buttons == MessageButtons::OkCancel) {
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    // Escape then clicks Cancel, which is not OK, so Cancel is returned.
    box.setEscapeButton(cancel);
  }
  box.setDefaultButton(ok);
  box.exec();
  // Escape and the close button leave no OK click behind.
  return box.clickedButton() == ok ? MessageResult::Ok : MessageResult::Cancel;
}

void QueueMessage(const std::string& text, const std::string& caption) {
  // Text and caption are captured by value, as the caller's strings may be gone before the queued
  // call runs.
  QMetaObject::invokeMethod(
      qApp, [text, caption] { InputHold::defer([text, caption] { ShowMessage(text, caption); }); },
      Qt::QueuedConnection);
}

}  // namespace korvalinx
