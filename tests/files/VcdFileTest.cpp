#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <vector>

#include "core/AnalyzerState.h"
#include "files/VcdFile.h"
#include "support/TempFolder.h"

namespace korvalinx {
namespace {

TEST(VcdFile, WritesTheHeaderTheLevelsAtZeroAndOneLinePerChange) {
  // Past the count (7) the buffer holds other levels: they stay out.
  const uint8_t samples[] = {0x00, 0x00, 0x01, 0x03, 0x03, 0x02, 0x80, 0xFF, 0x00};
  ChannelNames names = AnalyzerChannelNames();
  names[7] = "clock out";  // a name is one word in the header
  EXPECT_EQ(VcdText(samples, 7, 1000, names),
            "$comment Korvalinx capture: 7 samples, 1000 us per sample $end\n"
            "$timescale 1 ms $end\n"
            "$scope module korvalinx $end\n"
            "$var wire 1 a Ch1 $end\n"
            "$var wire 1 b Ch2 $end\n"
            "$var wire 1 c Ch3 $end\n"
            "$var wire 1 d Ch4 $end\n"
            "$var wire 1 e Ch5 $end\n"
            "$var wire 1 f Ch6 $end\n"
            "$var wire 1 g Ch7 $end\n"
            "$var wire 1 h clock_out $end\n"
            "$upscope $end\n"
            "$enddefinitions $end\n"
            "#0\n$dumpvars\n0a\n0b\n0c\n0d\n0e\n0f\n0g\n0h\n$end\n"
            "#2\n1a\n"
            "#3\n1b\n"
            "#5\n0a\n"
            "#6\n0b\n1h\n"
            "#7\n");
}

TEST(VcdFile, TimescaleDividesThePeriodExactlyOrIsAFiftiethOfItAtMost) {
  struct Case {
    double microsPerSample;
    const char* timescale;
    int64_t exactUnits;  // 0: not whole
  };
  const Case cases[] = {
      {1000, "1 ms", 1},  // an import
      {1, "1 us", 1},
      {2.5, "100 ns", 25},
      {0.6666, "10 ns", 0},  // 66.66 units
      {0.6666 * 10, "100 ns", 0},
      {0.6666 * 4294967296.0, "10 s", 0},  // the largest divisor: 286.3 units
      {3e9, "100 s", 30},
      {1e-8, "10 fs", 1},
  };
  for (const Case& c : cases) {
    const VcdTimescale t = ChooseVcdTimescale(c.microsPerSample);
    EXPECT_EQ(t.text, c.timescale) << c.microsPerSample << " us";
    EXPECT_EQ(t.exactUnitsPerSample, c.exactUnits) << c.microsPerSample << " us";
  }
}

// A small reader of what VcdText writes: the unit in seconds and the levels
// after each time.
struct Dump {
  double unitSeconds = 0;
  std::vector<std::pair<int64_t, uint8_t>> changes;  // time, levels from then on
  int64_t endTime = -1;
};

Dump Parse(const std::string& text) {
  Dump dump;
  std::istringstream in(text);
  std::string word;
  uint8_t levels = 0;
  int64_t time = -1;
  bool inHeader = true;
  while (in >> word) {
    if (word == "$timescale") {
      std::string amount, unit;
      in >> amount >> unit;
      const char* units[] = {"fs", "ps", "ns", "us", "ms", "s"};
      for (int i = 0; i < 6; ++i)
        if (unit == units[i]) dump.unitSeconds = std::stod(amount) * std::pow(10.0, 3 * i - 15);
    } else if (word == "$enddefinitions") {
      inHeader = false;
    } else if (inHeader || word == "$dumpvars" || word == "$end") {
      continue;
    } else if (word[0] == '#') {
      if (time >= 0) dump.changes.emplace_back(time, levels);
      time = std::stoll(word.substr(1));
    } else {
      EXPECT_EQ(word.size(), 2u) << word;
      const int channel = word[1] - 'a';
      EXPECT_TRUE(channel >= 0 && channel < 8) << word;
      if (word[0] == '1') levels |= 1u << channel;
      if (word[0] == '0') levels &= ~(1u << channel);
    }
  }
  dump.endTime = time;
  return dump;
}

TEST(VcdFile, EveryChangeLiesWithinOnePercentOfAPeriodOfItsSampleForAnyPeriod) {
  // The whole buffer, with changes of every kind and gaps of every length.
  std::vector<uint8_t> samples(kCaptureBufferSize);
  uint32_t x = 12345;
  for (size_t i = 0; i < samples.size(); ++i) {
    x = x * 1103515245u + 12345u;
    samples[i] = (x >> 28) == 0 ? static_cast<uint8_t>(x >> 8) : (i ? samples[i - 1] : 0);
  }
  std::vector<std::pair<int32_t, uint8_t>> expected{{0, samples[0]}};
  for (int32_t i = 1; i < kCaptureBufferSize; ++i)
    if (samples[i] != samples[i - 1]) expected.emplace_back(i, samples[i]);

  for (const double period : {0.6666, 1000.0, 3.7, 123456.789, 0.6666 * 4294967296.0}) {
    SCOPED_TRACE(period);
    const Dump dump =
        Parse(VcdText(samples.data(), kCaptureBufferSize, period, AnalyzerChannelNames()));
    ASSERT_EQ(dump.changes.size(), expected.size());
    const double unitsPerSample = period * 1e-6 / dump.unitSeconds;
    for (size_t k = 0; k < expected.size(); ++k) {
      const auto [index, levels] = expected[k];
      const auto [time, read] = dump.changes[k];
      ASSERT_EQ(read, levels) << "sample " << index;
      ASSERT_LE(std::fabs(time - index * unitsPerSample), 0.01 * unitsPerSample)
          << "sample " << index << " at " << time;
      if (k > 0) {
        ASSERT_GT(time, dump.changes[k - 1].first);
      }
    }
    EXPECT_LE(std::fabs(dump.endTime - kCaptureBufferSize * unitsPerSample), 0.01 * unitsPerSample);
    // However long the period: about 500 units a sample at most, so the
    // times stay far inside 64 bits.
    EXPECT_LT(dump.endTime, int64_t{600} * kCaptureBufferSize);
  }
}

TEST(VcdFile, AHoleIsEveryChannelAtXThenAllLevelsAtTheMeasuredTime) {
  // 1 ms a sample: 2 ms lost before sample 3, 1 ms before sample 5. A hole
  // before the first sample or after the last has no place between them.
  const uint8_t samples[] = {0x00, 0x00, 0x01, 0x01, 0x03, 0x02, 0x80};
  const std::vector<TimingGap> gaps{{5, 1000}, {3, 2000}, {0, 500}, {7, 500}};
  const char* const x = "xa\nxb\nxc\nxd\nxe\nxf\nxg\nxh\n";
  EXPECT_EQ(VcdText(samples, 7, 1000, gaps, AnalyzerChannelNames()),
            "$comment Korvalinx capture: 7 samples, 1000 us per sample $end\n"
            "$comment 2 holes, 3000 us in all: every channel is x through each $end\n"
            "$timescale 1 ms $end\n"
            "$scope module korvalinx $end\n"
            "$var wire 1 a Ch1 $end\n"
            "$var wire 1 b Ch2 $end\n"
            "$var wire 1 c Ch3 $end\n"
            "$var wire 1 d Ch4 $end\n"
            "$var wire 1 e Ch5 $end\n"
            "$var wire 1 f Ch6 $end\n"
            "$var wire 1 g Ch7 $end\n"
            "$var wire 1 h Ch8 $end\n"
            "$upscope $end\n"
            "$enddefinitions $end\n"
            "#0\n$dumpvars\n0a\n0b\n0c\n0d\n0e\n0f\n0g\n0h\n$end\n"
            "#2\n1a\n"
            "#3\n" +
                std::string(x) +                        // sample 2 ends, the hole begins
                "#5\n1a\n0b\n0c\n0d\n0e\n0f\n0g\n0h\n"  // sample 3, 2 ms late
                "#6\n1b\n"
                "#7\n" +
                x +
                "#8\n0a\n1b\n0c\n0d\n0e\n0f\n0g\n0h\n"
                "#9\n0b\n1h\n"
                "#10\n");
  // Holes longer than 64-bit times hold, as only a damaged time file tells.
  std::string reason;
  EXPECT_EQ(VcdText(samples, 7, 1000, std::vector<TimingGap>{{3, 1e300}}, AnalyzerChannelNames(),
                    &reason),
            "");
  EXPECT_EQ(reason, "its holes are too long for the times of a VCD file");
  // Holes only outside the samples written: the text of a capture without.
  const std::vector<TimingGap> outside{{0, 500}, {7, 500}, {3, 0}};
  EXPECT_EQ(VcdText(samples, 7, 1000, outside, AnalyzerChannelNames()),
            VcdText(samples, 7, 1000, AnalyzerChannelNames()));
}

// Where each hole begins and ends in a dump, and the time of every change
// that is not a hole's, in the dump's units.
struct HoledDump {
  double unitSeconds = 0;
  std::vector<std::pair<int64_t, int64_t>> holes;
  std::vector<int64_t> changeTimes;
  int64_t endTime = -1;
};

HoledDump ParseHoles(const std::string& text) {
  HoledDump dump;
  const Dump plain = Parse(text);
  dump.unitSeconds = plain.unitSeconds;
  dump.endTime = plain.endTime;
  std::istringstream in(text.substr(text.find("$dumpvars")));
  std::string word;
  int64_t time = 0;
  bool inX = false;  // the present time is a hole's beginning
  while (in >> word) {
    if (word[0] == '#') {
      time = std::stoll(word.substr(1));
      if (inX) {
        dump.holes.back().second = time;  // all levels again
      } else {
        dump.changeTimes.push_back(time);
      }
      inX = false;
    } else if (word[0] == 'x' && !inX) {
      inX = true;
      dump.changeTimes.pop_back();
      dump.holes.emplace_back(time, -1);
    }
  }
  dump.changeTimes.pop_back();  // the end
  return dump;
}

TEST(VcdFile, TimesAfterHolesAreTheMeasuredOnesForAnyPeriod) {
  // Every sample differs from the one before it, so each has a time.
  std::vector<uint8_t> samples(4000);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i * 37 + 1);
  struct Case {
    double microsPerSample;
    std::vector<TimingGap> gaps;
  };
  const std::vector<Case> cases = {
      {0.6666, {{100, 7.5}, {101, 6.67}, {2500, 5e6}}},  // a 5 s hole
      {1000, {{1, 12000}, {3999, 10001}}},
      {3.7, {{17, 37.1}, {1000, 123456.789}, {1001, 40}, {3000, 0.5e9}}},
      {0.6666 * 4294967296.0, {{2, 1e10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.microsPerSample);
    const int32_t count = static_cast<int32_t>(samples.size());
    const HoledDump dump = ParseHoles(
        VcdText(samples.data(), count, c.microsPerSample, c.gaps, AnalyzerChannelNames()));
    const double unitsPerMicro = 1e-6 / dump.unitSeconds;
    const double within = 0.01 * c.microsPerSample * unitsPerMicro + 1;
    auto microsAt = [&](int64_t k) {
      double t = static_cast<double>(k) * c.microsPerSample;
      for (const TimingGap& g : c.gaps)
        if (g.firstSample <= k) t += g.micros;
      return t;
    };
    ASSERT_EQ(dump.holes.size(), c.gaps.size());
    for (size_t h = 0; h < c.gaps.size(); ++h) {
      const int64_t g = c.gaps[h].firstSample;
      // From the end of the sample before the hole to the start of its first.
      EXPECT_NEAR(dump.holes[h].first, (microsAt(g - 1) + c.microsPerSample) * unitsPerMicro,
                  within)
          << "hole " << h;
      EXPECT_NEAR(dump.holes[h].second, microsAt(g) * unitsPerMicro, within) << "hole " << h;
    }
    // Every change at its own sample's measured time.
    ASSERT_EQ(dump.changeTimes.size(), static_cast<size_t>(count - 1 - c.gaps.size()));
    size_t next = 0;
    for (int64_t k = 1; k < count; ++k) {
      bool holeStart = false;
      for (const TimingGap& g : c.gaps) holeStart |= g.firstSample == k;
      if (holeStart) continue;
      ASSERT_NEAR(dump.changeTimes[next++], microsAt(k) * unitsPerMicro, within) << "sample " << k;
    }
    EXPECT_NEAR(dump.endTime, (microsAt(count - 1) + c.microsPerSample) * unitsPerMicro, within);
  }
}

TEST(VcdFile, WhatCannotBeWrittenIsRefusedByNameAndReasonLeavingNothing) {
  TempFolder folder;
  const uint8_t samples[] = {0, 1};
  struct Case {
    std::string path;
    int32_t count;
    double microsPerSample;
    const char* reason;
  };
  const Case cases[] = {
      {folder.file("empty.vcd"), 0, 0.6666, "no samples"},
      {folder.file("nobase.vcd"), 2, 0, "no time base"},
      {folder.file("nan.vcd"), 2, std::numeric_limits<double>::quiet_NaN(), "no time base"},
      {folder.file("missing/capture.vcd"), 2, 0.6666, "No such file or directory"},
  };
  for (const Case& c : cases) {
    const FileResult r =
        WriteVcdFile(c.path, samples, c.count, c.microsPerSample, AnalyzerChannelNames());
    EXPECT_FALSE(r.ok) << c.path;
    EXPECT_NE(r.message.find("\"" + c.path + "\""), std::string::npos) << r.message;
    EXPECT_NE(r.message.find(c.reason), std::string::npos) << r.message;
  }
  EXPECT_TRUE(folder.names().empty());

  const std::string written = folder.file("capture.vcd");
  ASSERT_TRUE(WriteVcdFile(written, samples, 2, 0.6666, AnalyzerChannelNames()).ok);
  EXPECT_EQ(ReadBytes(written), VcdText(samples, 2, 0.6666, AnalyzerChannelNames()));
  EXPECT_EQ(folder.names(), std::vector<std::string>{"capture.vcd"});
}

}  // namespace
}  // namespace korvalinx
