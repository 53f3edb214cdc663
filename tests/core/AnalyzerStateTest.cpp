// The state the program starts from, before the window exists. Each value
// is seen by the user (or by the port) before anything sets it, so a change
// here changes behaviour; the reason beside each says where it shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>

#include "core/AnalyzerState.h"

namespace korvalinx {
namespace {

// The table turns each starting value into a double, so one loop and one message cover the
// integers, the flag and the time base alike. firstUseWarning is mapped to 1 or 0 first, so any
// nonzero flag passes.
TEST(AnalyzerState, StartsWithTheDescribedValues) {
  const AnalyzerState& s = analyzerState;
  struct Initial {
    const char* element;
    double value;
    double described;
    const char* why;
  };
  const Initial table[] = {
      {"portBase", static_cast<double>(s.portBase), 0x378,
       "the first parallel port: the one read until txtInputPort names another"},
      {"microsPerRead", s.microsPerRead, 0.6666,
       "the time base of every time shown until the calibration has run"},
      {"mark1", static_cast<double>(s.mark1), -1, "no marker line and no mark time until placed"},
      {"mark2", static_cast<double>(s.mark2), -1, "no marker line and no mark time until placed"},
      {"previousView.mark1", static_cast<double>(s.previousView.mark1), -1,
       "the first redraw has no marker line to erase"},
      {"previousView.mark2", static_cast<double>(s.previousView.mark2), -1,
       "the first redraw has no marker line to erase"},
      {"firstUseWarning", s.firstUseWarning != 0 ? 1.0 : 0.0, 1,
       "the first Sample or Continous click of a run warns first"},
      {"divisor", static_cast<double>(s.divisor), 0,
       "every read is stored, as txtRate's \"0\" says, until the fields are read"},
      {"visibleCount", static_cast<double>(s.visibleCount), 100,
       "the first view shows 100 samples"},
      {"buffer size", static_cast<double>(s.capture.samples.size()), 1048576,
       "the most a capture stores and the extent of the scroll bar"},
  };
  // The comparison is exact: microsPerRead must hold the very double that the literal 0.6666
  // gives, not just a value near it.
  for (const Initial& i : table) EXPECT_EQ(i.value, i.described) << i.element << ": " << i.why;
  // All 1048576 bytes must be zero, so every channel bit reads low at every position until a
  // capture fills the buffer.
  EXPECT_TRUE(std::all_of(s.capture.samples.begin(), s.capture.samples.end(), [](uint8_t b) {
    return b == 0;
  })) << "before a capture every channel shows low";

  // As a 32-bit unsigned field, a typed "-1" wraps to the largest divisor, the value
  // FormatSampleTimeTest and the time-file tests use.
  static_assert(
      std::is_unsigned_v<decltype(AnalyzerState::divisor)> && sizeof(AnalyzerState::divisor) == 4,
      "a txtRate of \"-1\" is the divisor 4294967295, not a negative count");
  // A signed type keeps the -1 in the table below zero; an unsigned mark would hold a huge
  // position.
  static_assert(std::is_signed_v<decltype(AnalyzerState::mark1)>, "-1 stands for no mark");
  // Checked at compile time: the buffer's size is exactly kTimeTextSize and is large enough for
  // the longest time text.
  static_assert(sizeof(s.timeText) == kTimeTextSize && kTimeTextSize >= 36,
                "the time texts are written into it whole");
}

}  // namespace
}  // namespace korvalinx
