// The scroll bar reports each scroll action by mouse, key or wheel as the
// window's handler expects: the codes in order, each with the position it
// is about to take while the old one is still stored, and an end of scroll
// last. It offers no context menu.

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

#include "platform/ScrollBar.h"

namespace korvalinx {
namespace {

// One call of the scroll handler: the code and new position it was given, and the position the bar
// still held at that moment, so a report with newPosition differing from storedPosition shows the
// bar reported before storing.
struct Report {
  int code;
  int newPosition;
  int storedPosition;  // the position the bar held when it reported
  bool operator==(const Report&) const = default;
};

// Google Test finds this by argument-dependent lookup and uses it to print Reports in failure
// messages instead of their raw bytes.
void PrintTo(const Report& r, std::ostream* os) {
  *os << "{" << r.code << ", " << r.newPosition << ", " << r.storedPosition << "}";
}

// The cases' lambdas take a ScrollBarTest& and reach bar and centreOf through it, so these members
// must be public.
class ScrollBarTest : public ::testing::Test {
 public:  // the cases' actions reach the bar through the fixture
  // With range 0..1000, small change 5, large change 100 and position 500, a line step gives 505
  // or 495, a page step 600 or 400, Home 0 and End 1000, as the expected reports below assume.
  void SetUp() override {
    bar.setGeometry(0, 0, 600, 17);
    bar.setMax(1000);
    bar.setSmallChange(5);
    bar.setLargeChange(100);
    bar.setPosition(500);
    // bar.position() is read inside the handler, so storedPosition is whatever the bar held when
    // it reported.
    bar.setOnScroll([this](int code, int newPosition) {
      reports.push_back({code, newPosition, bar.position()});
    });
    bar.show();
    // Clicks are sent only once the bar is shown and exposed, so its parts have their laid-out
    // geometry.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  }
  // Mirrors the bar's current range, steps and slider position in a style option and asks the
  // bar's style where the given part lies; the thumb's centre therefore follows the current
  // position.
  QPoint centreOf(QStyle::SubControl part) {
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = Qt::Horizontal;
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.upsideDown = false;
    option.subControls = QStyle::SC_All;
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &bar).center();
  }

  ScrollBar bar;
  std::vector<Report> reports;
};

TEST_F(ScrollBarTest, MouseAndKeysReportCodeAndNewPositionBeforeStoringIt) {
  struct Case {
    const char* what;
    std::function<void(ScrollBarTest&)> act;
    std::vector<Report> expected;
  };
  const Case cases[] = {
      {"right arrow",
       [](ScrollBarTest& t) {
         QTest::mouseClick(&t.bar, Qt::LeftButton, {}, t.centreOf(QStyle::SC_ScrollBarAddLine));
       },
       {{kScrollLineDown, 505, 500}, {kScrollEndScroll, 505, 505}}},
      {"left arrow",
       [](ScrollBarTest& t) {
         QTest::mouseClick(&t.bar, Qt::LeftButton, {}, t.centreOf(QStyle::SC_ScrollBarSubLine));
       },
       {{kScrollLineUp, 495, 500}, {kScrollEndScroll, 495, 495}}},
      {"track right of the thumb",
       [](ScrollBarTest& t) {
         // A point 60 pixels beside the thumb's centre is expected to hit the track, giving a page
         // step of 100 rather than a drag.
         const QPoint thumb = t.centreOf(QStyle::SC_ScrollBarSlider);
         QTest::mouseClick(&t.bar, Qt::LeftButton, {}, thumb + QPoint(60, 0));
       },
       {{kScrollPageDown, 600, 500}, {kScrollEndScroll, 600, 600}}},
      {"track left of the thumb",
       [](ScrollBarTest& t) {
         const QPoint thumb = t.centreOf(QStyle::SC_ScrollBarSlider);
         QTest::mouseClick(&t.bar, Qt::LeftButton, {}, thumb - QPoint(60, 0));
       },
       {{kScrollPageUp, 400, 500}, {kScrollEndScroll, 400, 400}}},
      {"Right",
       [](ScrollBarTest& t) { QTest::keyClick(&t.bar, Qt::Key_Right); },
       {{kScrollLineDown, 505, 500}, {kScrollEndScroll, 505, 505}}},
      {"Down",
       [](ScrollBarTest& t) { QTest::keyClick(&t.bar, Qt::Key_Down); },
       {{kScrollLineDown, 505, 500}, {kScrollEndScroll, 505, 505}}},
      {"Left",
       [](ScrollBarTest& t) { QTest::keyClick(&t.bar, Qt::Key_Left); },
       {{kScrollLineUp, 495, 500}, {kScrollEndScroll, 495, 495}}},
      {"Up",
       [](ScrollBarTest& t) { QTest::keyClick(&t.bar, Qt::Key_Up); },
       {{kScrollLineUp, 495, 500}, {kScrollEndScroll, 495, 495}}},
      {"PageDown",
       [](ScrollBarTest& t) { QTest::keyClick(&t.bar, Qt::Key_PageDown); },
       {{kScrollPageDown, 600, 500}, {kScrollEndScroll, 600, 600}}},
      {"PageUp",
       [](ScrollBarTest& t) { QTest::keyClick(&t.bar, Qt::Key_PageUp); },
       {{kScrollPageUp, 400, 500}, {kScrollEndScroll, 400, 400}}},
      {"Home",
       [](ScrollBarTest& t) { QTest::keyClick(&t.bar, Qt::Key_Home); },
       {{kScrollTop, 0, 500}, {kScrollEndScroll, 0, 0}}},
      {"End",
       [](ScrollBarTest& t) { QTest::keyClick(&t.bar, Qt::Key_End); },
       {{kScrollBottom, 1000, 500}, {kScrollEndScroll, 1000, 1000}}},
      // Lines from the program (the wheel over the traces): as arrow
      // clicks, ended once.
      {"two lines",
       [](ScrollBarTest& t) { t.bar.scrollByLines(2); },
       {{kScrollLineDown, 505, 500}, {kScrollLineDown, 510, 505}, {kScrollEndScroll, 510, 510}}},
      {"a line back",
       [](ScrollBarTest& t) { t.bar.scrollByLines(-1); },
       {{kScrollLineUp, 495, 500}, {kScrollEndScroll, 495, 495}}},
      {"no line", [](ScrollBarTest& t) { t.bar.scrollByLines(0); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // setPosition reports nothing (see the last-but-one test), so each case starts at 500 with
    // only its own reports recorded.
    bar.setPosition(500);
    reports.clear();
    c.act(*this);
    EXPECT_EQ(reports, c.expected);
  }
  // A held key repeats its step; only its release ends the scroll.
  bar.setPosition(500);
  reports.clear();
  QTest::keyPress(&bar, Qt::Key_Right);
  // The last argument marks this press as an autorepeat: two steps, 500 to 505 to 510, and a
  // single EndScroll only when the key is released.
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(&bar, &repeat);
  QTest::keyRelease(&bar, Qt::Key_Right);
  const std::vector<Report> held{
      {kScrollLineDown, 505, 500}, {kScrollLineDown, 510, 505}, {kScrollEndScroll, 510, 510}};
  EXPECT_EQ(reports, held);
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksThenReportsItsPositionAndTheEnd) {
  const QPoint thumb = centreOf(QStyle::SC_ScrollBarSlider);
  // Press on the thumb, move 40 pixels right, release there: the position must end above 500.
  QTest::mousePress(&bar, Qt::LeftButton, {}, thumb);
  QTest::mouseMove(&bar, thumb + QPoint(40, 0));
  QTest::mouseRelease(&bar, Qt::LeftButton, {}, thumb + QPoint(40, 0));
  ASSERT_GE(reports.size(), 3u);
  const int dropped = bar.position();
  EXPECT_GT(dropped, 500);
  // The i + 2 bound leaves out the last two reports and cannot underflow, since size is at least
  // 3.
  for (size_t i = 0; i + 2 < reports.size(); ++i) {
    EXPECT_EQ(reports[i].code, kScrollThumbTrack);
    // Each tracked report sees the previous one's position already stored, so the bar stores a
    // tracked position only after reporting it.
    EXPECT_EQ(reports[i].storedPosition, i == 0 ? 500 : reports[i - 1].newPosition);
  }
  const std::vector<Report> last{{kScrollThumbPosition, dropped, dropped},
                                 {kScrollEndScroll, dropped, dropped}};
  // On release the position is already stored when ThumbPosition and EndScroll report it.
  EXPECT_EQ(std::vector<Report>(reports.end() - 2, reports.end()), last);
}

TEST_F(ScrollBarTest, TheWheelEndsItsScrollToo) {
  // One notch down (angle delta -120) at (300, 8), inside the 600 by 17 bar; the test fixes
  // neither the code nor the size of the step, only that the position moved and EndScroll comes
  // last.
  QWheelEvent wheel(QPointF(300, 8), bar.mapToGlobal(QPointF(300, 8)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&bar, &wheel);
  ASSERT_GE(reports.size(), 2u);
  EXPECT_NE(bar.position(), 500);
  EXPECT_EQ(reports.back(), (Report{kScrollEndScroll, bar.position(), bar.position()}));
}

TEST_F(ScrollBarTest, ASmallStepOfZeroLeavesThePositionAndProgramChangesReportNothing) {
  // A zero step still reports LineDown and EndScroll, both with the unchanged position 500.
  bar.setSmallChange(0);
  QTest::keyClick(&bar, Qt::Key_Right);
  const std::vector<Report> stay{{kScrollLineDown, 500, 500}, {kScrollEndScroll, 500, 500}};
  EXPECT_EQ(reports, stay);
  reports.clear();
  bar.setPosition(700);
  // 5000 lies beyond Max and is stored as 1000, still with no report.
  bar.setPosition(5000);  // brought into 0..Max
  EXPECT_EQ(bar.position(), 1000);
  EXPECT_TRUE(reports.empty());
}

TEST_F(ScrollBarTest, NoContextMenuAndARightClickScrollsNothing) {
  bool menuShown = false;
  // A menu would run modally; close it and note it.
  QTimer::singleShot(0, [&] {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      menuShown = true;
      popup->close();
    }
  });
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(300, 8), bar.mapToGlobal(QPoint(300, 8)));
  QApplication::sendEvent(&bar, &menu);
  // A right click at the same point must neither move the bar from 500 nor report anything.
  QTest::mouseClick(&bar, Qt::RightButton, {}, QPoint(300, 8));
  QCoreApplication::processEvents();
  EXPECT_FALSE(menuShown);
  EXPECT_EQ(bar.position(), 500);
  EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace korvalinx
