// Where the window opens: its designed place where the frame fits in the
// available area of the screen, otherwise just far enough in to fit, the
// top-left corner first.

#include <gtest/gtest.h>

#include "app/WindowPlace.h"

namespace korvalinx {
namespace {

TEST(WindowPlaceTest, TheFrameKeepsItsPlaceOnlyWhereItFits) {
  // The frame of the designed window on a desktop: the client area and menu
  // with a border of 4 and a caption of 26.
  const QSize framed(668, 627);
  const QRect designed(QPoint(648, 210), framed);
  struct Case {
    const char* screen;
    QRect available;
    QRect frame;
    QPoint expected;
  };
  const Case cases[] = {
      {"1920x1080, task bar below", {0, 0, 1920, 1040}, designed, {648, 210}},
      {"1366x768, task bar below", {0, 0, 1366, 728}, designed, {648, 101}},
      {"1366x768, panel above", {0, 27, 1366, 741}, designed, {648, 141}},
      {"1920x1080 at scale 2 (960x540)", {0, 0, 960, 520}, designed, {292, 0}},
      {"2560x1440 at scale 2 (1280x720)", {0, 0, 1280, 700}, designed, {612, 73}},
      {"1024x600", {0, 0, 1024, 600}, designed, {356, 0}},
      {"a second screen right of the first",
       {1920, 0, 1366, 768},
       {QPoint(2568, 210), framed},
       {2568, 141}},
      {"above and left of the area", {0, 0, 1920, 1040}, {QPoint(-50, -20), framed}, {0, 0}},
      {"larger than a small area", {100, 50, 500, 400}, designed, {100, 50}},
      {"exactly the area", {648, 210, 668, 627}, designed, {648, 210}},
      {"one pixel too low", {0, 0, 1920, 836}, designed, {648, 209}},
      {"no area known", {}, designed, {648, 210}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    const QPoint place = PlaceWithin(c.available, c.frame);
    EXPECT_EQ(place, c.expected);
    // Where the frame fits the area, it lies within it now.
    if (c.frame.width() <= c.available.width() && c.frame.height() <= c.available.height()) {
      EXPECT_TRUE(c.available.contains(QRect(place, c.frame.size())));
    }
  }
}

}  // namespace
}  // namespace korvalinx
