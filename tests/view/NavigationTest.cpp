#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <vector>

#include "view/Navigation.h"

namespace korvalinx {
namespace {

struct Expected {
  uint32_t count;
  int32_t large, small;
};

void ExpectState(const ZoomState& s, const Expected& e, int step) {
  EXPECT_EQ(s.count, e.count) << "step " << step;
  EXPECT_EQ(s.steps.large, e.large) << "step " << step;
  EXPECT_EQ(s.steps.small, e.small) << "step " << step;
}

TEST(NavigationTest, ZoomInHalvesDownToSixAndHalvesTheSmallStep) {
  const std::vector<Expected> expected = {
      {50, 50, 1}, {25, 25, 1}, {12, 12, 0}, {6, 6, 0}, {6, 6, 0}};
  ZoomState state{100, {}};
  for (size_t i = 0; i < expected.size(); ++i) {
    state = ZoomIn(state);
    ExpectState(state, expected[i], static_cast<int>(i));
  }
  // Large counts: the steps are capped, the small one still halved.
  ExpectState(ZoomIn({0x100000, {}}), {0x80000, 0x7FFF, 13107}, 0);
  ExpectState(ZoomIn({0x180000, {}}), {0xC0000, 0x7FFF, 0x3FFF}, 0);
}

TEST(NavigationTest, ZoomOutDoublesUpTo819200ThenOnlyRedraws) {
  const std::vector<Expected> expected = {
      {200, 200, 10},           {400, 400, 20},          {800, 800, 40},
      {1600, 1600, 80},         {3200, 3200, 160},       {6400, 6400, 320},
      {12800, 12800, 640},      {25600, 25600, 1280},    {51200, 0x7FFF, 2560},
      {102400, 0x7FFF, 5120},   {204800, 0x7FFF, 10240}, {409600, 0x7FFF, 20480},
      {819200, 0x7FFF, 0x7FFF}, {819200, 0x7FFF, 0x7FFF}};
  ZoomState state{100, {}};
  for (size_t i = 0; i < expected.size(); ++i) {
    state = ZoomOut(state);
    ExpectState(state, expected[i], static_cast<int>(i));
  }
  // At the limit the steps stay whatever they were.
  ExpectState(ZoomOut({0x80000, {123, 4}}), {0x80000, 123, 4}, 0);
}

TEST(NavigationTest, ZoomingInToSixAndBackDoesNotReturnToAHundred) {
  ZoomState state{100, {}};
  for (int i = 0; i < 4; ++i) state = ZoomIn(state);
  ASSERT_EQ(state.count, 6u);
  std::vector<uint32_t> counts;
  counts.reserve(4);
  for (int i = 0; i < 4; ++i) counts.push_back((state = ZoomOut(state)).count);
  EXPECT_EQ(counts, (std::vector<uint32_t>{12, 24, 48, 96}));
  EXPECT_EQ(state.steps.small, 4);  // 96 / 20, not halved
}

TEST(NavigationTest, ZoomToMarks) {
  struct Case {
    int32_t mark1, mark2;
    uint32_t count;
    int64_t position;
    int32_t large, small;
  };
  const std::vector<Case> cases = {
      {100, 200, 119, 91, 119, 5},
      {200, 100, 119, 91, 119, 5},
      {0, 5, 5, 0, 5, 0},
      {7, 8, 1, 7, 1, 0},
      {-1, 400, 481, -41, 481, 24},
      {10, 17, 8, 9, 8, 0},  // 8.4: the whole part
      {0, 800000, 959999, -80000 + 1, 0x7FFF, 0x7FFF},
      {INT_MIN, INT_MAX, 0x7FFFFFFF, -0x3FFFFFFF, 0x7FFF, 0x7FFF},
  };
  for (const Case& c : cases) {
    const auto zoom = ZoomToMarks(c.mark1, c.mark2);
    ASSERT_TRUE(zoom.has_value()) << c.mark1 << " " << c.mark2;
    EXPECT_EQ(zoom->count, c.count) << c.mark1 << " " << c.mark2;
    EXPECT_EQ(zoom->position, c.position) << c.mark1 << " " << c.mark2;
    EXPECT_EQ(zoom->steps.large, c.large) << c.mark1 << " " << c.mark2;
    EXPECT_EQ(zoom->steps.small, c.small) << c.mark1 << " " << c.mark2;
  }
  EXPECT_FALSE(ZoomToMarks(300, 300).has_value());
  EXPECT_FALSE(ZoomToMarks(-1, -1).has_value());
}

TEST(NavigationTest, ZoomToMarksCountIsOneLessWhereTheFactorGivesAWholeNumber) {
  // N = (6D - 1) / 5 for every distance, up to where the count is capped.
  std::vector<int64_t> distances;
  for (int64_t d = 1; d <= 200000; ++d) distances.push_back(d);
  for (int64_t d = 1789569700; d <= 1789569710; ++d) distances.push_back(d);
  for (int64_t d : distances) {
    const auto zoom = ZoomToMarks(0, static_cast<int32_t>(d));
    ASSERT_TRUE(zoom.has_value());
    const int64_t expected = std::min<int64_t>((6 * d - 1) / 5, INT32_MAX);
    ASSERT_EQ(zoom->count, static_cast<uint32_t>(expected)) << d;
  }
}

TEST(NavigationTest, ScrollPositionStaysInTheScrollBarRange) {
  EXPECT_EQ(ClampScrollPosition(-41), 0);
  EXPECT_EQ(ClampScrollPosition(-0x3FFFFFFFLL * 4), 0);
  EXPECT_EQ(ClampScrollPosition(0), 0);
  EXPECT_EQ(ClampScrollPosition(91), 91);
  EXPECT_EQ(ClampScrollPosition(0x100000), 0x100000);
  EXPECT_EQ(ClampScrollPosition(0x100001), 0x100000);
  EXPECT_EQ(ClampScrollPosition(INT64_MAX), 0x100000);
}

TEST(NavigationTest, MarkFromClick) {
  struct Case {
    int x;
    int32_t first;
    uint32_t count;
    int width;
    std::optional<int32_t> mark;
  };
  const std::vector<Case> cases = {
      {353, 0, 100, 668, 49},
      {61, 0, 100, 668, 0},  // v = F: set, though no marker is drawn for it
      {647, 1000, 100, 668, 1100},
      {60, 0, 100, 668, std::nullopt},
      {-5, 0, 100, 668, std::nullopt},
      {353, 0, 100, 81, std::nullopt},
      // 2000 * 4,000,000 needs more than 32 bits.
      {2060, 0, 4000000, 2081, 4000000},
      // Beyond a mark's range: the largest mark.
      {1000, 0x100000, 0xFFFFFFFF, 82, INT32_MAX},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MarkFromClick(c.x, c.first, c.count, c.width), c.mark)
        << c.x << " " << c.first << " " << c.count << " " << c.width;
  }
}

TEST(NavigationTest, MarkerColumn) {
  EXPECT_EQ(MarkerColumn(50, 0, 100, 668), 353);
  EXPECT_EQ(MarkerColumn(49, 0, 100, 668), 347);  // the click at 353 lands one step left
  EXPECT_EQ(MarkerColumn(0, 10, 100, 668), 2);    // truncation toward zero
  EXPECT_EQ(MarkerColumn(1999999, 0, 2000000, 1920), 1898);
  // (2^32 - 1) * 1839 / (2^31 - 1): far past 32 bits on the way.
  EXPECT_EQ(MarkerColumn(INT32_MAX, INT32_MIN, INT32_MAX, 1920), 3738);
}

// A wheel notch over the traces keeps the sample under the pointer where it
// is: the first sample moves by the difference of the pointer's offsets in
// the old and the new view.
TEST(NavigationTest, ZoomAroundThePointerKeepsItsSample) {
  struct Case {
    int x;
    int32_t first;
    uint32_t before, after;
    int width;
    int64_t expected;
  };
  const Case cases[] = {
      {353, 0, 100, 50, 668, 25},       // 293 of 587 columns: sample 49 stays
      {353, 0, 100, 200, 668, -50},     // before the start: the bar brings it to 0
      {10, 500, 100, 200, 668, 500},    // left of the plot: as the button
      {60, 500, 100, 200, 668, 500},    // the plot's first column
      {647, 1000, 100, 200, 668, 900},  // its last: the sample one past the view stays
      {900, 1000, 100, 200, 668, 900},  // right of the plot: as its last column
      {647, 1000000, 409600, 819200, 668, 590400},
      {647, 0x100000, 6, 6, 668, 0x100000},  // a count that stays keeps the first
      {353, 77, 100, 50, 81, 77},            // no plot: nothing to keep
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FirstKeepingSampleUnder(c.x, c.first, c.before, c.after, c.width), c.expected)
        << "x " << c.x << " first " << c.first << " " << c.before << " -> " << c.after;
  }
  EXPECT_EQ(ClampScrollPosition(FirstKeepingSampleUnder(353, 0, 100, 200, 668)), 0);

  // Every column of the plot, in and out, at two window widths: a mark
  // from a click at x names the same sample before and after.
  for (int width : {668, 1937}) {
    for (const auto& [before, after] : {std::pair<uint32_t, uint32_t>{100, 50},
                                        {100, 200},
                                        {6, 6},
                                        {25, 12},
                                        {409600, 819200},
                                        {819200, 409600}}) {
      for (int x = 61; x < width - 21; ++x) {
        const int32_t first = 300000;
        const int64_t next = FirstKeepingSampleUnder(x, first, before, after, width);
        ASSERT_EQ(MarkFromClick(x, static_cast<int32_t>(next), after, width),
                  MarkFromClick(x, first, before, width))
            << "width " << width << " x " << x << " " << before << " -> " << after;
      }
    }
  }
}

TEST(NavigationTest, FitCaptureShowsTheCaptureFromItsFirstSample) {
  struct Case {
    int32_t samples;
    Expected view;
  };
  const Case cases[] = {
      {1000, {1000, 1000, 50}},
      {7, {7, 7, 0}},
      {40000, {40000, 0x7FFF, 2000}},
      {819200, {819200, 0x7FFF, 0x7FFF}},
      {819201, {819200, 0x7FFF, 0x7FFF}},
      {0x100000, {819200, 0x7FFF, 0x7FFF}},  // a loaded or imported buffer
      {1, {1, 1, 0}},
      {0, {1, 1, 0}},  // a view holds at least one sample
      {-5, {1, 1, 0}},
  };
  for (const Case& c : cases) {
    const MarkedZoom z = FitCapture(c.samples);
    EXPECT_EQ(z.position, 0) << c.samples;
    ExpectState({z.count, z.steps}, c.view, c.samples);
  }
  // "-" goes on from a fitted view as from any other.
  ExpectState(ZoomOut({FitCapture(1000).count, FitCapture(1000).steps}), {2000, 2000, 100}, 0);
}

TEST(NavigationTest, WheelTurnsAddUpToNotches) {
  struct Case {
    std::vector<int> turns;
    std::vector<int> notches;
  };
  const Case cases[] = {
      {{120, 120, -120}, {1, 1, -1}},
      {{240}, {2}},
      {{-360}, {-3}},
      {{40, 40, 40, 40}, {0, 0, 1, 0}},  // a fine-grained wheel
      {{130, 110}, {1, 1}},              // the rest counts on
      {{60, -60, -60}, {0, 0, -1}},      // against the rest: afresh
      {{-100, 30, 90}, {0, 0, 1}},
      {{-250, -110}, {-2, -1}},
      {{0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    WheelNotches wheel;
    std::vector<int> got;
    for (int turn : c.turns) got.push_back(wheel.take(turn));
    EXPECT_EQ(got, c.notches) << ::testing::PrintToString(c.turns);
  }
}

}  // namespace
}  // namespace korvalinx
