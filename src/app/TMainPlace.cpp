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

void TMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shownOnce_ || event->spontaneous()) return;
  shownOnce_ = true;
  // Where the frame is already known (the platform draws it), it counts at
  // once; a window manager reports its frame later, and the window is
  // placed again then.
  placedWithFrame_ = frameGeometry() != geometry();
  placeOnScreen();
}

void TMain::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  if (!shownOnce_ || placedWithFrame_ || frameGeometry() == geometry()) return;
  // The first move that comes with a frame: the window manager has framed
  // the window. Any later move is the user's.
  placedWithFrame_ = true;
  placeOnScreen();
}

}  // namespace korvalinx
