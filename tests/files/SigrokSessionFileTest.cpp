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
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!archive) {
    ADD_FAILURE() << "not a zip archive: " << path << " (libzip error " << error << ")";
    return members;
  }
  const zip_int64_t n = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    EXPECT_EQ(zip_stat_index(archive, i, 0, &st), 0);
    std::string bytes(st.size, '\0');
    zip_file_t* file = zip_fopen_index(archive, i, 0);
    EXPECT_NE(file, nullptr) << st.name;
    if (file) {
      EXPECT_EQ(zip_fread(file, bytes.data(), st.size), static_cast<zip_int64_t>(st.size));
      zip_fclose(file);
    }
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
    if (line.front() == '[') {
      section = line;
      continue;
    }
    EXPECT_EQ(section, "[device 1]") << line;
    const size_t eq = line.find('=');
    EXPECT_NE(eq, std::string::npos) << line;
    keys.emplace_back(line.substr(0, eq), line.substr(eq + 1));
  }
  return keys;
}

TEST(SigrokSessionFile, HoldsVersionMetadataAndOnlyTheSamplesAskedFor) {
  TempFolder folder;
  const std::string path = folder.file("capture.sr");
  // A buffer larger than the capture: what lies past the count must stay out.
  std::vector<uint8_t> buffer(4096, 0xEE);
  for (int i = 0; i < 1000; ++i) buffer[i] = static_cast<uint8_t>(i * 37 + (i >> 3));
  ChannelNames names = AnalyzerChannelNames();
  names[1] = "UART rx";

  const FileResult r = WriteSigrokSessionFile(path, buffer.data(), 1000, 0.6666, names);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(folder.names(), std::vector<std::string>{"capture.sr"});

  const auto members = Members(path);
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members.at("version"), "2");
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
  names[0] = "a\nsamplerate=1 Hz";
  ASSERT_TRUE(WriteSigrokSessionFile(path, samples, 3, 1000, names).ok);
  const auto keys = DeviceKeys(Members(path).at("metadata"));
  ASSERT_EQ(keys.size(), 13u);
  EXPECT_EQ(keys[2].second, "1000 Hz");
  EXPECT_EQ(keys[4], (std::pair<std::string, std::string>{"probe1", "a_samplerate=1 Hz"}));
}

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
    EXPECT_NE(r.message.find("\"" + c.path + "\""), std::string::npos) << r.message;
    EXPECT_NE(r.message.find(c.reason), std::string::npos) << r.message;
  }
  EXPECT_TRUE(folder.names().empty());
}

}  // namespace
}  // namespace korvalinx
