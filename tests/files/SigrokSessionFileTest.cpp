/*
 * Checks the sigrok session archives written by WriteSigrokSessionFile: a zip holding a version
 * member, metadata with one device section, and the raw samples in logic-1-1. Members reads every
 * archive member back with libzip, and DeviceKeys lists the metadata's keys in order, so each test
 * can compare whole members. The rate is stated in whole hertz only when that is near enough to
 * the capture's rate. Holes in the capture's timing are filled with held samples flagged on a
 * ninth channel, so every sample keeps its measured time. SigrokHeldSamples and
 * SigrokHeldSamplesNote report that count and explain it.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <vector>

#include "files/SigrokSessionFile.h"
#include "support/TempFolder.h"

namespace korvalinx {
namespace {

// The members of a zip archive by name, read back with libzip.
std::map<std::string, std::string> Members(const std::string& path) {
  std::map<std::string, std::string> members;
  int error = 0;
  // ZIP_CHECKCONS has libzip check the archive's consistency on opening, so a damaged archive
  // fails here.
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!archive) {
    ADD_FAILURE() << "not a zip archive: " << path << " (libzip error " << error << ")";
    return members;
  }
  const zip_int64_t n = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    EXPECT_EQ(zip_stat_index(archive, i, 0, &st), 0);
    // The string is sized from the member's stat, and a short read is caught by the check on
    // zip_fread's count.
    std::string bytes(st.size, '\0');
    zip_file_t* file = zip_fopen_index(archive, i, 0);
    EXPECT_NE(file, nullptr) << st.name;
    if (file) {
      EXPECT_EQ(zip_fread(file, bytes.data(), st.size), static_cast<zip_int64_t>(st.size));
      zip_fclose(file);
    }
    // A member that cannot be opened is still listed, filled with zero bytes, so the later
    // comparison fails too.
    members[st.name] = bytes;
  }
  zip_close(archive);
  return members;
}

// "key=value" lines of the metadata's one device section, in order.
std::vector<std::pair<std::string, std::string>> DeviceKeys(const std::string& metadata) {
  std::vector<std::pair<std::string, std::string>> keys;
  std::istringstream in(metadata);
  std::string line, section;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    // A section header is remembered but not returned, and every key line after it must lie in
    // [device 1].
    if (line.front() == '[') {
      section = line;
      continue;
    }
    EXPECT_EQ(section, "[device 1]") << line;
    const size_t eq = line.find('=');
    EXPECT_NE(eq, std::string::npos) << line;
    // Everything after the first '=' is the value, so a value may itself hold '='.
    keys.emplace_back(line.substr(0, eq), line.substr(eq + 1));
  }
  return keys;
}

TEST(SigrokSessionFile, HoldsVersionMetadataAndOnlyTheSamplesAskedFor) {
  TempFolder folder;
  const std::string path = folder.file("capture.sr");
  // A buffer larger than the capture: what lies past the count must stay out.
  std::vector<uint8_t> buffer(4096, 0xEE);
  // Only the first 1000 samples get varied levels.
  for (int i = 0; i < 1000; ++i) buffer[i] = static_cast<uint8_t>(i * 37 + (i >> 3));
  ChannelNames names = AnalyzerChannelNames();
  names[1] = "UART rx";

  // At 0.6666 us a sample, 1e6 / 0.6666 is 1,500,150.015 Hz, which is stated as 1500150 Hz below.
  const FileResult r = WriteSigrokSessionFile(path, buffer.data(), 1000, 0.6666, names);
  ASSERT_TRUE(r.ok) << r.message;
  // Only the archive is left, with no temporary file beside it.
  EXPECT_EQ(folder.names(), std::vector<std::string>{"capture.sr"});

  const auto members = Members(path);
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members.at("version"), "2");
  // Exactly count bytes, one a sample, since unitsize is 1 with eight probes; the 0xEE bytes past
  // the count are absent.
  EXPECT_EQ(members.at("logic-1-1"), std::string(buffer.begin(), buffer.begin() + 1000));
  const std::vector<std::pair<std::string, std::string>> expected{
      {"capturefile", "logic-1"}, {"total probes", "8"}, {"samplerate", "1500150 Hz"},
      {"total analog", "0"},      {"probe1", "Ch1"},     {"probe2", "UART rx"},
      {"probe3", "Ch3"},          {"probe4", "Ch4"},     {"probe5", "Ch5"},
      {"probe6", "Ch6"},          {"probe7", "Ch7"},     {"probe8", "Ch8"},
      {"unitsize", "1"}};
  EXPECT_EQ(DeviceKeys(members.at("metadata")), expected);
}

TEST(SigrokSessionFile, ANameCannotBreakTheMetadataIntoMoreKeys) {
  TempFolder folder;
  const std::string path = folder.file("capture.sr");
  const uint8_t samples[] = {1, 2, 3};
  ChannelNames names = AnalyzerChannelNames();
  // The newline would start a second samplerate line; in the metadata it becomes '_' instead.
  names[0] = "a\nsamplerate=1 Hz";
  ASSERT_TRUE(WriteSigrokSessionFile(path, samples, 3, 1000, names).ok);
  const auto keys = DeviceKeys(Members(path).at("metadata"));
  // There are still 13 keys, with samplerate third and probe1 fifth.
  ASSERT_EQ(keys.size(), 13u);
  EXPECT_EQ(keys[2].second, "1000 Hz");
  EXPECT_EQ(keys[4], (std::pair<std::string, std::string>{"probe1", "a_samplerate=1 Hz"}));
}

// The rate is 1e6 divided by the microseconds a sample, rounded to whole hertz. It is 0 when that
// rounding is more than one part in a thousand off, when it falls below 1 Hz, or when the period
// is not a positive finite number.
TEST(SigrokSessionFile, RateIsTheNearestWholeHertzWithinOnePartInAThousand) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double microsPerSample;
    uint64_t rate;  // 0: not written
  };
  const Case cases[] = {
      {0.6666, 1'500'150},     // 1,500,150.015 Hz, the demo's read
      {0.6666 * 10, 150'015},  // divisor 9: 150,015.0015 Hz
      {1000, 1000},            // an import
      {1, 1'000'000},
      {0.001, 1'000'000'000},
      {2500, 400},                 // exactly whole, however slow
      {2100, 476},                 // 476.19 Hz: 0.04 % off
      {6000, 0},                   // 166.67 Hz: 167 would be 0.2 % off
      {1e6, 1},                    // one sample a second
      {2e6, 0},                    // half a sample a second: below 1 Hz
      {0.6666 * 4294967296.0, 0},  // the largest divisor: a sample every 48 minutes
      {0, 0},
      {-1, 0},
      {nan, 0},
      {inf, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SigrokSampleRate(c.microsPerSample), c.rate) << c.microsPerSample << " us";
}

TEST(SigrokSessionFile, HoldsTheSampleBeforeEachHoleThroughItOnANinthChannel) {
  TempFolder folder;
  const std::string path = folder.file("holes.sr");
  // 1 us a sample, 1 MHz: 3 us lost before sample 2, 2.4 us before sample
  // 4, rounded over the holes so far (5.4: 5 held in all). A hole before
  // the first sample or past the last has no place in between.
  const uint8_t samples[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0xEE};
  const std::vector<TimingGap> gaps{{4, 2.4}, {2, 3.0}, {0, 9.0}, {5, 9.0}};
  const FileResult r = WriteSigrokSessionFile(path, samples, 5, 1.0, gaps, AnalyzerChannelNames());
  ASSERT_TRUE(r.ok) << r.message;
  const auto members = Members(path);
  // The 20 bytes are 10 entries of two bytes each, since unitsize is 2: the 5 samples and the 5
  // held ones.
  const std::string expected(
      "\x01\0\x02\0\x02\x01\x02\x01\x02\x01\x03\0\x04\0\x04\x01\x04\x01\x05\0", 20);
  EXPECT_EQ(members.at("logic-1-1"), expected);
  const std::vector<std::pair<std::string, std::string>> keys{
      {"capturefile", "logic-1"}, {"total probes", "9"}, {"samplerate", "1000000 Hz"},
      {"total analog", "0"},      {"probe1", "Ch1"},     {"probe2", "Ch2"},
      {"probe3", "Ch3"},          {"probe4", "Ch4"},     {"probe5", "Ch5"},
      {"probe6", "Ch6"},          {"probe7", "Ch7"},     {"probe8", "Ch8"},
      {"probe9", "held"},         {"unitsize", "2"}};
  EXPECT_EQ(DeviceKeys(members.at("metadata")), keys);
  // The count the writer reports matches the 5 held entries in the data.
  EXPECT_EQ(SigrokHeldSamples(5, 1.0, gaps), 5);

  // Holes only outside the samples, or too short to hold one sample at the
  // rate: the session of a capture without holes.
  const std::string plain = folder.file("plain.sr");
  // Written without holes, this is the reference the two lists below must match member for member.
  ASSERT_TRUE(WriteSigrokSessionFile(plain, samples, 5, 1.0, AnalyzerChannelNames()).ok);
  for (const std::vector<TimingGap>& none :
       {std::vector<TimingGap>{{0, 9.0}, {5, 9.0}}, std::vector<TimingGap>{{3, 0.4}}}) {
    const std::string other = folder.file("other.sr");
    ASSERT_TRUE(WriteSigrokSessionFile(other, samples, 5, 1.0, none, AnalyzerChannelNames()).ok);
    EXPECT_EQ(Members(other), Members(plain));
    EXPECT_EQ(SigrokHeldSamplesNote(5, 1.0, none), "");
  }
}

TEST(SigrokSessionFile, EverySampleAfterAHoleKeepsItsMeasuredTimeAtTheStatedRate) {
  TempFolder folder;
  std::vector<uint8_t> samples(3000);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i * 13 + 7);
  struct Case {
    double microsPerSample;
    uint64_t rate;
    std::vector<TimingGap> gaps;
  };
  // In the first case, the 20000 us hole at 1500150 Hz is 30003 held samples. The hole at sample
  // 2999, the last sample, still counts because a sample follows it.
  const std::vector<Case> cases = {
      {0.6666, 1500150, {{10, 7.0}, {11, 12.5}, {2000, 20000.0}}},
      {1000, 1000, {{1, 10500}, {2999, 1e6}}},
      {3.7, 270270, {{500, 41.3}, {1500, 0.25e6}, {1501, 99.9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.microsPerSample);
    const std::string path = folder.file("times.sr");
    const int32_t count = static_cast<int32_t>(samples.size());
    ASSERT_TRUE(WriteSigrokSessionFile(path, samples.data(), count, c.microsPerSample, c.gaps,
                                       AnalyzerChannelNames())
                    .ok);
    const auto members = Members(path);
    EXPECT_NE(members.at("metadata").find("samplerate=" + std::to_string(c.rate) + " Hz"),
              std::string::npos);
    const std::string& data = members.at("logic-1-1");
    // With a ninth channel each entry is two bytes: the level, then a flag that is nonzero for a
    // held entry.
    ASSERT_EQ(data.size() % 2, 0u);
    // Sample k lies at position k + (the holes at or before it, in samples
    // of the stated rate): at k / rate + the holes' time.
    int64_t k = 0;
    for (size_t p = 0; p < data.size() / 2; ++p) {
      const auto level = static_cast<uint8_t>(data[2 * p]);
      const bool held = data[2 * p + 1] != 0;
      // A held entry repeats the last real sample and can never come before the first.
      if (held) {
        ASSERT_GT(k, 0);
        ASSERT_EQ(level, samples[k - 1]) << "held at " << p;
        continue;
      }
      ASSERT_LT(k, count);
      long double holes = 0;
      for (const TimingGap& g : c.gaps)
        if (g.firstSample <= k) holes += g.micros;
      // Positions are rounded using the stated whole rate, not 1e6 / microsPerSample, so the check
      // holds at the rate the metadata gives.
      ASSERT_EQ(static_cast<int64_t>(p) - k, std::llround(holes * c.rate / 1e6L)) << "sample " << k;
      ASSERT_EQ(level, samples[k]);
      ++k;
    }
    EXPECT_EQ(k, count);
    // Every extra entry is a held one, and SigrokHeldSamples must count them all.
    EXPECT_EQ(static_cast<int64_t>(data.size() / 2) - count,
              SigrokHeldSamples(count, c.microsPerSample, c.gaps));
  }
}

TEST(SigrokSessionFile, HoldsAtMostSixteenBuffersOfSamplesAndSaysVcdShowsMore) {
  TempFolder folder;
  const uint8_t samples[] = {0x00, 0xFF};
  // At 1 MHz a hole of n us is n held samples beside the two.
  const std::vector<TimingGap> fits{{1, static_cast<double>(kSigrokMostSamples - 2)}};
  const std::vector<TimingGap> over{{1, static_cast<double>(kSigrokMostSamples - 1)}};
  EXPECT_EQ(kSigrokMostSamples, 16777216);
  const std::string big = folder.file("big.sr");
  ASSERT_TRUE(WriteSigrokSessionFile(big, samples, 2, 1.0, fits, AnalyzerChannelNames()).ok);
  // At two bytes an entry, that is 2 × 16777216 bytes.
  EXPECT_EQ(Members(big).at("logic-1-1").size(), 2u * kSigrokMostSamples);

  const std::string refused = folder.file("refused.sr");
  const FileResult r =
      WriteSigrokSessionFile(refused, samples, 2, 1.0, over, AnalyzerChannelNames());
  EXPECT_FALSE(r.ok);
  // 16777215 us is 16.78 s, and the message also names the limit and points to VCD.
  for (const char* part :
       {"\"", "1 hole (16.78 s in all)", "16777215 held samples", "16777216", "VCD"})
    EXPECT_NE(r.message.find(part), std::string::npos) << part << " in: " << r.message;
  // However long a time file says the holes were.
  const std::vector<TimingGap> absurd{{1, 1e300}};
  // 1e300 us must be refused rather than overflow the held count.
  EXPECT_FALSE(WriteSigrokSessionFile(refused, samples, 2, 1.0, absurd, AnalyzerChannelNames()).ok);
  // The refused writes left no file.
  EXPECT_EQ(folder.names(), std::vector<std::string>{"big.sr"});
}

TEST(SigrokSessionFile, TheNoteSaysWhatTheSessionCannotShowAndHowItHoldsTheHoles) {
  // At 1 MHz, 3000 us and 500.5 us add to 3500.5 us, written as 3.50 ms, and rounding the total
  // gives 3501 held samples.
  const std::vector<TimingGap> gaps{{100, 3000.0}, {200, 500.5}};
  EXPECT_EQ(SigrokHeldSamplesNote(1000, 1.0, gaps),
            "The capture has 2 holes (3.50 ms in all) in which no sample was read. A sigrok "
            "session has one sample rate and cannot show that, so the last level before each "
            "hole is held through it: 3501 held samples, marked high on channel 9, \"held\". "
            "Every sample keeps its measured time. A VCD file shows each hole as x on every "
            "channel.");
  EXPECT_EQ(SigrokHeldSamplesNote(1000, 1.0, {}), "");
  EXPECT_EQ(SigrokHeldSamplesNote(1000, 6000, gaps), "");  // no rate: no session
}

TEST(SigrokSessionFile, WhatCannotBeWrittenIsRefusedByNameAndReasonLeavingNothing) {
  TempFolder folder;
  const uint8_t samples[] = {0, 1};
  struct Case {
    const char* what;
    std::string path;
    int32_t count;
    double microsPerSample;
    const char* reason;
  };
  // Each case fails for its own reason: no samples, a zero period, a rate with no whole-hertz
  // statement (6000 us, as above), or a missing folder.
  const Case cases[] = {
      {"no samples", folder.file("empty.sr"), 0, 0.6666, "no samples"},
      {"no time base", folder.file("nobase.sr"), 2, 0, "no time base"},
      {"a rate sigrok cannot state", folder.file("slow.sr"), 2, 6000, "VCD"},
      {"a folder that does not exist", folder.file("missing/capture.sr"), 2, 0.6666,
       "No such file or directory"},
  };
  for (const Case& c : cases) {
    const FileResult r =
        WriteSigrokSessionFile(c.path, samples, c.count, c.microsPerSample, AnalyzerChannelNames());
    EXPECT_FALSE(r.ok) << c.what;
    // Whatever the reason, the message quotes the path.
    EXPECT_NE(r.message.find("\"" + c.path + "\""), std::string::npos) << r.message;
    EXPECT_NE(r.message.find(c.reason), std::string::npos) << r.message;
  }
  // No case left a file, not even an empty one.
  EXPECT_TRUE(folder.names().empty());
}

}  // namespace
}  // namespace korvalinx
