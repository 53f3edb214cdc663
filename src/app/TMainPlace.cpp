// The window's place on the screen: the designed place where the window
// fits, otherwise the nearest place where it does.

#include <QGuiApplication>
#include <QMoveEvent>
#include <QScreen>
#include <QShowEvent>

#include "app/TMain.h"
#include "app/WindowPlace.h"

namespace korvalinx {

void TMain::placeOnScreen() {
  const QRect frame = frameGeometry();
  QScreen* onScreen = QGuiApplication::screenAt(frame.center());
  if (!onScreen) onScreen = QGuiApplication::screenAt(frame.topLeft());
  if (!onScreen) onScreen = screen();
  if (!onScreen) return;
  const QPoint place = PlaceWithin(onScreen->availableGeometry(), frame);
  if (place != frame.topLeft()) move(place);  // the frame's corner
}

// Before the window first appears its frame is not known yet: the window
// is placed as if it had none. Placed now, before the system window exists,
// the place is that of the frame's corner, wherever the frame comes out.
void TMain::setVisible(bool visible) {
  if (visible && !shownOnce_ && !testAttribute(Qt::WA_WState_Created)) placeOnScreen();
  QMainWindow::setVisible(visible);
}

void TMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shownOnce_ || event->spontaneous()) return;
  shownOnce_ = true;
  // Where the platform draws the frame itself it is known by now and
  // counts at once; a window manager's frame comes later (below).
  if (frameGeometry() == geometry()) return;
  placedWithFrame_ = true;
  placeOnScreen();
}

void TMain::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  if (!shownOnce_ || placedWithFrame_ || frameGeometry() == geometry()) return;
  // The first move that comes with a frame: the window manager has framed
  // the window and moved it within the frame. The frame may now reach off
  // the screen. Any later move is the user's.
  placedWithFrame_ = true;
  placeOnScreen();
}

}  // namespace korvalinx
