// The real window opening on a given screen. The run names the screen it
// configured (KORVALINX_TEST_SCREEN, its size in the toolkit's pixels after
// the scale factor) and whether the designed place fits there
// (KORVALINX_TEST_DESIGNED_FITS).

#include <QGuiApplication>
#include <QScreen>

#include "app/WindowFixture.h"

namespace korvalinx {
namespace {

using ScreenPlaceTest = WindowTest;

TEST_F(ScreenPlaceTest, TheWindowOpensOnItsScreenAtItsDesignedPlaceWhereItFits) {
  const QString screenSize = qEnvironmentVariable("KORVALINX_TEST_SCREEN");
  ASSERT_FALSE(screenSize.isEmpty()) << "run through ctest: the screen is configured there";
  const QSize expectedScreen(screenSize.section('x', 0, 0).toInt(),
                             screenSize.section('x', 1, 1).toInt());
  const bool designedFits = qEnvironmentVariableIntValue("KORVALINX_TEST_DESIGNED_FITS") != 0;

  TMain* w = open();
  QScreen* screen = w->screen();
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->geometry().size(), expectedScreen);
  const QRect available = screen->availableGeometry();
  const QRect frame = w->frameGeometry();
  // Size and layout stay.
  EXPECT_EQ(w->centralWidget()->size(), QSize(660, 572));
  EXPECT_NE(frame, w->geometry()) << "the platform draws a frame, and it counts";

  if (designedFits) {
    EXPECT_EQ(frame.topLeft(), QPoint(648, 210));
  } else {
    EXPECT_NE(frame.topLeft(), QPoint(648, 210));
  }
  // Along each axis the frame lies within the area, or, where it is larger
  // than the area, starts at its edge.
  if (frame.width() <= available.width()) {
    EXPECT_GE(frame.left(), available.left());
    EXPECT_LE(frame.right(), available.right());
  } else {
    EXPECT_EQ(frame.left(), available.left());
  }
  if (frame.height() <= available.height()) {
    EXPECT_GE(frame.top(), available.top());
    EXPECT_LE(frame.bottom(), available.bottom());
    // The controls at the bottom are on the screen.
    const QWidget* bottom[] = {w->gbDisplay, w->lblNumSamples, w->lblDelta, w->cmdSample};
    for (const QWidget* control : bottom) {
      const QRect onScreen(control->mapToGlobal(QPoint(0, 0)), control->size());
      EXPECT_TRUE(available.contains(onScreen)) << control->objectName().toStdString();
    }
  } else {
    EXPECT_EQ(frame.top(), available.top());
  }
  // The menu bar is always reachable.
  const QRect menu(w->MainMenu1->mapToGlobal(QPoint(0, 0)), w->MainMenu1->size());
  EXPECT_TRUE(available.contains(menu));
}

}  // namespace
}  // namespace korvalinx
