// How the demo's calibration fares on a busy machine: calibrates the virtual
// port as korvalinx-demo does at start-up (one million reads timed by the
// port's own clock, the instants its reads stand for) and, for comparison,
// timed by the wall clock as the real program times a real port. Prints each
// measured time per read next to the nominal 0.6666 us. Between the
// calibrations the thread waits as the window's event loop does.
//
// Load both cores first, e.g.
//   for i in 1 2; do (while :; do :; done) & done
//   build/default/bench/demo_calibration_under_load [rounds]
//   kill %1 %2

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "acquire/Calibration.h"
#include "core/AnalyzerState.h"
#include "port/PortClock.h"

int main(int argc, char** argv) {
  using namespace korvalinx;
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  constexpr double kNominal = 0.6666;
  std::printf("%-6s %-12s %-16s %-12s %-16s\n", "round", "port clock", "port / nominal",
              "wall clock", "wall / nominal");
  double worstPort = 1.0, worstWall = 1.0;
  for (int r = 0; r < rounds; ++r) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the splash timer's wait
    const double port = MeasureMicrosPerRead(analyzerState.portBase, &PortClockNs);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const double wall = MeasureMicrosPerRead(analyzerState.portBase, &MonotonicNowNs);
    std::printf("%-6d %-12.6f %-16.6f %-12.6f %-16.6f\n", r + 1, port, port / kNominal, wall,
                wall / kNominal);
    if (std::abs(port / kNominal - 1) > std::abs(worstPort - 1)) worstPort = port / kNominal;
    if (std::abs(wall / kNominal - 1) > std::abs(worstWall - 1)) worstWall = wall / kNominal;
  }
  std::printf("worst ratio to nominal: port clock %.6f, wall clock %.6f\n", worstPort, worstWall);
  return 0;
}
